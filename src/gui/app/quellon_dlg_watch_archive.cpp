// CQuellonDlg: the archive the watch adds every good fetch to (Options →
// Watch Archive...), kept as WatchArchive in the desktop program's section.
#include <QInputDialog>
#include <QLabel>

#include "core/archive/archive_open.h"
#include "gui/app/quellon_dlg.h"
#include "gui/kit/qt_text.h"
#include "gui/view/event_status_bar.h"

namespace {

constexpr const char* kArchiveCaption = "7316 - RZ5 Ethernet CPU - Watch Archive";

}  // namespace

void CQuellonDlg::OnWatchArchive() {
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("watchArchive"));
    dialog.setWindowTitle(QString::fromLatin1(kArchiveCaption));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(QStringLiteral(
        "&Add every fetch of the watch to this archive: an SQLite file (made when missing)\n"
        "or a postgresql:// address, its password in PGPASSWORD or ~/.pgpass.\n"
        "Empty: the watch archives nothing."));
    dialog.setTextValue(QString::fromStdString(m_desktop.watchArchive));
    // Qt's dialog takes its width from its text and field alone.
    WidenForCaption(dialog, dialog.findChild<QLabel*>());
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const std::string name = dialog.textValue().trimmed().toStdString();
    if (!name.empty()) {
        if (const CStatus usable = CheckArchiveName(name); !usable) {
            ShowMessage(usable);
            return;
        }
    }
    if (!ChooseWatchArchive(m_desktop, name)) {
        ShowMessage(CStatus::Fail(EStatusKind::kWriteFailed,
                                  "The settings file cannot keep this name of an archive."));
        return;
    }
    m_watchArchive.Choose(name);
}

void CQuellonDlg::ArchiveWatchFetch(const CFetchOutcome& fetch) {
    std::string gap;
    const CStatus archived = m_watchArchive.Add(fetch.buffer, m_history.source.cpuAddress,
                                                fetch.remotePath, fetch.loadTime, gap);
    if (archived && gap.empty()) {
        return;
    }
    QLabel* label = m_statusBar->WatchLabel();
    const QString told = archived ? QStringLiteral(", events may be missing before them")
                                  : QStringLiteral(", not archived");
    m_statusBar->ShowWatch(label->text() + told,
                           ToQString(archived ? "Archive: " + gap : archived.Message().text));
}
