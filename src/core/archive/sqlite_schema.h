#pragma once
// The archive's tables in an SQLite file (docs/archive.md describes them).
#include <string>
#include <vector>

// The statements that bring a file of schema version `from` (0: a new,
// empty file) to kArchiveSchemaVersion, run in one transaction.
std::vector<std::string> SqliteSchemaSteps(int from);
