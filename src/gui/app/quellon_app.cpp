#include "gui/app/quellon_app.h"

#include <QDialog>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/config/ini_file.h"
#include "core/config/path.h"
#include "core/session/desktop_settings.h"
#include "core/session/file_layout.h"
#include "core/text/cp1252.h"
#include "core/text/program_version.h"
#include "gui/app/desktop_options.h"
#include "gui/app/quellon_dlg.h"
#include "gui/kit/program_icon.h"
#include "gui/kit/program_language.h"
#include "gui/kit/qt_text.h"
#include "gui/view/list_cntrl_ext.h"

namespace {

// The messages of a start without a user: on standard error, so nothing waits
// for a click.
class CStandardErrorSink final : public IMessageSink {
  public:
    void ShowMessage(QWidget*, const CStatus& failure) override {
        std::fprintf(stderr, "quellon: %s\n", Cp1252ToUtf8(failure.Message().text).c_str());
        if (!failure.Diagnosis().empty()) {
            std::fprintf(stderr, "quellon: %s\n", Cp1252ToUtf8(failure.Diagnosis()).c_str());
        }
        ++shown;
    }
    int shown = 0;
};

}  // namespace

CQuellonApp::CQuellonApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QString::fromStdString(CPath::GetApplicationName()));
    setApplicationVersion(QString::fromLatin1(kProjectVersion));
    // The desktop entry the window belongs to (its icon and name in a
    // Wayland shell's task list).
    setDesktopFileName(QStringLiteral("quellon"));
    // Every window of the program, and the taskbar's entry for it.
    setWindowIcon(ProgramIcon());
}

std::unique_ptr<CLanguageTranslators> StartLanguage(const CFileLayout& layout) {
    return std::make_unique<CLanguageTranslators>(
        LoadDesktopSettings(CIniFile::At(layout.SettingsFile())).language, layout.Translations());
}

std::string CQuellonApp::CommandLineText(const QStringList& arguments) {
    return PathFromQString(arguments.mid(1).join(u' '));
}

void CQuellonApp::RunUntilEnded(QDialog& window) {
    QEventLoop loop;
    QObject::connect(&window, &QDialog::finished, &loop, &QEventLoop::quit);
    window.show();
    loop.exec();
    // Should anything else end the loop (the application told to exit), the
    // window ends as the user would end it, so its settings are saved.
    if (window.isVisible()) {
        window.reject();
    }
}

bool CQuellonApp::InitInstance() {
    CQuellonDlgSetup setup;
    // The portable settings file carries the program's own name.
    setup.layout =
        CFileLayout::Decide(ProcessLayoutInputs(CPath::GetFileName(CIniFile().GetPath())));
    std::vector<std::string> words;
    for (const QString& argument : arguments()) {
        words.push_back(PathFromQString(argument));
    }
    if (const std::optional<std::string> plant = PlantArgument(words)) {
        setup.plant = *plant;
    } else {
        setup.commandLine = CommandLineText(arguments());
    }
    // The language the user chose in Options (English unless one was), set
    // before the window is made: its widgets take their texts as they are made.
    const std::unique_ptr<CLanguageTranslators> language = StartLanguage(setup.layout);
    setup.language = language->Language();
    const bool quitAfterLoad = !qEnvironmentVariableIsEmpty(kQuitAfterLoadVariable);
    CStandardErrorSink standardError;
    if (quitAfterLoad) {
        setup.messageSink = &standardError;
    }
    CQuellonDlg dialog(std::move(setup));
    if (quitAfterLoad) {
        // The command line's file is loaded while the window is made; once
        // the window is up it ends as Exit ends it.
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.reject(); });
    }
    RunUntilEnded(dialog);
    if (quitAfterLoad) {
        const size_t rows = dialog.EventList()->Rows().RowCount();
        const std::string listed = "quellon: " + std::to_string(rows) + " rows listed\n";
        std::fputs(listed.c_str(), stdout);
        std::fflush(stdout);
        m_exitStatus = rows > 0 && standardError.shown == 0 ? 0 : 1;
    }
    return false;
}
