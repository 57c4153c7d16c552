// File -> Compare with...: the events new since an earlier file marked in
// the list (through re-filters, until the next load), the new and vanished
// ones counted in the status bar, the vanished ones listed in a window of
// their own as text that copies as the list's rows copy; another station's
// file compared all the same and said so; a file that cannot be read
// changes nothing.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>

#include "gui/app/vanished_events_dlg.h"
#include "gui/kit/qt_text.h"
#include "gui/view/event_status_bar.h"
#include "gui/view/list_cntrl_ext.h"
#include "gui_test_support.h"

namespace {

using Tags = std::vector<int>;

constexpr int kCompareCommand = 40108;

class CompareTest : public CGuiTest {
  protected:
    void SetUp() override {
        // 1 to 3 were overwritten since the earlier visit, 7 to 10 arrived.
        now = WriteFile("now.bin", TaggedRing(4, 10, 2));
        earlier = WriteFile("earlier.bin", TaggedRing(1, 6));
        window = Start(now);
        ASSERT_EQ(ShownTags(*window), (Tags{10, 9, 8, 7, 6, 5, 4}));
    }
    void CompareWith(const std::string& path) {
        chooser.Answer(path);
        Command(window.get(), kCompareCommand)->trigger();
    }
    QString ComparisonText() const {
        const QLabel* label = window->StatusBar()->ComparisonLabel();
        if (label->isHidden()) {
            return {};
        }
        QTextDocument document;
        document.setHtml(label->text());
        return document.toPlainText();
    }
    bool VanishedShown() const {
        return window->Comparison().VanishedEvents() != nullptr &&
               !window->Comparison().VanishedEvents()->isHidden();
    }
    // The Rep column's values of tab-separated lines after their header.
    static Tags RepeatsOf(const QString& text) {
        const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
        const qsizetype column = lines.value(0).split(u'\t').indexOf(QStringLiteral("Rep"));
        Tags tags;
        for (qsizetype line = 1; line < lines.size(); ++line) {
            tags.push_back(lines[line].split(u'\t').value(column).toInt());
        }
        return tags;
    }

    std::string now;
    std::string earlier;
    std::unique_ptr<CQuellonDlg> window;
};

TEST_F(CompareTest, TheNewAreMarkedTheVanishedCountedAndListed) {
    const std::vector<std::string> lines = InfoLines(*window);
    CompareWith(earlier);
    ASSERT_TRUE(messages.messages.empty());
    EXPECT_EQ(chooser.openRequests.back().filter, "Quellon (*.bin)|*.bin|All Files (*.*)|*.*||");
    EXPECT_EQ(MarkedTags(*window), (Tags{10, 9, 8, 7}));
    EXPECT_EQ(ComparisonText(), "Since earlier.bin: 4 new, 3 vanished");
    // The list and its summary are those of the loaded file still.
    EXPECT_EQ(InfoLines(*window), lines);
    EXPECT_EQ(ShownTags(*window), (Tags{10, 9, 8, 7, 6, 5, 4}));

    ASSERT_TRUE(VanishedShown());
    const CVanishedEventsDlg& vanished = *window->Comparison().VanishedEvents();
    EXPECT_EQ(vanished.windowTitle(), "7316 - RZ5 Ethernet CPU - Vanished Events");
    EXPECT_EQ(vanished.SummaryText(),
              QStringLiteral("3 events of %1 are no longer in the loaded history (overwritten by "
                             "the station's ring, or cleared); 4 are new since, marked in the "
                             "list. Both count the events the filter shows.")
                  .arg(QString::fromStdString(earlier)));
    // Copied as the earlier file's own list copies those rows.
    EXPECT_EQ(RepeatsOf(vanished.CopyText()), (Tags{3, 2, 1}));
    {
        const auto other = Start(earlier);
        CListCntrlExt* list = other->EventList();
        list->selectAll();
        list->selectionModel()->select(
            QItemSelection(list->model()->index(0, 0), list->model()->index(2, 0)),
            QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        EXPECT_EQ(vanished.CopyText(), list->SelectedRowsText());
        // A long list shows its newest events and says how many more Copy All has.
        const QStringList shortened =
            VanishedTable(list->Rows(), DefaultColumnFlags(), 2).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(shortened.size(), 4);
        EXPECT_TRUE(shortened[1].startsWith(QStringLiteral("    6  ")));
        EXPECT_EQ(shortened[3], "... and 4 more (Copy All copies every one)");
    }
    // Shown lined up: every cell of a column begins where its header does.
    const QStringList table = vanished.TableText().split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(table.size(), 4);
    const qsizetype date = table[0].indexOf(QStringLiteral("Date"));
    const qsizetype rep = table[0].indexOf(QStringLiteral("Rep"));
    ASSERT_GT(date, 0);
    EXPECT_FALSE(table[0].endsWith(u' '));
    for (qsizetype line = 1; line < table.size(); ++line) {
        EXPECT_FALSE(table[line].endsWith(u' ')) << line;
        EXPECT_EQ(table[line].mid(date, 10), QStringLiteral("2011/06/30")) << line;
        EXPECT_EQ(table[line].mid(rep).section(u' ', 0, 0).toInt(), 4 - line) << line;
    }
    vanished.CopyAllButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(), vanished.CopyText());

    // A re-filter keeps the marks, and counts and lists what it shows.
    Click(Control<QRadioButton>(window.get(), ids::main::kPriorityRadio));
    EXPECT_EQ(MarkedTags(*window), (Tags{10, 9, 8, 7}));
    Click(Control<QRadioButton>(window.get(), ids::main::kEventRadio));
    TypeAndLeave(Control<QLineEdit>(window.get(), ids::main::kEventCodeEdit),
                 QStringLiteral("0x3"));
    Click(Control<QRadioButton>(window.get(), ids::main::kEventRadio));
    EXPECT_TRUE(ShownTags(*window).empty());
    EXPECT_EQ(ComparisonText(), "Since earlier.bin: 0 new, 1 vanished");
    EXPECT_EQ(RepeatsOf(vanished.CopyText()), (Tags{3}));
    TypeAndLeave(Control<QLineEdit>(window.get(), ids::main::kEventCodeEdit),
                 QStringLiteral("0x8"));
    Click(Control<QRadioButton>(window.get(), ids::main::kEventRadio));
    EXPECT_EQ(MarkedTags(*window), (Tags{8}));
    EXPECT_EQ(ComparisonText(), "Since earlier.bin: 1 new, 0 vanished");
    EXPECT_TRUE(RepeatsOf(vanished.CopyText()).empty());
    Click(Control<QRadioButton>(window.get(), ids::main::kDisableRadio));
    EXPECT_EQ(MarkedTags(*window), (Tags{10, 9, 8, 7}));
    EXPECT_EQ(ComparisonText(), "Since earlier.bin: 4 new, 3 vanished");

    // The next load ends the comparison.
    Click(Control<QAbstractButton>(window.get(), ids::main::kUpdate));
    EXPECT_TRUE(MarkedTags(*window).empty());
    EXPECT_TRUE(ComparisonText().isEmpty());
    EXPECT_FALSE(VanishedShown());
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(CompareTest, TheVanishedCountOpensTheirListAgain) {
    CompareWith(earlier);
    ASSERT_TRUE(VanishedShown());
    window->Comparison().VanishedEvents()->close();
    ASSERT_FALSE(VanishedShown());
    Q_EMIT window->StatusBar()->ComparisonLabel()->linkActivated(QStringLiteral("vanished"));
    EXPECT_TRUE(VanishedShown());

    // Nothing vanished since a file of 4 to 8: no list comes up.
    window->Comparison().VanishedEvents()->close();
    CompareWith(WriteFile("recent.bin", TaggedRing(4, 8)));
    EXPECT_EQ(MarkedTags(*window), (Tags{10, 9}));
    EXPECT_EQ(ComparisonText(), "Since recent.bin: 2 new, 0 vanished");
    EXPECT_FALSE(VanishedShown());
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(CompareTest, AFileOfAnotherStationIsComparedAndSaidToBe) {
    const struct {
        const char* name;
        std::string bytes;
        std::string whose;
    } cases[] = {
        {"another station", TaggedRing(1, 6, 0, {10, 9, 9, 9}), "10.9.9.9, CpuEventRam_cr.bin"},
        {"another station file", TaggedRing(1, 6, 0, {192, 168, 0, 10}, 0x21),
         "192.168.0.10, CpuEventFlash_cf.bin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CompareWith(WriteFile("other.bin", c.bytes));
        EXPECT_EQ(MarkedTags(*window), (Tags{10, 9, 8, 7}));
        EXPECT_EQ(FromQString(ComparisonText()),
                  "Since other.bin: 4 new, 3 vanished (a file of another station or station "
                  "file: " +
                      c.whose + ")");
        ASSERT_TRUE(VanishedShown());
        EXPECT_TRUE(
            window->Comparison().VanishedEvents()->SummaryText().endsWith(QString::fromStdString(
                "\nThat file is of another station or station file: " + c.whose + ".")));
        EXPECT_TRUE(messages.messages.empty());
    }
}

TEST_F(CompareTest, AFileThatCannotBeReadChangesNothing) {
    CompareWith(earlier);
    const struct {
        const char* name;
        std::string path;
        std::string message;
    } cases[] = {
        {"missing", Path("missing.bin"), "Error reading diag file."},
        {"no event file", WriteFile("short.bin", "short"), "Wrong header size."},
        // A named pipe nobody writes to: said at once, the window never waits.
        {"named pipe", NamedPipe("pipe.bin"), "Error reading diag file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.messages.clear();
        CompareWith(c.path);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].text, c.message);
        EXPECT_EQ(MarkedTags(*window), (Tags{10, 9, 8, 7}));
        EXPECT_EQ(ComparisonText(), "Since earlier.bin: 4 new, 3 vanished");
    }

    // Nothing loaded: nothing to compare, and no file is asked for.
    messages.messages.clear();
    const auto empty = Start();
    Command(empty.get(), kCompareCommand)->trigger();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, "No data for export loaded");
    EXPECT_EQ(empty->Comparison().VanishedEvents(), nullptr);
}

}  // namespace
