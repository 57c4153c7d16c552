#pragma once
// The archive's tables in a PostgreSQL database (docs/archive.md describes
// them); the schema version is the row 'schema_version' of archive_info.
#include <string>
#include <vector>

// The statements that bring a database of schema version `from` (0: no
// archive tables yet) to kArchiveSchemaVersion, run in one transaction.
std::vector<std::string> PostgresSchemaSteps(int from);
