// quellon-screenshot: the desktop program's main window in a given state,
// photographed for the documentation. Opens the event file as the program
// does, shows the timeline, the find bar with a search and the details of a
// row, in the light palette of the style or a dark one, and writes the window
// with its frame (as the window manager draws it) to a PNG file. Runs on a
// display (Xvfb with a window manager for the frame); the settings live in a
// temporary folder of its own.
//
// With --report-pdf it writes File -> Save Report as PDF... of that window
// instead (the README's picture of the printout). With --language the
// window speaks that language (its translation from the catalogue's
// directory, the program directory of a build); with --dialog it runs that
// menu command and photographs the dialog it opens instead of the window.
//
// With --browse DB (in place of EVENTFILE) the window lists the archive's
// stations as File -> Open Archive... does, and marks a few of its events
// as a user would: bookmarks on either side of the first gap, an Error or
// Fatal event acknowledged, a note on another (the window WxH of --size).
//
// With --plant it photographs the plant overview instead: quellon --plant
// NAME with the archive DB, the plant watched every SECONDS, the window
// WxH, taken once WAIT seconds have passed (docs/take_plant_screenshots.sh).
//
// Usage: quellon-screenshot --catalog DIR [--dark] [--find TEXT] [--row N]
//                           [--range-from T --range-to T] [--language CODE]
//                           [--dialog COMMAND]
//                           (--out PNG | --report-pdf PDF) EVENTFILE
//        quellon-screenshot --catalog DIR [--dark] --browse DB --size WxH --out PNG
//        quellon-screenshot --catalog DIR [--dark] --plant NAME --archive DB
//                           --interval SECONDS --size WxH --wait SECONDS --out PNG
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPalette>
#include <QScreen>
#include <QStyleFactory>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <string>

#include "core/events/event_annotation.h"
#include "core/events/station_time.h"
#include "gui/app/annotations_feature.h"
#include "gui/app/archive_browser.h"
#include "gui/app/main_window_template.h"
#include "gui/app/quellon_dlg.h"
#include "gui/kit/program_language.h"
#include "gui/kit/qt_text.h"
#include "gui/view/find_bar.h"
#include "gui/view/list_cntrl_ext.h"
#include "gui/view/plant_window.h"

namespace {

QPalette DarkPalette() {
    QPalette dark;
    const QColor window(0x2B, 0x2B, 0x2E);
    const QColor base(0x1E, 0x1E, 0x20);
    const QColor text(0xE6, 0xE6, 0xE6);
    dark.setColor(QPalette::Window, window);
    dark.setColor(QPalette::WindowText, text);
    dark.setColor(QPalette::Base, base);
    dark.setColor(QPalette::AlternateBase, window);
    dark.setColor(QPalette::ToolTipBase, window);
    dark.setColor(QPalette::ToolTipText, text);
    dark.setColor(QPalette::PlaceholderText, QColor(0x90, 0x90, 0x90));
    dark.setColor(QPalette::Text, text);
    dark.setColor(QPalette::Button, window);
    dark.setColor(QPalette::ButtonText, text);
    dark.setColor(QPalette::BrightText, Qt::white);
    dark.setColor(QPalette::Highlight, QColor(0x3D, 0x7E, 0xC6));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::Mid, QColor(0x55, 0x55, 0x58));
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    return dark;
}

// Answers the save dialog with one path.
class CFixedChooser final : public IFileChooser {
  public:
    explicit CFixedChooser(std::string path) : m_path(std::move(path)) {}
    std::optional<std::string> ChooseOpenFile(QWidget*, const CFileDialogRequest&) override {
        return std::nullopt;
    }
    std::optional<std::string> ChooseSaveFile(QWidget*, const CFileDialogRequest&) override {
        return m_path;
    }

  private:
    std::string m_path;
};

std::optional<int64_t> Micros(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    const std::optional<CTimeBound> bound = ParseTimeBound(utf8.toStdString(), EBoundSide::kFrom);
    return bound ? std::optional<int64_t>(MicrosecondsOf(bound->at)) : std::nullopt;
}

void Settle(int milliseconds) {
    QEventLoop settle;
    QTimer::singleShot(milliseconds, &settle, &QEventLoop::quit);
    settle.exec();
}

// The window's frame as large as asked: the window manager's border and
// title come off the window's own size.
void ResizeFrame(QWidget& window, const QString& size) {
    const QStringList sides = size.split(QLatin1Char('x'));
    Settle(500);
    const QSize border = window.frameGeometry().size() - window.size();
    window.resize(sides.value(0).toInt() - border.width(),
                  sides.value(1).toInt() - border.height());
    window.move(0, 0);
    window.raise();
}

// The archive's stations listed, and a few of their events marked through
// the window's own commands; the noted event selected at the end.
void BrowseAndMark(CQuellonDlg& window, const std::string& archive) {
    window.ArchiveBrowser().Read(archive, {});
    while (window.ArchiveBrowser().IsReading()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    QCoreApplication::processEvents();
    const CEventList& rows = window.EventList()->Rows();
    const auto command = [&window](int id) {
        window.findChild<QAction*>(QString::number(id))->trigger();
        while (window.Annotations().IsWriting()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    };
    const size_t gap = window.EventList()->GapLines().empty()
                           ? rows.RowCount() / 2
                           : window.EventList()->GapLines().front().row;
    for (const size_t row : {gap > 2 ? gap - 2 : 0, gap + 1}) {
        window.EventList()->SelectRow(std::min(row, rows.RowCount() - 1));
        command(kCmdToggleBookmark);
    }
    size_t acknowledged = 0;
    // Beside the gap, so that the picture shows them.
    for (size_t row = gap > 12 ? gap - 12 : 0; row < rows.RowCount() && acknowledged < 2; ++row) {
        if (IsAcknowledgeable(static_cast<int>(rows.RecordAt(row).PriorityCode()))) {
            window.EventList()->SelectRow(row);
            command(kCmdAcknowledge);
            ++acknowledged;
        }
    }
    const size_t noted = gap > 4 ? gap - 4 : 0;
    window.EventList()->SelectRow(noted);
    QLineEdit* note = window.Annotations().NoteEdit();
    note->setText(QStringLiteral("Module 04 replaced at this stop; parameters checked (K. Weber)"));
    Q_EMIT note->editingFinished();
    while (window.Annotations().IsWriting()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    window.EventList()->SelectRow(noted);
}

// The plant overview of quellon --plant NAME, watching, photographed.
int PhotographPlant(const QString& catalog, const QString& plant, const QString& archive,
                    int seconds, const QString& size, int waitSeconds, bool dark,
                    const QString& out) {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    if (dark) {
        QApplication::setPalette(DarkPalette());
    }
    QTemporaryDir settings;
    QFile ini(settings.filePath(QString::fromLatin1(kSettingsFileName)));
    if (ini.open(QIODevice::WriteOnly)) {
        ini.write(QStringLiteral("[Desktop]\nPlantArchive=%1\nPlantInterval=%2\n")
                      .arg(archive)
                      .arg(seconds)
                      .toUtf8());
        ini.close();
    }
    CLayoutInputs inputs;
    inputs.programDirectory = settings.path().toStdString();
    inputs.catalogDirectory = PathFromQString(catalog);
    CQuellonDlgSetup setup;
    setup.layout = CFileLayout::Decide(inputs);
    setup.plant = PathFromQString(plant);
    CQuellonDlg window(std::move(setup));
    window.show();
    CPlantWindow* overview = window.Plant().Window();
    if (overview == nullptr) {
        return 1;
    }
    ResizeFrame(*overview, size);
    overview->WatchToggle()->setChecked(true);
    int status = 1;
    QTimer::singleShot(waitSeconds * 1000, &window, [&] {
        overview->Table()->setFocus();
        const QRect frame = overview->frameGeometry();
        const QPixmap shot =
            overview->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
        status = shot.save(out) ? 0 : 1;
        window.reject();
    });
    window.exec();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QStringList arguments = QApplication::arguments();
    const auto option = [&arguments](const QString& name) -> std::optional<QString> {
        const qsizetype at = arguments.indexOf(name);
        if (at < 0 || at + 1 >= arguments.size()) {
            return std::nullopt;
        }
        QString value = arguments.at(at + 1);
        arguments.remove(at, 2);
        return value;
    };
    const std::optional<QString> catalog = option(QStringLiteral("--catalog"));
    const std::optional<QString> out = option(QStringLiteral("--out"));
    const std::optional<QString> find = option(QStringLiteral("--find"));
    const int row = option(QStringLiteral("--row")).value_or(QStringLiteral("0")).toInt();
    const std::optional<QString> from = option(QStringLiteral("--range-from"));
    const std::optional<QString> to = option(QStringLiteral("--range-to"));
    const std::optional<QString> reportPdf = option(QStringLiteral("--report-pdf"));
    const std::optional<QString> language = option(QStringLiteral("--language"));
    const std::optional<QString> dialog = option(QStringLiteral("--dialog"));
    const bool dark = arguments.removeAll(QStringLiteral("--dark")) > 0;
    const std::optional<QString> plant = option(QStringLiteral("--plant"));
    if (plant && catalog && out) {
        return PhotographPlant(
            *catalog, *plant, option(QStringLiteral("--archive")).value_or(QString()),
            option(QStringLiteral("--interval")).value_or(QStringLiteral("5")).toInt(),
            option(QStringLiteral("--size")).value_or(QStringLiteral("1600x1000")),
            option(QStringLiteral("--wait")).value_or(QStringLiteral("20")).toInt(), dark, *out);
    }
    const std::optional<QString> browse = option(QStringLiteral("--browse"));
    const std::optional<QString> windowSize = option(QStringLiteral("--size"));
    if (!catalog || (!out && !reportPdf) || arguments.size() != (browse ? 1 : 2)) {
        std::fputs(
            "usage: quellon-screenshot --catalog DIR [--dark] [--find TEXT] [--row N] "
            "[--range-from T --range-to T] [--language CODE] [--dialog COMMAND] "
            "(--out PNG | --report-pdf PDF) EVENTFILE | --browse DB --size WxH --out PNG\n",
            stderr);
        return 2;
    }
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    if (dark) {
        QApplication::setPalette(DarkPalette());
    }

    QTemporaryDir settings;
    CLayoutInputs inputs;
    inputs.programDirectory = settings.path().toStdString();
    inputs.catalogDirectory = PathFromQString(*catalog);
    const CLanguageTranslators translators(language.value_or(QString()).toStdString(),
                                           CSearchPath(PathFromQString(*catalog)));
    CQuellonDlgSetup setup;
    setup.language = translators.Language();
    setup.layout = CFileLayout::Decide(inputs);
    if (!browse) {
        setup.commandLine = PathFromQString(arguments.at(1));
    }
    CFixedChooser chooser(reportPdf ? PathFromQString(*reportPdf) : std::string());
    setup.fileChooser = &chooser;
    CQuellonDlg window(std::move(setup));
    window.show();
    if (windowSize) {
        ResizeFrame(window, *windowSize);
    }
    if (browse) {
        window.findChild<QAction*>(QStringLiteral("40107"))->setChecked(true);
        BrowseAndMark(window, PathFromQString(*browse));
    }
    if (from && to && Micros(*from) && Micros(*to)) {
        window.TimelineController().SetRange(CTimeRange{*Micros(*from), *Micros(*to)});
    }
    if (!browse) {
        window.EventList()->SelectRow(static_cast<size_t>(row));
    }
    // The details of the chosen row; then the search, which goes to its first match.
    window.findChild<QAction*>(QStringLiteral("40107"))->setChecked(true);
    if (find) {
        window.FindBar()->Open();
        window.FindBar()->Field()->setText(*find);
    }
    if (reportPdf) {
        window.findChild<QAction*>(QString::number(kCmdSaveReportPdf))->trigger();
        return QFileInfo::exists(*reportPdf) ? 0 : 1;
    }
    int status = 1;
    if (dialog) {
        // The dialog the command opens, modal or beside the window, once it is up.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* shown = qobject_cast<QDialog*>(top);
                if (shown == nullptr || shown == &window || !shown->isVisible()) {
                    continue;
                }
                poll.stop();
                QTimer::singleShot(2500, shown, [&, shown] {
                    const QRect frame = shown->frameGeometry();
                    status =
                        shown->screen()
                                ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                                .save(*out)
                            ? 0
                            : 1;
                    shown->reject();
                    window.reject();
                });
                return;
            }
        });
        QTimer::singleShot(1500, &window, [&] {
            poll.start(50);
            if (QAction* command = window.findChild<QAction*>(*dialog)) {
                command->trigger();
            }
        });
        window.exec();
        return status;
    }
    QTimer::singleShot(2500, &window, [&] {
        window.EventList()->setFocus();
        const QRect frame = window.frameGeometry();
        const QPixmap shot =
            window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
        status = shot.save(*out) ? 0 : 1;
        window.reject();
    });
    window.exec();
    return status;
}
