// The columns of the event list: hidden ones have width 0, shown ones fit
// their widest text, "AddInfo" fills the rest; the header tips follow the
// columns.
#include <QCheckBox>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTest>

#include "core/events/parallel_blocks.h"
#include "gui/view/column_widgets.h"
#include "gui/view/list_cntrl_ext.h"
#include "gui_test_support.h"
#include "scoped_environment.h"

namespace {

class ColumnsTest : public CGuiTest {
  protected:
    // Texts of many widths, so a column's widest text is not its longest.
    static std::string VariedFile() {
        CEventFileBuilder builder;
        const char* infos[] = {"iiiiiiiiiiii", "WWWWWWW", "Mm", "", "0123456789", "llllllllllll"};
        for (int i = 0; i < 60; ++i) {
            CRecordSpec fields;
            fields.second = static_cast<uint8_t>(i % 60);
            fields.hour = static_cast<uint8_t>(i % 24);
            fields.ticks = static_cast<uint16_t>(i * 811);
            fields.taskId = static_cast<uint8_t>(i % 20);
            fields.address = static_cast<uint16_t>((i % 5) << 12 | (i % 16) << 8);
            fields.eventWord = static_cast<uint16_t>(0x5000 | (i % 4) << 10 | (i % 17));
            fields.repeat = static_cast<uint8_t>(i * 7);
            fields.info = infos[i % 6];
            builder.Record(fields);
        }
        builder.Empty(1);
        return builder.Bytes();
    }

    // The width Qt's own delegate asks for to show the cell whole.
    static int CellWidthNeeded(const CListCntrlExt& list, int row, int column) {
        QStyleOptionViewItem option;
        option.initFrom(&list);
        option.font = list.font();
        option.fontMetrics = list.fontMetrics();
        return list.itemDelegate()->sizeHint(option, list.model()->index(row, column)).width();
    }
};

TEST_F(ColumnsTest, AShownColumnIsAsWideAsItsWidestCell) {
    const auto window = Start(WriteFile("varied.bin", VariedFile()));
    CListCntrlExt& list = *window->EventList();
    ASSERT_EQ(list.model()->rowCount(), 60);
    for (size_t column = 0; column < kColAddInfo; ++column) {
        if (kListColumns[column].defaultFlag != 1) {
            EXPECT_EQ(list.columnWidth(static_cast<int>(column)), 0) << column;
            continue;
        }
        int widest = 0;
        for (int row = 0; row < list.model()->rowCount(); ++row) {
            widest = std::max(widest, CellWidthNeeded(list, row, static_cast<int>(column)));
        }
        const int header = list.horizontalHeader()->sectionSizeHint(static_cast<int>(column));
        const int expected = widest < 20 ? std::max(widest, header) : widest;
        EXPECT_EQ(list.columnWidth(static_cast<int>(column)), expected)
            << kListColumns[column].header;
    }
}

TEST_F(ColumnsTest, CheckBoxesShowAndHideColumnsWithoutARefresh) {
    const auto window = Start(WriteFile("varied.bin", VariedFile()));
    CListCntrlExt& list = *window->EventList();
    const std::string lastLine = InfoLines(*window).back();
    // All off: every column has width 0.
    for (const CColumnWidget& column : kColumnWidgets) {
        auto* check = Control<QCheckBox>(window.get(), column.checkBoxId);
        if (check->isChecked()) {
            Click(check);
        }
    }
    for (size_t column = 0; column < kColumnCount; ++column) {
        EXPECT_EQ(list.columnWidth(static_cast<int>(column)), 0) << column;
    }
    // Only AddInfo: it fills the list.
    Click(Control<QCheckBox>(window.get(), ids::main::kAddInfoCheck));
    EXPECT_GE(list.columnWidth(kColAddInfo), list.ClientWidth());
    // Ticking a box shows the column with its texts at once.
    Click(Control<QCheckBox>(window.get(), ids::main::kUsCheck));
    EXPECT_GT(list.columnWidth(kColUs), 0);
    EXPECT_EQ(ColumnTexts(*window, kColUs)[0].size(), 3u);
    EXPECT_EQ(InfoLines(*window).back(), lastLine);  // no refresh ran
}

TEST_F(ColumnsTest, ANarrowColumnIsFittedToItsHeader) {
    // Every repeat counter 0: the "Rep" cells hold "-" only.
    CEventFileBuilder builder;
    builder.Record({}).Record({}).Empty();
    const auto window = Start(WriteFile("narrow.bin", builder.Bytes()));
    CListCntrlExt& list = *window->EventList();
    EXPECT_LT(list.FitToContentsWidth(kColRep), 20);
    EXPECT_EQ(list.columnWidth(kColRep), list.FitToHeaderWidth(kColRep));
    EXPECT_GT(list.columnWidth(kColRep), list.FitToContentsWidth(kColRep));
}

TEST_F(ColumnsTest, DividerDoubleClickChangesNoWidthAndAHiddenColumnStaysHidden) {
    const auto window = Start(WriteFile("varied.bin", VariedFile()));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    CListCntrlExt& list = *window->EventList();
    QHeaderView* header = list.horizontalHeader();
    const int before = list.columnWidth(kColDate);
    list.setColumnWidth(kColDate, before + 40);
    const QPoint divider(header->sectionViewportPosition(kColDate) + before + 40 - 1,
                         header->height() / 2);
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, divider);
    EXPECT_EQ(list.columnWidth(kColDate), before + 40);

    // A hidden column dragged open goes back to 0 at the next column update.
    header->resizeSection(kColId, 60);
    Click(Control<QCheckBox>(window.get(), ids::main::kTimeCheck));
    EXPECT_EQ(list.columnWidth(kColId), 0);
    EXPECT_EQ(list.columnWidth(kColDate), before);
}

// The refresh measures its rows block by block on its threads; the widths
// are those a single pass over the rows gives, with one thread or eight.
TEST_F(ColumnsTest, BlocksOfRowsMeasureAsOnePassDoes) {
    // Many blocks of rows; the widest texts of some columns late in the
    // file, near-ties of one width spread over every block.
    CEventFileBuilder builder;
    const char* infos[] = {"iiiiiiii", "WWWWW", "MMMMM", "Mm", "", "0123456789", "WMWMW"};
    const int entries = 40'000;
    for (int i = 0; i < entries; ++i) {
        CRecordSpec fields;
        fields.second = static_cast<uint8_t>(i % 60);
        fields.hour = static_cast<uint8_t>(i % 24);
        fields.ticks = static_cast<uint16_t>(i * 811);
        fields.taskId = static_cast<uint8_t>(i % 3);
        fields.address = static_cast<uint16_t>((i % 5) << 12 | (i % 16) << 8);
        fields.eventWord = static_cast<uint16_t>(0x5000 | (i % 4) << 10 | (i % 17));
        fields.repeat = static_cast<uint8_t>(i == entries - 5 ? 188 : i % 10);
        fields.info = infos[i % 7];
        builder.Record(fields);
    }
    builder.Empty(1);
    const std::string file = WriteFile("many.bin", builder.Bytes());

    std::vector<std::vector<int>> widthsPerRun;
    for (const std::string threads : {"1", "8"}) {
        SCOPED_TRACE(threads + " threads");
        const CScopedEnvironment variable(kThreadsVariable, threads);
        const auto window = Start(file);
        CListCntrlExt& list = *window->EventList();
        ASSERT_EQ(list.model()->rowCount(), entries);
        std::vector<int> measured, shown;
        for (int column = 0; column < static_cast<int>(kColumnCount); ++column) {
            measured.push_back(list.FitToContentsWidth(column));
            shown.push_back(list.columnWidth(column));
        }
        // The same rows without the refresh's widths: measured in one pass.
        list.SetRows(CEventList(list.Rows()));
        for (int column = 0; column < static_cast<int>(kColumnCount); ++column) {
            EXPECT_EQ(list.FitToContentsWidth(column), measured[static_cast<size_t>(column)])
                << kListColumns[static_cast<size_t>(column)].header;
        }
        widthsPerRun.push_back(shown);
    }
    EXPECT_EQ(widthsPerRun[0], widthsPerRun[1]);
}

TEST(ColumnMeasure, FindsTheWidestTextAmongAMillionLikeWidths) {
    EnsureApplication();
    // Many texts of the same length, one of them wider in pixels.
    CEventFileBuilder builder;
    for (int i = 0; i < 3000; ++i) {
        CRecordSpec fields;
        fields.info = i == 1777 ? "WWWW" : "iiii";
        builder.Record(fields);
    }
    builder.Empty();
    CEventHistory history;
    CTempDir dir;
    const std::string path = dir.File("same.bin");
    WriteBytes(path, builder.Bytes());
    ChooseLocalFile(history, path);
    CNoProgress progress;
    ASSERT_TRUE(LoadEventFile(history, progress));
    CFilterState filter;
    const CEventTextCatalog catalog(dir.Str());
    const CRefreshResult result = RefreshEventList(history, filter, catalog, progress);
    const QFont font = ListFont(QFont());
    const QFontMetrics metrics(font);
    const CColumnMeasure measure(
        font, nullptr, [&](const QString& text) { return metrics.horizontalAdvance(text); });
    const CPixelWidths widths = measure.WidestCells(result.rows);
    EXPECT_EQ(widths[kColAddInfo], metrics.horizontalAdvance(QStringLiteral("WWWW")));
}

}  // namespace
