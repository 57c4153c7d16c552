// The Alt letters of every menu and window of the desktop program, read from
// the widgets as they stand, in each language the program speaks: no menu
// underlines a letter twice, nor does a window among its controls and its
// menu bar's titles; the letter of a text that labels a field reaches the
// field; every dialog is as wide as its caption needs on a title bar, and
// no text is cut by its control. In German every text the windows and
// menus ask for is in the translation.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "gui/app/mnemonic_keys.h"
#include "gui/kit/dialog_template.h"
#include "gui/kit/program_language.h"
#include "gui/kit/ui_seams.h"
#include "gui/view/find_bar.h"
#include "gui/view/list_cntrl_ext.h"
#include "gui_test_support.h"

namespace {

using Repeats = std::vector<std::string>;

// What underlines a letter in a window: its buttons, check boxes and radio
// buttons, the texts that label a field, the titles of its frames and of
// its menu bar. Hidden ones count too: they show beside the others.
std::vector<QString> LetterTextsOfWindow(const QWidget& window) {
    std::vector<QString> texts;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (widget->window() != &window) {
            continue;
        }
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            texts.push_back(button->text());
        } else if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            // A text without a field shows its "&" as it is.
            if (label->buddy() != nullptr) {
                texts.push_back(label->text());
            }
        } else if (const auto* frame = qobject_cast<const QGroupBox*>(widget)) {
            texts.push_back(frame->title());
        } else if (const auto* bar = qobject_cast<const QMenuBar*>(widget)) {
            for (const QAction* title : bar->actions()) {
                texts.push_back(title->text());
            }
        }
    }
    return texts;
}

std::vector<QString> LetterTextsOfMenu(const QMenu& menu) {
    std::vector<QString> texts;
    for (const QAction* item : menu.actions()) {
        if (!item->isSeparator()) {
            texts.push_back(item->text());
        }
    }
    return texts;
}

// "Alt+C: Open &CPU | C&lose" for each letter that more than one of the
// texts underlines.
Repeats RepeatedLetters(const std::vector<QString>& texts) {
    std::map<int, QStringList> byLetter;
    for (const QString& text : texts) {
        if (const int key = CMnemonicKeys::MnemonicKey(text); key != 0) {
            byLetter[key] << text;
        }
    }
    Repeats repeats;
    for (const auto& [key, owners] : byLetter) {
        if (owners.size() > 1) {
            repeats.push_back("Alt+" + QKeySequence(key).toString().toStdString() + ": " +
                              owners.join(QStringLiteral(" | ")).toStdString());
        }
    }
    return repeats;
}

// The menus of the menu bar and their submenus.
void CollectMenus(const QList<QAction*>& actions, std::vector<QMenu*>& menus) {
    for (QAction* action : actions) {
        if (QMenu* menu = action->menu(); menu != nullptr) {
            menus.push_back(menu);
            CollectMenus(menu->actions(), menus);
        }
    }
}

// Open File and Compare with... take the earlier visit; nothing is saved.
class CEarlierVisitChooser final : public IFileChooser {
  public:
    std::optional<std::string> ChooseOpenFile(QWidget*, const CFileDialogRequest&) override {
        return earlier;
    }
    std::optional<std::string> ChooseSaveFile(QWidget*, const CFileDialogRequest&) override {
        return std::nullopt;
    }
    std::string earlier;
};

class AltLettersTest : public CGuiTest, public ::testing::WithParamInterface<const char*> {
  protected:
    AltLettersTest() {
        if (std::string_view(GetParam()) != kEnglish) {
            SpeakLanguage(GetParam());
        }
        ownChooser = &m_files;
        m_loaded = WriteFile("loaded.bin", TaggedEventFile());
        // An earlier visit with an event the station no longer holds, so
        // Compare with... lists the vanished events.
        m_files.earlier = WriteFile("earlier.bin", TaggedEventFile(0x10, {{9, 0, 0x5001, 0}}));
    }

    std::unique_ptr<CQuellonDlg> Loaded() {
        auto window = Start(m_loaded);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    // Runs each command of the menus in a window of its own, and hands every
    // dialog it opens, modal or beside the window, to `visit` once it is
    // shown; then closes it. Returns the dialogs' names.
    std::set<QString> VisitEveryDialog(const std::function<void(QWidget& dialog)>& visit) {
        std::vector<int> commands;
        {
            const auto probe = Loaded();
            std::vector<QMenu*> menus;
            CollectMenus(probe->findChild<QMenuBar*>()->actions(), menus);
            for (const QMenu* menu : menus) {
                for (const QAction* item : menu->actions()) {
                    if (!item->isSeparator() && item->menu() == nullptr) {
                        commands.push_back(item->objectName().toInt());
                    }
                }
            }
        }
        std::set<QString> seen;
        const auto look = [&](QDialog& dialog) {
            // Qt's own print dialog brings Qt's letters, not ours.
            if (dialog.inherits("QAbstractPrintDialog")) {
                return;
            }
            SCOPED_TRACE(dialog.objectName().toStdString());
            visit(dialog);
            seen.insert(dialog.objectName());
        };
        for (const int id : commands) {
            SCOPED_TRACE(id);
            const auto window = Loaded();
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                    dialog != nullptr && dialog->isVisible()) {
                    look(*dialog);
                    dialog->reject();
                }
            });
            poll.start(10);
            Command(window.get(), id)->trigger();
            poll.stop();
            for (QWidget* top : QApplication::topLevelWidgets()) {
                // Main windows (this one, and any the test keeps) are no dialogs of it.
                if (auto* dialog = qobject_cast<QDialog*>(top);
                    dialog != nullptr && qobject_cast<CQuellonDlg*>(top) == nullptr &&
                    dialog->isVisible()) {
                    // A window of its own (the plant overview) takes the keys
                    // once the user has brought it to the front.
                    dialog->activateWindow();
                    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
                    look(*dialog);
                    dialog->close();
                }
            }
        }
        return seen;
    }

    CEarlierVisitChooser m_files;
    std::string m_loaded;
};

const std::set<QString> kDialogsOfTheMenus = {
    QString::number(ids::open_cpu::kDialog),
    QString::number(ids::settings::kDialog),
    QString::number(ids::about::kDialog),
    QStringLiteral("goToTime"),
    QStringLiteral("watchInterval"),
    QStringLiteral("vanishedEvents"),
    QStringLiteral("watchArchive"),
    QStringLiteral("openArchive"),
    QStringLiteral("plant"),
};

TEST_P(AltLettersTest, NoMenuUnderlinesALetterTwice) {
    const auto window = Loaded();
    // Ten files opened: the recent files' menu full.
    for (int file = 0; file < 10; ++file) {
        window->OpenLocalFile(WriteFile("file" + std::to_string(file) + ".bin", TaggedEventFile()));
    }
    std::vector<QMenu*> menus;
    CollectMenus(window->findChild<QMenuBar*>()->actions(), menus);
    auto* recent = window->findChild<QMenu*>(QString::number(ids::menu::kRecentFiles));
    ASSERT_NE(recent, nullptr);
    Q_EMIT recent->aboutToShow();
    ASSERT_EQ(recent->actions().size(), 10);
    CListCntrlExt* list = window->EventList();
    QMenu* rowMenu = window->RowMenu().Show(list->visualRect(list->model()->index(0, 0)).center());
    ASSERT_NE(rowMenu, nullptr);
    menus.push_back(rowMenu);
    // The six menus of the bar, the recent files, the languages and the rows' menu.
    EXPECT_EQ(menus.size(), 9u);
    for (const QMenu* menu : menus) {
        EXPECT_EQ(RepeatedLetters(LetterTextsOfMenu(*menu)), Repeats{})
            << menu->title().toStdString();
    }
    rowMenu->close();
}

TEST_P(AltLettersTest, NoWindowUnderlinesALetterTwice) {
    const auto window = Loaded();
    // The find bar's toggles are the window's too.
    window->FindBar()->Open();
    EXPECT_EQ(RepeatedLetters(LetterTextsOfWindow(*window)), Repeats{});
    const std::set<QString> seen = VisitEveryDialog([](QWidget& dialog) {
        EXPECT_EQ(RepeatedLetters(LetterTextsOfWindow(dialog)), Repeats{});
    });
    EXPECT_EQ(seen, kDialogsOfTheMenus);
}

TEST_P(AltLettersTest, TheLetterOfAFieldsLabelMovesTheFocusToTheField) {
    int labels = 0;
    VisitEveryDialog([&](QWidget& dialog) {
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            const int key = CMnemonicKeys::MnemonicKey(label->text());
            if (label->buddy() == nullptr || key == 0) {
                continue;
            }
            ++labels;
            QTest::keyClick(&dialog, static_cast<Qt::Key>(key), Qt::AltModifier);
            EXPECT_EQ(QApplication::focusWidget(), label->buddy()) << label->text().toStdString();
        }
        // A frame's title labels the control it frames.
        for (const QGroupBox* frame : dialog.findChildren<QGroupBox*>()) {
            const int key = CMnemonicKeys::MnemonicKey(frame->title());
            if (key == 0) {
                continue;
            }
            ++labels;
            QTest::keyClick(&dialog, static_cast<Qt::Key>(key), Qt::AltModifier);
            const QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            EXPECT_TRUE(frame->geometry().contains(
                focus->mapTo(frame->parentWidget(), focus->rect().center())))
                << frame->title().toStdString();
        }
    });
    // The address and the user name; the two separators and the password;
    // the time to go to; the watch's interval and its archive; the archive
    // to open; the plant overview's filter.
    EXPECT_EQ(labels, 10);
}

TEST_P(AltLettersTest, EveryDialogIsAsWideAsItsCaptionNeeds) {
    const std::set<QString> seen = VisitEveryDialog([](QWidget& dialog) {
        EXPECT_GE(dialog.width(), CaptionWidth(dialog.windowTitle()))
            << dialog.windowTitle().toStdString();
        // The controls of a layout made for a narrower dialog stand within it.
        for (const QWidget* control : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!control->isWindow() && control->isVisible()) {
                EXPECT_TRUE(dialog.rect().contains(control->geometry()))
                    << control->objectName().toStdString();
            }
        }
    });
    EXPECT_EQ(seen, kDialogsOfTheMenus);
}

// The controls whose text must stand whole: buttons, check boxes, radio
// buttons, texts and frames' titles.
std::vector<std::string> CutTexts(const QWidget& parent) {
    std::vector<std::string> cut;
    for (const QWidget* control : parent.findChildren<QWidget*>()) {
        if (!control->isVisibleTo(&parent) || control->window() != parent.window()) {
            continue;
        }
        if (TextWidthNeeded(*control) > control->width()) {
            cut.push_back(control->objectName().toStdString() + " " +
                          std::to_string(TextWidthNeeded(*control)) + " > " +
                          std::to_string(control->width()));
        }
    }
    return cut;
}

TEST_P(AltLettersTest, NoTextIsCutByItsControl) {
    const auto window = Loaded();
    // The controls of the station tool's panel (the rest is laid out by Qt).
    const QWidget* panel = window->findChild<QWidget*>(QStringLiteral("panel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(CutTexts(*panel), std::vector<std::string>{});
    // The progress window of a load.
    window->Progress().Create(window.get());
    ASSERT_NE(window->Progress().Window(), nullptr);
    EXPECT_EQ(CutTexts(*window->Progress().Window()), std::vector<std::string>{});
    window->Progress().Destroy();
    VisitEveryDialog(
        [](QWidget& dialog) { EXPECT_EQ(CutTexts(dialog), std::vector<std::string>{}); });
}

// Asked last, after the translations: every lookup of the program's own
// texts that no translation answered (Qt's own contexts begin with Q; the
// lines of a failure's message are looked up whole, paths and all).
class CMissedTexts final : public QTranslator {
  public:
    QString translate(const char* context, const char* source, const char* = nullptr,
                      int = -1) const override {
        const std::string_view name(context);
        if (!name.starts_with('Q') && name != "CoreMessages") {
            missed.insert(std::string(context) + ": " + source);
        }
        return {};
    }
    mutable std::set<std::string> missed;
};

TEST_P(AltLettersTest, EveryTextTheWindowsAndMenusAskForIsTranslated) {
    if (std::string_view(GetParam()) == kEnglish) {
        GTEST_SKIP() << "English is the texts' own language";
    }
    // Installed before the translations, so asked after them.
    CMissedTexts missed;
    translators.reset();
    QCoreApplication::installTranslator(&missed);
    SpeakLanguage(GetParam());
    {
        const auto window = Loaded();
        window->FindBar()->Open();
        window->EventList()->SelectRow(0);
        std::vector<QMenu*> menus;
        CollectMenus(window->findChild<QMenuBar*>()->actions(), menus);
        for (QMenu* menu : menus) {
            Q_EMIT menu->aboutToShow();
        }
        CListCntrlExt* list = window->EventList();
        QMenu* rowMenu =
            window->RowMenu().Show(list->visualRect(list->model()->index(0, 0)).center());
        ASSERT_NE(rowMenu, nullptr);
        rowMenu->close();
        window->Progress().Create(window.get());
        window->Progress().Destroy();
    }
    VisitEveryDialog([](QWidget&) {});
    QCoreApplication::removeTranslator(&missed);
    EXPECT_EQ(missed.missed, std::set<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Languages, AltLettersTest, ::testing::Values(kEnglish, kGerman),
                         [](const ::testing::TestParamInfo<const char*>& language) {
                             return std::string(language.param);
                         });

}  // namespace
