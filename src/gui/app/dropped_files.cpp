#include "gui/app/dropped_files.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <chrono>

#include "gui/kit/qt_text.h"

namespace {

// How often a file dropped during a load looks whether the load has ended.
constexpr std::chrono::milliseconds kBusyRetry{50};

bool IsLocalFileDrop(const QMimeData& dropped) {
    return dropped.hasUrls() && !dropped.urls().isEmpty() &&
           dropped.urls().constFirst().isLocalFile();
}

}  // namespace

CDroppedFiles::CDroppedFiles(QWidget* window, std::function<bool()> loadRuns,
                             std::function<void(const std::string& path)> open)
    : m_window(window), m_loadRuns(std::move(loadRuns)), m_open(std::move(open)) {
    m_window->setAcceptDrops(true);
    m_window->installEventFilter(this);
}

bool CDroppedFiles::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_window) {
        return CWindowFeature::eventFilter(watched, event);
    }
    if (event->type() == QEvent::DragEnter) {
        auto* enter = static_cast<QDragEnterEvent*>(event);
        if (IsLocalFileDrop(*enter->mimeData())) {
            enter->acceptProposedAction();
        }
        return true;
    }
    if (event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        if (IsLocalFileDrop(*drop->mimeData())) {
            drop->acceptProposedAction();
            // The program that dragged the file waits until the drop has
            // ended: the load, and any message it shows, comes after.
            const std::string path =
                PathFromQString(drop->mimeData()->urls().constFirst().toLocalFile());
            QTimer::singleShot(0, this, [this, path] { Open(path); });
        }
        return true;
    }
    return CWindowFeature::eventFilter(watched, event);
}

void CDroppedFiles::Open(const std::string& path) {
    if (m_loadRuns()) {
        // Dropped while a load runs: it is opened once that load has ended.
        QTimer::singleShot(kBusyRetry, this, [this, path] { Open(path); });
        return;
    }
    m_open(path);
}
