#include "gui/device/dlg_progress.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QWindow>
#include <algorithm>
#include <array>
#include <limits>

#include "gui/kit/core_texts.h"
#include "gui/kit/dialog_template.h"
#include "gui/kit/qt_text.h"

namespace {

constexpr int kAccessId = 1047;
constexpr int kDbSizeId = 1050;
constexpr int kRecordsId = 1051;
constexpr int kBarId = 1049;
constexpr const char* kNoValue = "--";
// RGB(0, 160, 16)
const QColor kBarColour(0, 160, 16);
// How long a new window may take to appear before the load goes on anyway.
constexpr qint64 kExposeWaitMs = 500;
// The bar repaints at most this often (a screen's frame).
constexpr qint64 kRepaintIntervalMs = 16;

using K = EControlKind;
constexpr auto kProgressControls = std::to_array<CDialogControl>({
    {kNoId, K::kStatic, QT_TRANSLATE_NOOP("CDlgProgress", "Access data"), 6, 6, 40, 8},
    {kAccessId, K::kStatic, kNoValue, 54, 6, 186, 8, kStyleUntranslated},
    {kNoId, K::kStatic, QT_TRANSLATE_NOOP("CDlgProgress", "Db size"), 6, 18, 24, 8},
    {kDbSizeId, K::kStatic, kNoValue, 54, 18, 48, 8, kStyleUntranslated},
    {kNoId, K::kStatic, QT_TRANSLATE_NOOP("CDlgProgress", "Records"), 156, 18, 30, 8},
    {kRecordsId, K::kStatic, kNoValue, 192, 18, 48, 8, kStyleUntranslated},
    {kNoId, K::kStatic, QT_TRANSLATE_NOOP("CDlgProgress", "Format data"), 6, 32, 40, 8},
    {kBarId, K::kProgressBar, nullptr, 54, 30, 186, 12},
});
constexpr CDialogTemplate kProgressTemplate{244, 47, kProgressControls, "CDlgProgress"};

// The window manager maps a new window a little later; without waiting for
// it the first steps would paint into nothing. Only system events are let
// through: no input reaches any window meanwhile.
void WaitUntilShown(QDialog& window) {
    QElapsedTimer timer;
    timer.start();
    QWindow* handle = window.windowHandle();
    while (handle != nullptr && !handle->isExposed() && timer.elapsed() < kExposeWaitMs) {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        if (!handle->isExposed()) {
            QThread::msleep(1);
        }
    }
}

}  // namespace

CDlgProgress::CDlgProgress() = default;
CDlgProgress::~CDlgProgress() = default;

void CDlgProgress::Create(QWidget* owner) {
    Destroy();
    // Centred on the main window once that is on screen; a load from the
    // command line runs before, and centres on the screen.
    QWidget* parent = owner != nullptr && owner->isVisible() ? owner : nullptr;
    m_returnFocusTo = parent != nullptr && QApplication::activeWindow() == parent->window()
                          ? parent->window()
                          : nullptr;
    m_window =
        std::make_unique<QDialog>(parent, Qt::Dialog | Qt::CustomizeWindowHint |
                                              Qt::WindowTitleHint | Qt::WindowDoesNotAcceptFocus);
    // It takes no input, so it leaves the focus where the user had it.
    m_window->setAttribute(Qt::WA_ShowWithoutActivating);
    m_window->setObjectName(QStringLiteral("133"));
    m_window->setWindowTitle(QCoreApplication::translate("CDlgProgress", kProgressCaption));
    m_window->setFont(DialogFont());
    const CDialogUnits units(m_window->font());
    const CDialogControls controls = BuildDialogControls(m_window.get(), kProgressTemplate, units);
    m_access = controls.Get<QLabel>(kAccessId);
    m_dbSize = controls.Get<QLabel>(kDbSizeId);
    m_records = controls.Get<QLabel>(kRecordsId);
    m_bar = controls.Get<QProgressBar>(kBarId);
    QPalette palette = m_bar->palette();
    palette.setColor(QPalette::Highlight, kBarColour);
    m_bar->setPalette(palette);
    m_bar->setRange(0, 0);
    m_bar->setMaximum(1);
    m_bar->setValue(0);
    m_range = 0;
    m_position = 0;
    m_nextVisible = std::numeric_limits<int64_t>::max();
    m_sincePaint.invalidate();
    FixTemplateSize(*m_window, kProgressTemplate, units);
    m_window->show();
    WaitUntilShown(*m_window);
    m_window->repaint();
}

void CDlgProgress::Destroy() {
    const bool created = m_window != nullptr;
    m_window.reset();
    // Should the window manager have given it the focus after all, the window
    // the user worked in gets it back.
    if (created && !m_returnFocusTo.isNull() &&
        QApplication::activeWindow() != m_returnFocusTo.data()) {
        m_returnFocusTo->activateWindow();
    }
    m_returnFocusTo = nullptr;
    m_access = m_dbSize = m_records = nullptr;
    m_bar = nullptr;
}

QDialog* CDlgProgress::Window() const {
    return m_window.get();
}

void CDlgProgress::SetText(QLabel* label, const std::string& text) {
    if (label == nullptr) {
        return;
    }
    label->setText(ToQString(text));
    label->repaint();
}

void CDlgProgress::SetAccessText(const std::string& text) {
    if (m_access != nullptr) {
        m_access->setText(LoadStepText(text));
        m_access->repaint();
    }
}

void CDlgProgress::SetDbSize(const std::string& text) {
    SetText(m_dbSize, text);
}

void CDlgProgress::SetRecordCount(const std::string& text) {
    SetText(m_records, text);
}

void CDlgProgress::StartProgress(int64_t recordCount) {
    m_range = std::max<int64_t>(recordCount, 0);
    m_position = 0;
    if (m_bar == nullptr) {
        m_nextVisible = std::numeric_limits<int64_t>::max();
        return;
    }
    // A range of 0 shows an empty bar (Qt would show a busy one).
    m_bar->setRange(0, static_cast<int>(std::clamp<int64_t>(m_range, 1, INT32_MAX)));
    ShowPosition();
}

void CDlgProgress::StepProgress() {
    ++m_position;
    // Most steps move the bar by less than a pixel: they cost one compare.
    if (m_position >= m_nextVisible) {
        ShowPosition();
    }
}

void CDlgProgress::ShowPosition() {
    if (m_bar == nullptr) {
        return;
    }
    const int64_t position = std::min(m_position, m_range);
    const bool complete = m_range <= 0 || position >= m_range;
    // A bar repaints in a fraction of a millisecond, but a few hundred of
    // them would still be a good part of a short refresh: the bar moves at
    // most at the rate a screen shows, and always on its first and last step.
    if (complete || position == 0 || !m_sincePaint.isValid() ||
        m_sincePaint.elapsed() >= kRepaintIntervalMs) {
        m_bar->setValue(static_cast<int>(std::min<int64_t>(position, INT32_MAX)));
        m_bar->repaint();
        m_sincePaint.start();
    }
    if (complete) {
        m_nextVisible = std::numeric_limits<int64_t>::max();
        return;
    }
    const int64_t pixels = std::max(1, m_bar->width());
    const int64_t shown = position * pixels / m_range;
    // The smallest position whose bar is one pixel longer.
    m_nextVisible = ((shown + 1) * m_range + pixels - 1) / pixels;
}
