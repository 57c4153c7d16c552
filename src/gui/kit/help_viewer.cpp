#include "gui/kit/help_viewer.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "core/config/path.h"
#include "gui/kit/program_icon.h"
#include "gui/kit/qt_text.h"

namespace {

constexpr const char* kGuideTitle =
    QT_TRANSLATE_NOOP("CDesktopHelpViewer", "7316 - RZ5 Ethernet CPU - Help");

QDialog* CreateGuideWindow(QWidget* parent, const std::string& guidePath) {
    auto* window = new QDialog(parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QCoreApplication::translate("CDesktopHelpViewer", kGuideTitle));
    window->setWindowIcon(ProgramIcon());
    window->setWindowFlags(window->windowFlags() | Qt::WindowMinMaxButtonsHint);
    auto* browser = new QTextBrowser(window);
    browser->setOpenExternalLinks(true);
    browser->setSource(QUrl::fromLocalFile(PathToQString(guidePath)));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser);
    window->resize(640, 560);
    return window;
}

}  // namespace

std::string UserGuidePath(const CSearchPath& help, const std::string& language) {
    if (!language.empty()) {
        const std::string translated =
            CPath::Append(CPath::Append(kUserGuideDirectory, language), kUserGuidePage);
        if (help.Holds(translated)) {
            return help.Find(translated);
        }
    }
    const std::string page = CPath::Append(kUserGuideDirectory, kUserGuidePage);
    return help.Holds(page) ? help.Find(page) : std::string();
}

void CDesktopHelpViewer::ShowHelp(QWidget* parent, const CSearchPath& help) {
    if (help.Holds(kHelpFileName) &&
        QDesktopServices::openUrl(QUrl::fromLocalFile(PathToQString(help.Find(kHelpFileName))))) {
        return;
    }
    const std::string guide = UserGuidePath(help, m_language);
    if (guide.empty()) {
        return;  // no help installed: as when the help viewer cannot be loaded
    }
    if (m_guideWindow.isNull()) {
        m_guideWindow = CreateGuideWindow(parent, guide);
    }
    m_guideWindow->show();
    m_guideWindow->raise();
    m_guideWindow->activateWindow();
}
