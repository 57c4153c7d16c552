// The table show, diff and watch print, made straight from the records in
// blocks: every line is what the row's texts give when they are padded as
// the ASCII export pads them (control characters made visible first, lead
// columns before them) and that line is then put in the reader's shape.
// Texts from outside hold control characters and letters of the code page,
// separators are plain, spaced, a control character, a letter of the code
// page or none, and the shapes are UTF-8 or code page 1252, trimmed,
// coloured or neither.
#include "core/view/table_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/events/refresh.h"
#include "core/text/visible_text.h"
#include "core/view/export_lines.h"
#include "hostile_texts.h"

namespace {

constexpr EColumn kOutsideColumns[] = {kColName, kColText, kColAddInfo};

// A row's line from its texts, one text at a time.
std::string ExpectedLine(const CTableLayout& layout, const std::vector<std::string>& leads,
                         CRowTexts texts) {
    for (const EColumn column : kOutsideColumns) {
        if (layout.columns[column] == 1 && HasControlBytes(texts[column])) {
            texts[column] = VisibleText(texts[column]);
        }
    }
    std::string line;
    for (size_t i = 0; i < layout.lead.size(); ++i) {
        AppendPadded(line, leads[i], layout.lead[i].width);
        line += layout.separator;
    }
    AppendRowLine(line, texts, layout.columns, layout.separator, &layout.widths);
    return line;
}

class TableLines : public CHostileTexts {
  protected:
    void SetUp() override {
        CHostileTexts::SetUp();
        CNoProgress progress;
        CQuery query;
        query.panel.mode = kFilterPriority;
        query.panel.priorityFlags.fill(1);
        result = RefreshEventList(fixture.history, query, fixture.catalog, progress,
                                  TableWalkObservers(visible));
        ASSERT_TRUE(result.status.IsOk());
        ASSERT_GT(result.rows.RowCount(), 500u);
    }

    CVisibleWidths visible;
    CRefreshResult result;
};

TEST_F(TableLines, EveryLineIsTheRowsTextsPaddedInTheShape) {
    CTableShape utf8;
    CTableShape terminal;
    terminal.trimBlanks = true;
    for (size_t level = 0; level < kPriorityLevelCount; ++level) {
        terminal.levelColor[level] = level == kPrioError ? "\x1b[1;31m" : "";
    }
    terminal.levelColor[kPrioUnknown] = "\x1b[33m";
    terminal.colorEnd = "\x1b[0m";
    CTableShape console;
    console.encoding = EVisibleEncoding::kCp1252;
    console.trimBlanks = true;
    console.lineEnd = "\r\n";
    const struct {
        const char* name;
        const CTableShape& shape;
    } shapes[] = {{"UTF-8 to a file", utf8}, {"coloured terminal", terminal}, {"console", console}};
    const std::string separators[] = {"|", " | ", "\t", "\xA7", "", " ;"};
    const std::vector<std::vector<std::string>> leadSets = {{}, {"10.0.0.7", "st\x1b\xe4"}};
    CColumnFlags all;
    all.fill(1);

    for (const auto& shape : shapes) {
        for (const std::string& separator : separators) {
            for (const std::vector<std::string>& leads : leadSets) {
                for (const bool measured : {true, false}) {
                    SCOPED_TRACE(std::string(shape.name) + ", separator '" + separator + "', " +
                                 std::to_string(leads.size()) + " lead texts" +
                                 (measured ? "" : ", narrow widths"));
                    CTableLayout layout;
                    layout.columns = all;
                    layout.columns[kColUs] = 0;
                    layout.separator = separator;
                    if (!leads.empty()) {
                        layout.AddLead("Station", leads);
                    }
                    // Without the widths measured, texts longer than their
                    // columns: never cut.
                    layout.widths = measured ? result.widths : HeaderTextWidths();
                    if (measured) {
                        layout.Widen(visible.Widths());
                    }
                    const CEventList& rows = result.rows;
                    const std::vector<const CEventList*> lists = {&rows};
                    const CTableLeadOf leadOf = [&leads](const CMergedRow& row, size_t) {
                        return std::string_view(leads[row.row % leads.size()]);
                    };
                    std::string table;
                    ASSERT_TRUE(WriteTable(layout, shape.shape, "opening\n",
                                           {lists, nullptr, leads.empty() ? nullptr : leadOf},
                                           [&table](std::string_view bytes) {
                                               table += bytes;
                                               return true;
                                           }));

                    std::string expected = "opening\n";
                    CRowTexts texts;
                    for (size_t row = 0; row < rows.RowCount(); ++row) {
                        rows.GetRowTexts(row, texts);
                        std::vector<std::string> rowLeads;
                        if (!leads.empty()) {
                            rowLeads.push_back(leads[row % leads.size()]);
                        }
                        const EPriorityLevel level =
                            PriorityLevelOfCode(rows.RecordAt(row).PriorityCode());
                        AppendTableLine(expected, ExpectedLine(layout, rowLeads, texts),
                                        shape.shape, shape.shape.levelColor[level]);
                    }
                    ASSERT_EQ(table.size(), expected.size());
                    EXPECT_TRUE(table == expected);
                    // Whatever the texts, no escape sequence but the colours.
                    if (shape.shape.colorEnd.empty()) {
                        EXPECT_EQ(table.find('\x1b'), std::string::npos);
                    }
                }
            }
        }
    }
}

// The rows of several lists in the order given, each with its own lead.
TEST_F(TableLines, RowsOfSeveralListsInTheOrderGiven) {
    CTableLayout layout;
    layout.columns = DefaultColumnFlags();
    layout.separator = "|";
    layout.widths = result.widths;
    layout.AddLead("Change", {"new", "vanished"});
    const CEventList& rows = result.rows;
    const std::vector<const CEventList*> lists = {&rows, &rows};
    const std::vector<CMergedRow> order = {{1, 5}, {0, 0}, {1, 2}};
    const CTableShape shape;
    std::string table;
    ASSERT_TRUE(WriteTable(layout, shape, {},
                           {lists, &order,
                            [](const CMergedRow& row, size_t) {
                                return std::string_view(row.list == 0 ? "new" : "vanished");
                            }},
                           [&table](std::string_view bytes) {
                               table += bytes;
                               return true;
                           }));
    std::string expected;
    CRowTexts texts;
    for (const CMergedRow& row : order) {
        rows.GetRowTexts(row.row, texts);
        AppendTableLine(expected, ExpectedLine(layout, {row.list == 0 ? "new" : "vanished"}, texts),
                        shape);
    }
    EXPECT_EQ(table, expected);
    EXPECT_EQ(table.substr(0, 9), "vanished|");
}

// A sink that refuses bytes stops the table.
TEST_F(TableLines, ARefusedWriteStopsTheTable) {
    CTableLayout layout;
    layout.columns = DefaultColumnFlags();
    layout.widths = result.widths;
    const std::vector<const CEventList*> lists = {&result.rows};
    size_t calls = 0;
    EXPECT_FALSE(WriteTable(layout, CTableShape{}, "head\n", {lists, nullptr, {}},
                            [&calls](std::string_view) {
                                ++calls;
                                return false;
                            }));
    EXPECT_EQ(calls, 1u);
}

}  // namespace
