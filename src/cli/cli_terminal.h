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
// it, in the colour given (none when empty). For a terminal (trimmed or in
// colour) the line's control bytes are shown as VisibleText shows them.
void AppendTerminalLine(std::string& out, std::string_view line, const CTerminalShape& shape,
                        std::string_view color);

// A text from outside (a catalogue's line) as a terminal may show it: every
// control byte (C0, DEL, and the five bytes code page 1252 leaves undefined,
// which stand for C1 controls) written as \xHH, so that no text can move the
// cursor, clear the screen or rename the window. Code page 1252 in and out.
std::string VisibleText(std::string_view text);
