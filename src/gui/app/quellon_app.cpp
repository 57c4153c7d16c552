#include "app/quellon_app.h"

#include "app/qt_text.h"
#include "app/quellon_dlg.h"
#include "config/ini_file.h"
#include "config/path.h"

CQuellonApp::CQuellonApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QString::fromStdString(CPath::GetApplicationName()));
    setApplicationVersion(QStringLiteral("4.0.0.12"));
}

std::string CQuellonApp::CommandLineText(const QStringList& arguments) {
    return PathFromQString(arguments.mid(1).join(u' '));
}

bool CQuellonApp::InitInstance() {
    CQuellonDlgSetup setup;
    setup.programDirectory = CPath::GetModuleDirectory();
    setup.settingsPath = CIniFile().GetPath();
    setup.commandLine = CommandLineText(arguments());
    CQuellonDlg dialog(std::move(setup));
    dialog.exec();
    return false;
}
