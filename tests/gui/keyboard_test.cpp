// The window's letters: every Alt+letter of its buttons and menu titles
// does one thing at the first press, and so does every letter inside a menu.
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
    // What each letter is to do, and how the test sees it done.
    struct CLetter {
        Qt::Key key;
        const char* does;
        std::function<bool(const CModalDialogs&)> done;
    };
    const auto menuOpen = [this](const char* title) {
        return [this, title](const CModalDialogs&) {
            return OpenMenu() != nullptr && OpenMenu() == MenuTitled(title);
        };
    };
    const CLetter letters[] = {
        {Qt::Key_C, "Open CPU button",
         [](const CModalDialogs& dialogs) {
             return dialogs.shown == std::vector<QString>{QString::number(ids::open_cpu::kDialog)};
         }},
        {Qt::Key_O, "Open File button",
         [this](const CModalDialogs&) { return chooser.openRequests.size() == 1; }},
        {Qt::Key_U, "Update button", [this](const CModalDialogs&) { return Rows() == 1; }},
        {Qt::Key_X, "Exit button", [this](const CModalDialogs&) { return !window->isVisible(); }},
        {Qt::Key_F, "File menu", menuOpen("&File")},
        {Qt::Key_E, "Export menu", menuOpen("&Export")},
        {Qt::Key_H, "Help menu", menuOpen("&Help")},
        {Qt::Key_D, "Edit menu", menuOpen("E&dit")},
        {Qt::Key_V, "View menu", menuOpen("&View")},
    };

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
        if (letter.key != Qt::Key_F && letter.key != Qt::Key_E && letter.key != Qt::Key_H &&
            letter.key != Qt::Key_D && letter.key != Qt::Key_V) {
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
    EXPECT_TRUE(QTest::qWaitFor([&] { return OpenMenu() == MenuTitled("&Options"); }));
}

TEST_F(KeyboardTest, ALetterTwoMenuItemsShareRunsTheFirst) {
    // "Open &CPU..." and "&Close" in the File menu: C asks for the station at
    // once and leaves the list as it is.
    QMenu* fileMenu = MenuTitled("&File");
    menuBar->setActiveAction(fileMenu->menuAction());
    ASSERT_TRUE(QTest::qWaitFor([&] { return OpenMenu() == fileMenu; }));
    const CModalDialogs dialogs;
    QTest::keyClick(fileMenu, Qt::Key_C);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialogs.shown.empty(); }, kEffectWaitMs));
    EXPECT_EQ(dialogs.shown, std::vector<QString>{QString::number(ids::open_cpu::kDialog)});
    EXPECT_EQ(Rows(), 7);
    EXPECT_EQ(OpenMenu(), nullptr);

    // A letter of one item only runs it as before.
    menuBar->setActiveAction(fileMenu->menuAction());
    ASSERT_TRUE(QTest::qWaitFor([&] { return OpenMenu() == fileMenu; }));
    chooser.Answer(std::nullopt);
    QTest::keyClick(fileMenu, Qt::Key_O);
    EXPECT_TRUE(QTest::qWaitFor([&] { return chooser.openRequests.size() == 1; }));
    EXPECT_EQ(OpenMenu(), nullptr);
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
