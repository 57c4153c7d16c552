#include "gui/app/recent_files.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include "core/archive/archive_open.h"
#include "core/config/path.h"
#include "gui/kit/qt_text.h"

CRecentFiles::CRecentFiles(QMenu* menu, std::function<void(const std::string& path)> open)
    : m_menu(menu), m_open(std::move(open)) {
    connect(m_menu, &QMenu::aboutToShow, this, &CRecentFiles::FillMenu);
}

void CRecentFiles::LoadSettings(const CDesktopSettings& settings) {
    m_files = settings.recentFiles;
}

void CRecentFiles::SaveSettings(CDesktopSettings& settings) const {
    settings.recentFiles = m_files;
}

void CRecentFiles::Remember(const std::string& path) {
    // As the settings file keeps them: each once, the ten newest.
    CDesktopSettings kept;
    kept.recentFiles = std::move(m_files);
    RememberRecentFile(kept, path);
    m_files = std::move(kept.recentFiles);
}

void CRecentFiles::FillMenu() {
    m_menu->clear();
    if (Files().empty()) {
        QAction* none = m_menu->addAction(tr("(none)"));
        none->setEnabled(false);
        return;
    }
    int number = 1;
    for (const std::string& path : Files()) {
        const QString shown = PathToQString(path);
        // "&1" to "&9", then "1&0": each item has a key of its own.
        const QString key = number < 10 ? QStringLiteral("&%1").arg(number) : QStringLiteral("1&0");
        QAction* action =
            m_menu->addAction(key + u' ' + QString(shown).replace(u'&', QStringLiteral("&&")));
        action->setObjectName(QStringLiteral("recent%1").arg(number));
        action->setToolTip(shown);
        // An archive's PostgreSQL address is no file: it is tried when chosen.
        action->setEnabled(NamesPostgresArchive(path) ||
                           (CPath::FileExists(path) && !QFileInfo(shown).isDir()));
        connect(action, &QAction::triggered, this, [this, path] { m_open(path); });
        ++number;
    }
}
