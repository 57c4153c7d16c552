#pragma once
// How the lines of a table reach a terminal (show, diff, watch): in UTF-8
// with the system's line ends, on a terminal without the padding blanks at
// their ends and with the rows of Fatal, Error and Warn events in colour.
//
// Whatever the destination (a terminal, a pipe, a file), every control
// character of a text is written as \xHH (visible_text.h): the texts come
// from the event file and the catalogue, and a crafted one must never reach
// a terminal as escape sequences. Only the line ends and the colours asked
// for are the terminal's own control characters.
#include <cstddef>
#include <string>
#include <string_view>

#include "core/events/priority.h"
#include "core/text/visible_text.h"
#include "core/view/export.h"
#include "core/view/table_lines.h"

// The shape of a table on standard output: the terminal's encoding and the
// system's line end; on a terminal the blanks at line ends trimmed; colours
// for --color=always, or for auto on a terminal that takes them (NO_COLOR
// unset, TERM not "dumb").
CTableShape TerminalShapeFor(const std::string& colorChoice);
// The terminal's encoding and the system's line end alone: lines of a
// report, without colours, nothing trimmed.
CTableShape TerminalLineShape();

// The width of the terminal standard output is, in characters; 0 when it is
// none.
size_t StdoutTerminalColumns();

// The escape sequence that starts a row of the level; empty for none.
std::string_view ColorOfLevel(EPriorityLevel level);

// What the terminal reads: UTF-8, or on a Windows console that takes no
// UTF-8 the code page 1252 bytes as they are.
EVisibleEncoding TerminalEncoding();

// The sink of an export written to standard output: into a file or a pipe
// the bytes as they are; on a terminal the control characters of the texts
// shown as \xHH on the way, tab and the line ends aside. The formats that
// escape them themselves (JSON Lines, TSV) pass unchanged; the station's CSV
// and ASCII exports are code page 1252, the sheet UTF-8.
CByteSink StdoutExportSink(EVisibleEncoding encoding);

// A text of lines ending in "\n" (code page 1252) as the terminal reads it,
// the "\n" kept: the statistics.
std::string TerminalLines(std::string_view cp1252Lines);
