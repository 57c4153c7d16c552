#pragma once
// The tables show, diff and watch print (table_lines.h), as the command line
// lays them out: the shown columns and the separator of --sep or of the
// settings, written to standard output in the terminal's shape.
#include <optional>
#include <string>
#include <string_view>

#include "cli/cli_history.h"
#include "core/view/table_lines.h"

// The layout of the prepared view's columns, without widths or lead
// columns yet; the separator is --sep's (UTF-8 on the command line) or the
// settings' ASCII separator.
CTableLayout TableLayoutFor(const CShownHistory& prepared,
                            const std::optional<std::string>& separator);

// Writes the opening and the rows' lines to standard output; false when a
// write failed.
bool PrintTable(const CTableLayout& layout, const CTableShape& shape, std::string_view opening,
                const CTableRows& rows);
