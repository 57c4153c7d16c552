// The window's letters: every Alt+letter of its buttons and menu titles
// does one thing at the first press, and so does every letter inside a menu
// (where a translation repeated one, the first item available runs).
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <map>
#include <set>

#include "gui/app/mnemonic_keys.h"
#include "gui/view/event_status_bar.h"
#include "gui/view/find_bar.h"
#include "gui/view/list_cntrl_ext.h"
#include "gui_test_support.h"

namespace {

// However long the press of a button takes to show before its click.
constexpr int kEffectWaitMs = 3000;

// Ends every modal dialog that comes up and remembers which ones they were.
class CModalDialogs {
  public:
    CModalDialogs() {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                shown.push_back(dialog->objectName());
                dialog->reject();
            }
        });
        m_poll.start(10);
    }
    std::vector<QString> shown;

  private:
    QTimer m_poll;
};

class KeyboardTest : public CGuiTest {
  protected:
    void SetUp() override {
        file = WriteFile("tagged.bin", TaggedEventFile());
        window = Start(file);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        menuBar = window->findChild<QMenuBar*>(QString::number(ids::menu::kMenuBar));
        ASSERT_NE(menuBar, nullptr);
    }
    void TearDown() override {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
    }
    QMenu* MenuTitled(const char* title) const {
        for (QAction* action : menuBar->actions()) {
            if (action->text() == QString::fromLatin1(title)) {
                return action->menu();
            }
        }
        ADD_FAILURE() << "no menu " << title;
        return nullptr;
    }
    // The menu that is open, if any.
    static QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
    int Rows() const { return window->EventList()->model()->rowCount(); }
    bool AButtonIsDown() const {
        const QList<QAbstractButton*> buttons = window->findChildren<QAbstractButton*>();
        return std::any_of(buttons.begin(), buttons.end(),
                           [](const QAbstractButton* button) { return button->isDown(); });
    }

    std::string file;
    std::unique_ptr<CQuellonDlg> window;
    QMenuBar* menuBar = nullptr;
};

TEST_F(KeyboardTest, EveryAltLetterDoesOneThingAtTheFirstPress) {
    // What each letter is to do, and how the test sees it done; the find
    // bar's letters with the bar open.
    struct CLetter {
        Qt::Key key;
        const char* does;
        std::function<bool(const CModalDialogs&)> done;
        bool inFindBar = false;
    };
    const auto menuOpen = [this](const char* title) {
        return [this, title](const CModalDialogs&) {
            return OpenMenu() != nullptr && OpenMenu() == MenuTitled(title);
        };
    };
    const auto findBar = [this] { return window->FindBar(); };
    const CLetter letters[] = {
        {Qt::Key_C, "Open CPU button",
         [](const CModalDialogs& dialogs) {
             return dialogs.shown == std::vector<QString>{QString::number(ids::open_cpu::kDialog)};
         }},
        {Qt::Key_O, "Open File button",
         [this](const CModalDialogs&) { return chooser.openRequests.size() == 1; }},
        {Qt::Key_U, "Update button", [this](const CModalDialogs&) { return Rows() == 1; }},
        {Qt::Key_X, "Exit button", [this](const CModalDialogs&) { return !window->isVisible(); }},
        {Qt::Key_W, "Watch box",
         [this](const CModalDialogs&) {
             // A file from disk: the watch says what it follows and stays off.
             return window->StatusBar()->currentMessage().startsWith(QStringLiteral("Watch"));
         }},
        {Qt::Key_M, "Match case box", [=](const CModalDialogs&) { return findBar()->MatchCase(); },
         true},
        {Qt::Key_R, "Regex box", [=](const CModalDialogs&) { return findBar()->Regex(); }, true},
        {Qt::Key_N, "Show only matches box",
         [=](const CModalDialogs&) { return findBar()->OnlyMatches(); }, true},
        {Qt::Key_F, "File menu", menuOpen("&File")},
        {Qt::Key_E, "Export menu", menuOpen("&Export")},
        {Qt::Key_P, "Options menu", menuOpen("O&ptions")},
        {Qt::Key_D, "Edit menu", menuOpen("E&dit")},
        {Qt::Key_V, "View menu", menuOpen("&View")},
        {Qt::Key_H, "Help menu", menuOpen("&Help")},
    };
    const std::set<int> menuLetters = {Qt::Key_F, Qt::Key_E, Qt::Key_P,
                                       Qt::Key_D, Qt::Key_V, Qt::Key_H};

    // The table covers every letter the window underlines.
    std::set<int> underlined;
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        underlined.insert(CMnemonicKeys::MnemonicKey(button->text()));
    }
    for (const QAction* title : menuBar->actions()) {
        underlined.insert(CMnemonicKeys::MnemonicKey(title->text()));
    }
    underlined.erase(0);
    std::set<int> tested;
    for (const CLetter& letter : letters) {
        tested.insert(letter.key);
    }
    EXPECT_EQ(underlined, tested);

    for (const CLetter& letter : letters) {
        SCOPED_TRACE(letter.does);
        TearDown();
        SetUp();
        if (letter.inFindBar) {
            QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
            ASSERT_TRUE(window->FindBar()->isVisible());
        }
        // Update finds one event where there were seven.
        WriteBytes(file, CEventFileBuilder().Record({}).Empty().Bytes());
        chooser.openRequests.clear();
        chooser.Answer(std::nullopt);
        const CModalDialogs dialogs;

        QTest::keyClick(window.get(), letter.key, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return letter.done(dialogs); }, kEffectWaitMs));
        // Nothing else happened: no other dialog, file dialog, menu or load.
        // A menu opens at the press; a button shows as pressed for a moment
        // first, so once no button is down every click has come.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !AButtonIsDown(); }, kEffectWaitMs));
        QCoreApplication::processEvents();
        EXPECT_TRUE(letter.done(dialogs));
        if (letter.key != Qt::Key_C) {
            EXPECT_TRUE(dialogs.shown.empty());
        }
        if (letter.key != Qt::Key_O) {
            EXPECT_TRUE(chooser.openRequests.empty());
        }
        if (menuLetters.count(letter.key) == 0) {
            EXPECT_EQ(OpenMenu(), nullptr);
        }
        if (letter.key != Qt::Key_U && letter.key != Qt::Key_X) {
            EXPECT_EQ(Rows(), 7);
        }
    }
}

TEST_F(KeyboardTest, TheOptionsMenuIsReachedFromItsNeighbour) {
    QTest::keyClick(window.get(), Qt::Key_E, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return OpenMenu() == MenuTitled("&Export"); }));
    QTest::keyClick(OpenMenu(), Qt::Key_Right);
    EXPECT_TRUE(QTest::qWaitFor([&] { return OpenMenu() == MenuTitled("O&ptions"); }));
}

TEST(MnemonicKeysOfAMenu, ALetterTwoItemsShareRunsTheFirstAvailable) {
    // A menu whose items repeat a letter (as a translation might): the
    // letter runs the first item at once, or the next where that one is
    // disabled; a letter of one item only runs it as before.
    EnsureApplication();
    QWidget window;
    auto* menuBar = new QMenuBar(&window);
    QMenu* menu = menuBar->addMenu(QStringLiteral("&Menu"));
    QAction* copy = menu->addAction(QStringLiteral("&Copy"));
    QAction* close = menu->addAction(QStringLiteral("&Close"));
    QAction* paste = menu->addAction(QStringLiteral("&Paste"));
    std::vector<QAction*> ran;
    for (QAction* item : {copy, close, paste}) {
        QObject::connect(item, &QAction::triggered, [&ran, item] { ran.push_back(item); });
    }
    new CMnemonicKeys(&window, menuBar);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const struct {
        Qt::Key key;
        QAction* disabled;
        QAction* runs;
    } cases[] = {{Qt::Key_C, nullptr, copy}, {Qt::Key_C, copy, close}, {Qt::Key_P, nullptr, paste}};
    for (const auto& c : cases) {
        for (QAction* item : {copy, close, paste}) {
            item->setEnabled(item != c.disabled);
        }
        ran.clear();
        menuBar->setActiveAction(menu->menuAction());
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == menu; }));
        QTest::keyClick(menu, c.key);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !ran.empty(); }, kEffectWaitMs));
        EXPECT_EQ(ran, std::vector<QAction*>{c.runs});
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}

TEST(MnemonicKey, IsTheLetterAfterASingleAmpersand) {
    const std::map<QString, int> cases = {
        {QStringLiteral("E&xit"), Qt::Key_X},
        {QStringLiteral("&open"), Qt::Key_O},
        {QStringLiteral("Save && Quit"), 0},
        {QStringLiteral("Cnter"), 0},
    };
    for (const auto& [text, key] : cases) {
        EXPECT_EQ(CMnemonicKeys::MnemonicKey(text), key) << text.toStdString();
    }
}

}  // namespace
