/*
 * Lays out a prepared view's columns and prints tables through WriteTable, with WriteToStdout as
 * the sink for the bytes.
 */
#include "cli/cli_table.h"

#include "core/text/cp1252.h"

CTableLayout TableLayoutFor(const CShownHistory& prepared,
                            const std::optional<std::string>& separator) {
    CTableLayout layout;
    layout.columns = prepared.columns;
    // A --sep given as empty text still replaces the settings' separator.
    layout.separator = separator ? Utf8ToCp1252(*separator) : prepared.settings.diag.GetSepAscii();
    return layout;
}

bool PrintTable(const CTableLayout& layout, const CTableShape& shape, std::string_view opening,
                const CTableRows& rows) {
    return WriteTable(layout, shape, opening, rows, WriteToStdout);
}
