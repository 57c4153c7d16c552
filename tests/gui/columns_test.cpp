// The columns of the event list: hidden ones have width 0, shown ones fit
// their widest text, "AddInfo" fills the rest; the header tips follow the
// columns.
#include <QCheckBox>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTest>

#include "gui_test_support.h"
#include "view/list_cntrl_ext.h"

namespace {

class ColumnsTest : public CGuiTest {
  protected:
    // Texts of many widths, so a column's widest text is not its longest.
    static std::string VariedFile() {
        CEventFileBuilder builder;
        const char* infos[] = {"iiiiiiiiiiii", "WWWWWWW", "Mm", "", "0123456789", "llllllllllll"};
        for (int i = 0; i < 60; ++i) {
            CRecordSpec spec;
            spec.second = static_cast<uint8_t>(i % 60);
            spec.hour = static_cast<uint8_t>(i % 24);
            spec.ticks = static_cast<uint16_t>(i * 811);
            spec.taskId = static_cast<uint8_t>(i % 20);
            spec.address = static_cast<uint16_t>((i % 5) << 12 | (i % 16) << 8);
            spec.eventWord = static_cast<uint16_t>(0x5000 | (i % 4) << 10 | (i % 17));
            spec.repeat = static_cast<uint8_t>(i * 7);
            spec.info = infos[i % 6];
            builder.Record(spec);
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

}  // namespace
