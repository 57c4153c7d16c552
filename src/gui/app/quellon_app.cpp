#include "gui/app/quellon_app.h"

#include <QDialog>
#include <QEventLoop>

#include "core/config/ini_file.h"
#include "core/config/path.h"
#include "core/text/program_version.h"
#include "gui/app/quellon_dlg.h"
#include "gui/kit/program_icon.h"
#include "gui/kit/qt_text.h"

CQuellonApp::CQuellonApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QString::fromStdString(CPath::GetApplicationName()));
    setApplicationVersion(QString::fromLatin1(kProjectVersion));
    // Every window of the program, and the taskbar's entry for it.
    setWindowIcon(ProgramIcon());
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
    setup.programDirectory = CPath::GetModuleDirectory();
    setup.settingsPath = CIniFile().GetPath();
    setup.commandLine = CommandLineText(arguments());
    CQuellonDlg dialog(std::move(setup));
    RunUntilEnded(dialog);
    return false;
}
