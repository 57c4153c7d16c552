// Bookmarks, notes and acknowledgements of events from files: kept in the
// user's own file by the station and each event's identity, so they stay on
// their events through an Update whose ring turned, a filter and a
// restart; the list's columns and texts stay as they were, the lead shows
// the marks; F4 and Shift+F4 go from one bookmark to the next, around the
// list; only Fatal and Error events are acknowledged; JSON Lines carry them.
#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "core/session/annotation_file.h"
#include "gui/app/annotations_feature.h"
#include "gui/view/event_status_bar.h"
#include "gui/view/list_cntrl_ext.h"
#include "gui/view/row_lead.h"
#include "gui_test_support.h"

namespace {

std::vector<int> Bookmarked(const CQuellonDlg& window) {
    return AnnotatedTags(window, [](const CEventAnnotation& a) { return a.bookmark; });
}
std::vector<int> Acknowledged(const CQuellonDlg& window) {
    return AnnotatedTags(window,
                         [](const CEventAnnotation& a) { return a.acknowledged.has_value(); });
}
std::vector<int> Noted(const CQuellonDlg& window) {
    return AnnotatedTags(window, [](const CEventAnnotation& a) { return !a.note.empty(); });
}

std::vector<std::vector<std::string>> AllColumnTexts(const CQuellonDlg& window) {
    std::vector<std::vector<std::string>> columns;
    for (size_t column = 0; column < kColumnCount; ++column) {
        columns.push_back(ColumnTexts(window, column));
    }
    return columns;
}

TEST_F(CGuiTest, FileEventsKeepTheirMarksInTheUsersFileThroughAnUpdateAndARestart) {
    const std::string file = WriteFile("ring.bin", PriorityRing(16, 1, 8));
    const std::string annotations = ProgramDir() + "/annotations.tsv";
    {
        const auto window = Start(file);
        ASSERT_EQ(ShownTags(*window), (std::vector<int>{8, 7, 6, 5, 4, 3, 2, 1}));
        const auto texts = AllColumnTexts(*window);
        EXPECT_TRUE(window->EventList()->Lead()->isHidden());
        SelectTagged(*window, {7, 3});
        Command(window.get(), ids::menu::kToggleBookmark)->trigger();
        EXPECT_EQ(Bookmarked(*window), (std::vector<int>{7, 3}));
        EXPECT_FALSE(window->EventList()->Lead()->isHidden());
        EXPECT_EQ(window->EventList()->Lead()->LeadText(RowOfTag(*window, 7)),
                  QString(QChar(kBookmarkGlyph)));
        // The thirteen columns and their texts as they were.
        EXPECT_EQ(AllColumnTexts(*window), texts);
        // F2 again on the two: no bookmark; on one of them and another: both get one.
        Command(window.get(), ids::menu::kToggleBookmark)->trigger();
        EXPECT_TRUE(Bookmarked(*window).empty());
        SelectTagged(*window, {7, 3});
        Command(window.get(), ids::menu::kToggleBookmark)->trigger();

        window->EventList()->SelectRow(RowOfTag(*window, 5));
        Command(window.get(), ids::menu::kEditNote)->trigger();
        QLineEdit* note = window->Annotations().NoteEdit();
        EXPECT_TRUE(note->hasFocus() || !window->isActiveWindow());
        note->setText(QStringLiteral("breaker\ttripped"));
        Q_EMIT note->editingFinished();
        // Events 6 (Error), 5 (Fatal) and 4 (Info): the Info is not acknowledged.
        SelectTagged(*window, {6, 5, 4});
        Command(window.get(), ids::menu::kAcknowledge)->trigger();
        EXPECT_EQ(Acknowledged(*window), (std::vector<int>{6, 5}));
        EXPECT_NE(window->StatusBar()->currentMessage().indexOf(
                      QStringLiteral("neither Fatal nor Error")),
                  -1);
        EXPECT_TRUE(messages.messages.empty());
        // Kept by station and identity in the user's file.
        CAnnotationFile kept(annotations);
        ASSERT_TRUE(kept.Load());
        EXPECT_EQ(kept.Of("192.168.0.10").size(), 4u);

        // F4 from the top: 7, 3, around to 7; Shift+F4: back to 3.
        window->EventList()->SelectRow(0);
        for (const auto& [command, tag] :
             {std::pair{ids::menu::kNextBookmark, 7}, std::pair{ids::menu::kNextBookmark, 3},
              std::pair{ids::menu::kNextBookmark, 7}, std::pair{ids::menu::kPreviousBookmark, 3}}) {
            Command(window.get(), command)->trigger();
            EXPECT_EQ(CurrentTag(*window), tag);
        }

        // The station wrote on and its ring turned: 6 to 12 at other slots.
        WriteFile("ring.bin", PriorityRing(8, 6, 12));
        Command(window.get(), ids::menu::kUpdate)->trigger();
        ASSERT_EQ(ShownTags(*window), (std::vector<int>{12, 11, 10, 9, 8, 7, 6}));
        EXPECT_EQ(Bookmarked(*window), std::vector<int>{7});
        EXPECT_EQ(Acknowledged(*window), std::vector<int>{6});
        EXPECT_TRUE(Noted(*window).empty());
        // A filter that hides the Errors leaves the marks on their events.
        Click(Control<QAbstractButton>(window.get(), ids::main::kPriorityRadio));
        Click(Control<QAbstractButton>(window.get(), ids::main::kErrorCheck));
        EXPECT_EQ(ShownTags(*window), (std::vector<int>{12, 11, 9, 8, 7}));
        EXPECT_EQ(Bookmarked(*window), std::vector<int>{7});
        window->reject();
    }
    // Restarted on the file before: every mark on its own event again, the
    // ones the ring had lost meanwhile as well.
    WriteFile("ring.bin", PriorityRing(16, 1, 8));
    const auto window = Start(file);
    EXPECT_EQ(Bookmarked(*window), (std::vector<int>{7, 3}));
    EXPECT_EQ(Acknowledged(*window), (std::vector<int>{6, 5}));
    EXPECT_EQ(Noted(*window), std::vector<int>{5});
    window->EventList()->SelectRow(RowOfTag(*window, 5));
    EXPECT_EQ(window->Annotations().NoteEdit()->text(), QStringLiteral("breaker\ttripped"));
    EXPECT_NE(window->Annotations().MarksLabel()->text().indexOf(QStringLiteral("Acknowledged by")),
              -1);
    // JSON Lines with the marks where they are set, the other lines as before.
    chooser.Answer(Path("marked.jsonl"));
    Command(window.get(), ids::menu::kExportJsonLines)->trigger();
    const std::string lines = ReadBytes(Path("marked.jsonl"));
    std::vector<std::string> marked;
    size_t start = 0;
    for (size_t end; (end = lines.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = lines.substr(start, end - start);
        if (line.find("\"bookmark\"") != std::string::npos ||
            line.find("\"note\"") != std::string::npos ||
            line.find("\"acknowledged\"") != std::string::npos) {
            marked.push_back(line.substr(line.find("\"repeat\":"), 11));
        }
    }
    EXPECT_EQ(marked, (std::vector<std::string>{"\"repeat\":7,", "\"repeat\":6,", "\"repeat\":5,",
                                                "\"repeat\":3,"}));
    EXPECT_NE(lines.find("\"note\":\"breaker\\ttripped\",\"acknowledged\":{\"by\":"),
              std::string::npos);
    window->reject();
}

// The user's file that cannot be written: the mark is taken back and the
// user told why, nothing half kept.
TEST_F(CGuiTest, AMarkThatCannotBeKeptIsTakenBackAndTold) {
    const std::string file = WriteFile("ring.bin", PriorityRing(16, 1, 4));
    const auto window = Start(file);
    // A folder where the file would be.
    std::filesystem::create_directory(ProgramDir() + "/annotations.tsv");
    window->EventList()->SelectRow(RowOfTag(*window, 2));
    Command(window.get(), ids::menu::kToggleBookmark)->trigger();
    EXPECT_TRUE(Bookmarked(*window).empty());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].text.find("annotations.tsv"), std::string::npos);
    window->reject();
}

}  // namespace
