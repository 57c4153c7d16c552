#pragma once
// The look of the report: the severities' colours (those of the desktop
// program's timeline and rows on a light palette) and the page's style
// sheet, inline in every page so it needs nothing from outside.
#include <array>

#include "core/events/timeline_counts.h"

// Fills of Fatal, Error, Warn and the other events, as the desktop
// program's SeverityColoursFor gives them on its light palette.
inline constexpr std::array<const char*, kSeverityClassCount> kReportSeverityFills = {
    "#a509a5", "#b80a0a", "#7e4e07", "#8c8c8c"};
// The names the legend, the cards and the badges give them; the CSS classes
// are the same in lower case.
inline constexpr std::array<const char*, kSeverityClassCount> kReportSeverityNames = {
    "Fatal", "Error", "Warn", "Other"};
inline constexpr std::array<const char*, kSeverityClassCount> kReportSeverityClasses = {
    "fatal", "error", "warn", "other"};

// The style sheet of the page (screen and A4 print).
const char* ReportStyleSheet();
// The same look for a renderer of rich text on paper (Qt's): sizes in
// points, since its pixels are the printer's, and what it draws of CSS.
const char* ReportRichTextStyleSheet();
