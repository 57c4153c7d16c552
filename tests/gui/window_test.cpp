// The main window as the window manager sees it, and the sizes the program's
// message boxes and file dialogs open with.
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QMessageBox>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
#include <filesystem>

#include "gui/app/quellon_app.h"
#include "gui/kit/program_icon.h"
#include "gui/kit/ui_seams.h"
#include "gui_test_support.h"

namespace {

class WindowTest : public CGuiTest {};

TEST_F(WindowTest, TheMainWindowIsAWindowOfItsOwnWithTheProgramIcon) {
    const auto window = Start();
    const QPoint unplaced = window->pos();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The window manager places it, as any window of its own (a dialog would
    // centre itself on a guess of its frame).
    EXPECT_EQ(window->pos(), unplaced);
    // A normal window: no dialog tied to another window, not modal, so the
    // window manager gives it a taskbar entry.
    EXPECT_EQ(window->windowType(), Qt::Window);
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->parentWidget(), nullptr);
    ASSERT_NE(window->windowHandle(), nullptr);
    EXPECT_EQ(window->windowHandle()->transientParent(), nullptr);
    EXPECT_EQ(window->windowHandle()->type(), Qt::Window);
    EXPECT_EQ(window->windowModality(), Qt::NonModal);
    EXPECT_FALSE(window->isModal());
    // Title, system menu, minimise and close box; no maximise box.
    const Qt::WindowFlags flags = window->windowFlags();
    for (const Qt::WindowType hint : {Qt::WindowTitleHint, Qt::WindowSystemMenuHint,
                                      Qt::WindowMinimizeButtonHint, Qt::WindowCloseButtonHint}) {
        EXPECT_TRUE(flags.testFlag(hint)) << hint;
    }
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(window->windowIcon().cacheKey(), ProgramIcon().cacheKey());
    EXPECT_EQ(window->windowHandle()->icon().cacheKey(), ProgramIcon().cacheKey());
}

TEST_F(WindowTest, TheIconIsTheDrawingTheDesktopShowsAtEverySize) {
    // The PNGs the package installs for the icon theme are the images the
    // window shows (compared premultiplied: a transparent pixel has no colour).
    const QIcon icon = ProgramIcon();
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
        const QImage shown = icon.pixmap(QSize(size, size))
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage installed =
            QImage(QString::fromStdString(std::string(QUELLON_PACKAGING_DIR) + "/icons/hicolor/" +
                                          std::to_string(size) + "x" + std::to_string(size) +
                                          "/apps/quellon.png"))
                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_FALSE(installed.isNull()) << size;
        EXPECT_EQ(shown, installed) << size;
    }
}

TEST_F(WindowTest, TheProgramRunsUntilTheWindowEndsByAnyWay) {
    struct CWay {
        const char* name;
        std::function<void(CQuellonDlg&)> end;
    };
    const CWay ways[] = {
        {"Exit button",
         [](CQuellonDlg& w) { Click(Control<QAbstractButton>(&w, ids::main::kExit)); }},
        {"File Exit", [](CQuellonDlg& w) { Command(&w, ids::menu::kExit)->trigger(); }},
        {"close box", [](CQuellonDlg& w) { w.close(); }},
        {"Escape", [](CQuellonDlg& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
        {"the application exits", [](CQuellonDlg&) { QCoreApplication::exit(0); }},
    };
    for (const CWay& way : ways) {
        SCOPED_TRACE(way.name);
        std::filesystem::remove(SettingsPath());
        const auto window = Start(WriteFile("tagged.bin", TaggedEventFile()));
        bool wasShown = false;
        bool wasModal = true;
        QTimer::singleShot(0, window.get(), [&] {
            wasShown = window->isVisible();
            wasModal = QApplication::activeModalWidget() != nullptr;
            way.end(*window);
        });
        CQuellonApp::RunUntilEnded(*window);
        EXPECT_TRUE(wasShown);
        EXPECT_FALSE(wasModal);
        EXPECT_FALSE(window->isVisible());
        EXPECT_TRUE(std::filesystem::exists(SettingsPath()));
    }
    EXPECT_TRUE(messages.messages.empty());
    // Told to exit, every event loop after returns at once; the application's
    // own loop, once run, lets the later tests' dialogs run again.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

TEST_F(WindowTest, AMessageBoxIsWideEnoughForItsCaption) {
    const QString caption = QStringLiteral("7316 - RZ5 Ethernet CPU - Error");
    // The caption's text alone in a title bar's font; the box is wider still.
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const int captionText = QFontMetrics(titleFont).horizontalAdvance(caption);
    EXPECT_GE(CaptionWidth(caption), captionText + 100);

    // The message stands as it is; a diagnosis is the box's details.
    const struct {
        const char* text;
        const char* diagnosis;
    } cases[] = {
        {"Error reading diag file.", ""},
        {"No data found in event file:\n/a/b", ""},
        {"Error writing file:\n/a/b.csv", "No space left on device"},
    };
    for (const auto& c : cases) {
        int width = 0;
        QString shownCaption, shownText, details;
        CQtMessageSink sink;
        const CStatus failure =
            CStatus::Fail(EStatusKind::kWriteFailed, c.text).WithDiagnosis(c.diagnosis);
        const bool shown = WithModalDialog([&] { sink.ShowMessage(nullptr, failure); },
                                           [&](QWidget& box) {
                                               ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
                                               auto& message = dynamic_cast<QMessageBox&>(box);
                                               width = box.width();
                                               shownCaption = box.windowTitle();
                                               shownText = message.text();
                                               details = message.detailedText();
                                           });
        ASSERT_TRUE(shown) << c.text;
        EXPECT_EQ(shownCaption, caption);
        EXPECT_EQ(shownText, QString::fromLatin1(c.text));
        EXPECT_EQ(details, QString::fromLatin1(c.diagnosis));
        EXPECT_GE(width, CaptionWidth(caption)) << c.text;
    }
}

TEST_F(WindowTest, FileDialogsOpenWideEnoughForTheDateColumn) {
    // Qt's file dialog keeps its state in the user's configuration: here in
    // the test's own folder, so no state of an earlier run counts.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(Path("config")));
    const auto window = Start();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    WriteFile("history.bin", TaggedEventFile());
    CQtFileChooser qtChooser;
    const CFileDialogRequest request{"Quellon (*.bin)|*.bin|All Files (*.*)|*.*||", ".bin",
                                     Path("history.bin")};
    const std::function<void()> dialogs[] = {
        [&] { qtChooser.ChooseOpenFile(window.get(), request); },
        [&] { qtChooser.ChooseSaveFile(window.get(), request); },
    };
    for (const auto& open : dialogs) {
        const bool shown = WithModalDialog(open, [&](QWidget& dialog) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            QApplication::processEvents();
            EXPECT_GE(dialog.width(), FileDialogSize(window.get()).width());
            auto* files = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
            ASSERT_NE(files, nullptr);
            ASSERT_TRUE(files->isVisible());
            const QHeaderView* header = files->header();
            // Name, size, type and date modified, each whole in view.
            ASSERT_GE(header->count(), 4);
            for (int section = 0; section < 4; ++section) {
                EXPECT_FALSE(header->isSectionHidden(section)) << section;
                EXPECT_GE(header->sectionViewportPosition(section), 0) << section;
                EXPECT_LE(header->sectionViewportPosition(section) + header->sectionSize(section),
                          files->viewport()->width())
                    << section;
            }
            // And the file's name and date whole in their columns.
            const QAbstractItemModel* model = files->model();
            QModelIndex name;
            ASSERT_TRUE(QTest::qWaitFor([&] {
                for (int row = 0; row < model->rowCount(files->rootIndex()); ++row) {
                    const QModelIndex index = model->index(row, 0, files->rootIndex());
                    if (index.data().toString() == QStringLiteral("history.bin")) {
                        name = index;
                    }
                }
                return name.isValid();
            }));
            const QString date = name.siblingAtColumn(3).data().toString();
            ASSERT_FALSE(date.isEmpty());
            const int margins =
                2 * (files->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, files) + 1);
            EXPECT_LE(files->fontMetrics().horizontalAdvance(date) + margins,
                      header->sectionSize(3))
                << date.toStdString();
            EXPECT_LE(files->fontMetrics().horizontalAdvance(name.data().toString()) + margins,
                      header->sectionSize(0));
        });
        EXPECT_TRUE(shown);
    }
}

}  // namespace
