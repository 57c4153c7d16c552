#pragma once
// The lines of the CSV and ASCII exports: the shown columns only, each text
// followed by the separator, the separator's characters trimmed off the end.
// No quoting of any kind: the files are read by the station's own tools.
#include <string>
#include <string_view>

#include "core/events/event_list.h"
#include "core/events/list_columns.h"

inline constexpr const char* kLineEnd = "\r\n";

// The text with blanks appended up to the width; never cut.
std::string PadRight(const std::string& text, int width);
void AppendPadded(std::string& line, std::string_view text, int width);

// Header and row lines, with their line end. Without widths (CSV) the texts
// are not padded.
std::string BuildHeaderLine(const CColumnFlags& flags, std::string_view separator,
                            const CColumnWidths* widths);
std::string BuildRowLine(const CRowTexts& texts, const CColumnFlags& flags,
                         std::string_view separator, const CColumnWidths* widths);
void AppendRowLine(std::string& out, const CRowTexts& texts, const CColumnFlags& flags,
                   std::string_view separator, const CColumnWidths* widths);
// The ASCII ruler: per shown column width times "-" and one "+"; no trim.
std::string BuildRulerLine(const CColumnFlags& flags, const CColumnWidths& widths);
