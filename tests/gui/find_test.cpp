// The find bar: Ctrl+F and Edit -> Find open it, typing searches the shown
// columns, Next and Previous (buttons, Enter and Shift+Enter, F3 and
// Shift+F3) go from match to match and wrap, "n of m" counts, the matches
// are marked in the cells, an invalid pattern is said in the bar, "Show only
// matches" lists what quellon-cli show --grep lists, and Escape in the bar
// closes the bar, not the program.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include "core/text/cp1252.h"
#include "core/view/export.h"
#include "event_generator.h"
#include "gui/kit/qt_text.h"
#include "gui/view/event_status_bar.h"
#include "gui/view/find_bar.h"
#include "gui/view/list_cntrl_ext.h"
#include "gui/view/severity_colours.h"
#include "gui_test_support.h"
#include "process.h"

namespace {

constexpr int kSearchWaitMs = 10000;

class FindTest : public CGuiTest {
  protected:
    void Open(const std::string& bytes) {
        window = Start(WriteFile("events.bin", bytes));
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    CFindBar* Bar() const { return window->FindBar(); }
    QString Count() const { return Bar()->CountLabel()->text(); }
    // Types the pattern into the field and waits until its search has ended.
    void Type(const QString& pattern) {
        Bar()->Field()->setFocus();
        Bar()->Field()->selectAll();
        QTest::keyClicks(Bar()->Field(), pattern);
        WaitForSearch();
    }
    void WaitForSearch() {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window->Find().IsRunning(); }, kSearchWaitMs));
        QApplication::processEvents();
    }
    std::optional<size_t> Current() const { return window->EventList()->CurrentRow(); }
    // The rows of the list as its ASCII export writes them, LF line ends and
    // no blanks at their ends, from the table's header on (the info lines
    // count new events against the window's earlier loads).
    std::string ListedRows() const {
        const std::string out = Path("listed.txt");
        CColumnFlags flags = DefaultColumnFlags();
        EXPECT_TRUE(ExportToFile(EExportFormat::kAscii,
                                 {window->InfoLines(), window->EventList()->Rows(),
                                  window->ColumnTextWidths(), flags, "|"},
                                 out));
        // The command-line tool writes UTF-8 to its standard output.
        return Cp1252ToUtf8(Normalised(ReadBytes(out)));
    }
    static std::string Normalised(const std::string& text) {
        std::string lines;
        size_t start = text.find("\nCntr ") + 1;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) {
                end = text.size();
            }
            std::string line = text.substr(start, end - start);
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
                line.pop_back();
            }
            lines += line + '\n';
            start = end + 1;
        }
        return lines;
    }

    std::unique_ptr<CQuellonDlg> window;
};

TEST_F(FindTest, NextAndPreviousGoFromMatchToMatchAndWrap) {
    Open(TaggedEventFile());
    // Newest first, Debug hidden: tags 8, 7, 6, 4, 3, 2, 1. "Mod 03" is the
    // address of tags 8, 4 and 3: rows 0, 3 and 4.
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(Bar()->isVisible());
    EXPECT_TRUE(Bar()->Field()->hasFocus());
    Type(QStringLiteral("mod 03"));
    EXPECT_EQ(window->Find().Matches(), (std::vector<uint32_t>{0, 3, 4}));
    // Typing goes to the first match.
    EXPECT_EQ(Current(), 0u);
    EXPECT_EQ(Count(), QStringLiteral("1 of 3"));

    struct CStep {
        std::function<void()> press;
        size_t row;
        const char* count;
        bool wrapped;
    };
    QLineEdit* field = Bar()->Field();
    const CStep steps[] = {
        {[&] { Click(Bar()->findChild<QAbstractButton*>(QStringLiteral("findNext"))); }, 3,
         "2 of 3", false},
        {[&] { QTest::keyClick(field, Qt::Key_Return); }, 4, "3 of 3", false},
        {[&] { QTest::keyClick(window->EventList(), Qt::Key_F3); }, 0, "1 of 3", true},
        {[&] { QTest::keyClick(window->EventList(), Qt::Key_F3, Qt::ShiftModifier); }, 4, "3 of 3",
         true},
        {[&] { QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier); }, 3, "2 of 3", false},
        {[&] { Click(Bar()->findChild<QAbstractButton*>(QStringLiteral("findPrevious"))); }, 0,
         "1 of 3", false},
        {[&] { Command(window.get(), ids::menu::kFindNext)->trigger(); }, 3, "2 of 3", false},
    };
    for (const CStep& step : steps) {
        SCOPED_TRACE(step.count);
        window->StatusBar()->clearMessage();
        step.press();
        EXPECT_EQ(Current(), step.row);
        EXPECT_EQ(Count(), QString::fromLatin1(step.count));
        EXPECT_EQ(window->StatusBar()->currentMessage().startsWith(QStringLiteral("Passed the")),
                  step.wrapped);
    }
    // A row that is no match: the count of all of them.
    window->EventList()->SelectRow(1);
    EXPECT_EQ(Count(), QStringLiteral("3 matches"));

    Type(QStringLiteral("no such text"));
    EXPECT_TRUE(window->Find().Matches().empty());
    EXPECT_EQ(Count(), QStringLiteral("No matches"));
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(FindTest, MatchesAreMarkedInTheirCells) {
    Open(TaggedEventFile());
    Command(window.get(), ids::menu::kFind)->trigger();
    Type(QStringLiteral("mod 03"));
    CListCntrlExt* list = window->EventList();
    list->clearSelection();
    list->setCurrentIndex({});
    QApplication::processEvents();
    const QImage shown = list->viewport()->grab().toImage();
    const QColor mark = SeverityColoursFor(list->palette()).matchFill;
    const auto marked = [&](int row, int column) {
        const QRect cell = list->visualRect(list->model()->index(row, column));
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            for (int x = cell.left(); x <= cell.right(); ++x) {
                if (shown.pixelColor(x, y) == mark) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_TRUE(marked(0, kColAdr));   // tag 8, "Mod 03"
    EXPECT_TRUE(marked(3, kColAdr));   // tag 4, "Mod 03, Sig 05"
    EXPECT_FALSE(marked(1, kColAdr));  // tag 7, "System"
    EXPECT_FALSE(marked(0, kColDate));

    // Closing the bar takes the marks away.
    QTest::keyClick(Bar()->Field(), Qt::Key_Escape);
    QApplication::processEvents();
    const QImage after = list->viewport()->grab().toImage();
    const QRect cell = list->visualRect(list->model()->index(0, kColAdr));
    bool any = false;
    for (int x = cell.left(); x <= cell.right(); ++x) {
        any = any || after.pixelColor(x, cell.center().y()) == mark;
    }
    EXPECT_FALSE(any);
}

TEST_F(FindTest, AnInvalidPatternIsSaidInTheBarNeverInAMessageBox) {
    Open(TaggedEventFile());
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    QCheckBox* regex = Bar()->findChild<QCheckBox*>(QStringLiteral("findRegex"));
    Click(regex);
    const int rows = window->EventList()->model()->rowCount();
    bool boxShown = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout,
                     [&] { boxShown = boxShown || QApplication::activeModalWidget() != nullptr; });
    watch.start(5);
    // Every keystroke of "mod(" but the last is a valid pattern.
    Type(QStringLiteral("mod("));
    watch.stop();
    EXPECT_TRUE(Bar()->IsMarkedInvalid());
    EXPECT_NE(Count().indexOf(QStringLiteral("missing )")), -1) << Count().toStdString();
    EXPECT_FALSE(boxShown);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(window->EventList()->model()->rowCount(), rows);
    // One more key and the pattern is good again: "mod" in the addresses of
    // tags 8, 4, 3 and 2 (the empty group matches anywhere).
    QTest::keyClick(Bar()->Field(), Qt::Key_ParenRight);
    WaitForSearch();
    EXPECT_FALSE(Bar()->IsMarkedInvalid());
    EXPECT_EQ(window->Find().Matches().size(), 4u);
}

#ifdef QUELLON_CLI
TEST_F(FindTest, ShowOnlyMatchesListsWhatTheCommandLineToolShows) {
    CGeneratorOptions options;
    options.slots = 3000;
    options.rollover = true;
    options.seed = 11;
    const std::string bytes = GenerateEventFile(options);
    Open(bytes);
    const std::string file = Path("events.bin");
    struct CCase {
        const char* pattern;
        bool regex;
        bool matchCase;
        std::vector<std::string> cli;
    };
    const CCase cases[] = {
        {"mod 1", false, false, {"--grep", "mod 1"}},
        {"Error", true, true, {"--regex", "Error", "--match-case"}},
        {"^Mod 0[2-4], Sig", true, false, {"--regex", "^Mod 0[2-4], Sig"}},
    };
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    Click(Bar()->findChild<QCheckBox*>(QStringLiteral("findOnlyMatches")));
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pattern);
        Bar()->SetRegex(c.regex);
        Bar()->SetMatchCase(c.matchCase);
        Type(QString::fromLatin1(c.pattern));
        // The list is filtered once the typing pauses.
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return !Count().isEmpty() && !Count().startsWith(QStringLiteral("Filter")); },
            kSearchWaitMs));
        const size_t rows = window->EventList()->Rows().RowCount();
        ASSERT_GT(rows, 0u);
        EXPECT_EQ(window->Find().Matches().size(), rows);
        std::vector<std::string> argv = {QUELLON_CLI,
                                         "show",
                                         file,
                                         "--sep",
                                         "|",
                                         "--columns",
                                         "Cntr,Date,Time,ms,Name,Adr,Prio,Text,Rep,AddInfo"};
        argv.insert(argv.end(), c.cli.begin(), c.cli.end());
        const CProcessResult cli = RunProcess(argv);
        ASSERT_EQ(cli.exitCode, 0) << cli.err;
        EXPECT_EQ(ListedRows(), Normalised(cli.out));
    }
    // Without "Show only matches" the list is the filter panel's again.
    Click(Bar()->findChild<QCheckBox*>(QStringLiteral("findOnlyMatches")));
    const CProcessResult all = RunProcess({QUELLON_CLI, "show", file, "--sep", "|", "--columns",
                                           "Cntr,Date,Time,ms,Name,Adr,Prio,Text,Rep,AddInfo"});
    EXPECT_EQ(ListedRows(), Normalised(all.out));
}
#endif

TEST_F(FindTest, EscapeInTheBarClosesTheBarNotTheProgram) {
    Open(TaggedEventFile());
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    Type(QStringLiteral("mod"));
    for (QWidget* focus :
         {static_cast<QWidget*>(Bar()->Field()),
          static_cast<QWidget*>(Bar()->findChild<QCheckBox*>(QStringLiteral("findMatchCase")))}) {
        Command(window.get(), ids::menu::kFind)->trigger();
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(Bar()->isVisible());
        EXPECT_EQ(window->result(), 0);
    }
    // The list has the focus again, and there Escape ends the program.
    EXPECT_TRUE(window->EventList()->hasFocus());
    QTest::keyClick(window->EventList(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

}  // namespace
