#pragma once
// How the lines of a table reach a terminal (show, diff, watch): in UTF-8
// with the system's line ends, on a terminal without the padding blanks at
// their ends and with the rows of Fatal, Error and Warn events in colour.
// Anything else gets the lines unchanged.
#include <string>
#include <string_view>

#include "core/events/priority.h"

struct CTerminalShape {
    bool color = false;
    bool trim = false;
};

// The shape for standard output: colours for --color=always, or for auto on
// a terminal that takes them (NO_COLOR unset, TERM not "dumb").
CTerminalShape TerminalShapeFor(const std::string& colorChoice);

// The escape sequence that starts a row of the level; empty for none.
std::string_view ColorOfLevel(EPriorityLevel level);

// Appends one line of a table (code page 1252, CR LF) as the terminal reads
// it, in the colour given (none when empty).
void AppendTerminalLine(std::string& out, std::string_view line, const CTerminalShape& shape,
                        std::string_view color);
