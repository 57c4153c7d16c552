#pragma once
// quellon-cli catalog check: what a catalogue's maintainer has to fix, file
// by file and line by line (core/config/catalog_check.h): the codes of the
// event files named (without any, the catalogue's own codes) that have no
// text, cause or remedy, and the lines the reader passes over. Exit status 0
// when there is nothing to fix, 1 when there is.
#include <string>

#include "cli/cli_command.h"
#include "cli/cli_history.h"

struct CCatalogCheckOptions {
    CHistoryOptions view;  // the catalogue (--catalog) and the event files
    std::string language;  // also the files of this language ("de")
    bool jsonl = false;    // one JSON object per finding instead of the lines
};

// "catalog" and its "check".
CCliCommand AddCatalogCommand(CLI::App& program);
