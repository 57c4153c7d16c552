// Tooltips: the texts' markup as Qt rich text, on the check boxes, the
// filter radio buttons and the header sections of the shown columns.
#include "gui/kit/tooltip.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QRadioButton>

#include "gui/view/column_widgets.h"
#include "gui/view/list_cntrl_ext.h"
#include "gui_test_support.h"

namespace {

TEST(ToolTipHtml, ConvertsTheMarkupAndEscapesTheRest) {
    const struct {
        std::string text;
        const char* html;
    } cases[] = {
        {"Date.\nFormat: YYYY/MM/DD", "Date.<br>Format: YYYY/MM/DD"},
        {"Timestamp date information (on/off).\n<<YYYY/MM/DD> ",
         "Timestamp date information (on/off).<br>&lt;YYYY/MM/DD&gt; "},
        {"ends with <", "ends with &lt;"},
        {"a & b \"c\" <d", "a &amp; b &quot;c&quot; &lt;d"},
        {"  -Detail\n  -Info", "  -Detail<br>  -Info"},
        {"20 \xB5s.", "20 \u00B5s."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToolTipHtml(c.text), QStringLiteral("<p style='white-space:pre'>") +
                                           QString::fromUtf8(c.html) + QStringLiteral("</p>"))
            << c.text;
    }
}

class ToolTipTest : public CGuiTest {};

TEST_F(ToolTipTest, ControlsAndHeaderSectionsCarryTheirTips) {
    const auto window = Start();
    for (const CColumnWidget& column : kColumnWidgets) {
        EXPECT_EQ(Control<QCheckBox>(window.get(), column.checkBoxId)->toolTip(),
                  ToolTipHtml(QString::fromUtf8(column.checkBoxTip)));
    }
    const std::pair<int, const char*> radios[] = {
        {ids::main::kDisableRadio, "Disables all filter."},
        {ids::main::kAddressRadio, "Filter by hardware information."},
        {ids::main::kEventRadio, "Filter by events."},
        {ids::main::kPriorityRadio, "Filter by priority."},
        {ids::main::kTaskIdRadio, "Filter by task Id"},
    };
    for (const auto& [id, tip] : radios) {
        EXPECT_EQ(Control<QRadioButton>(window.get(), id)->toolTip(),
                  ToolTipHtml(QString::fromUtf8(tip)))
            << id;
    }
    // The header gives each section its own tip, so a tip moves with its
    // column; a hidden column has no width and so shows none.
    CListCntrlExt* list = window->EventList();
    QHeaderView* header = list->horizontalHeader();
    for (size_t column = 0; column < kColumnCount; ++column) {
        EXPECT_EQ(
            list->model()->headerData(static_cast<int>(column), Qt::Horizontal, Qt::ToolTipRole),
            ToolTipHtml(QString::fromUtf8(kColumnWidgets[column].headerTip)));
    }
    const int usX = header->sectionPosition(kColUs);
    EXPECT_EQ(header->sectionSize(kColUs), 0);
    EXPECT_EQ(header->logicalIndexAt(usX), kColName);  // the next shown column
}

}  // namespace
