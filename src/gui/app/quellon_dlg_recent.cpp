// File -> Recent Files: the last ten event files opened from disk, newest
// first; a file that is no longer there is shown greyed out.
#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include "core/config/path.h"
#include "gui/app/quellon_dlg.h"
#include "gui/kit/qt_text.h"

void CQuellonDlg::RememberOpenedFile(const std::string& path) {
    // A path the settings file could not give back as it is stays out of the
    // list; the file itself opens as any other.
    RememberRecentFile(m_desktop, path);
}

void CQuellonDlg::FillRecentMenu() {
    m_recentMenu->clear();
    if (m_desktop.recentFiles.empty()) {
        QAction* none = m_recentMenu->addAction(QStringLiteral("(none)"));
        none->setEnabled(false);
        return;
    }
    int number = 1;
    for (const std::string& path : m_desktop.recentFiles) {
        const QString shown = PathToQString(path);
        // "&1" to "&9", then "1&0": each item has a key of its own.
        const QString key = number < 10 ? QStringLiteral("&%1").arg(number) : QStringLiteral("1&0");
        QAction* action = m_recentMenu->addAction(
            key + u' ' + QString(shown).replace(u'&', QStringLiteral("&&")));
        action->setObjectName(QStringLiteral("recent%1").arg(number));
        action->setToolTip(shown);
        action->setEnabled(CPath::FileExists(path) && !QFileInfo(shown).isDir());
        connect(action, &QAction::triggered, this, [this, path] { OpenLocalFile(path); });
        ++number;
    }
}
