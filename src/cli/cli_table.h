#pragma once
// The table show prints, for rows that come from several histories: the
// ASCII export's layout (each text padded to its column's width and followed
// by the separator), with lead columns before the list's own (the station of
// each row, the change of a comparison). Lines are code page 1252 with CR LF,
// as the export's, for AppendTerminalLine.
#include <string>
#include <string_view>
#include <vector>

#include "core/events/event_list.h"
#include "core/events/list_columns.h"

struct CLeadColumn {
    std::string header;
    int width = 0;  // at least the header's length
};

struct CTableLayout {
    std::vector<CLeadColumn> lead;
    CColumnFlags columns{};
    CColumnWidths widths{};
    std::string separator;

    // A lead column as wide as the longest of its header and texts.
    void AddLead(const std::string& header, const std::vector<std::string>& texts);
    // Widens the list's columns to take in another history's texts.
    void Widen(const CColumnWidths& more);
};

std::string TableHeaderLine(const CTableLayout& layout);
std::string TableRulerLine(const CTableLayout& layout);
// One row: its lead texts (one per lead column), then its list texts.
void AppendTableRow(std::string& out, const CTableLayout& layout,
                    const std::vector<std::string_view>& leadTexts, const CRowTexts& texts);
