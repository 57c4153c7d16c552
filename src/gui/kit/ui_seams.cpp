#include "gui/kit/ui_seams.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStringList>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

#include "gui/kit/core_texts.h"
#include "gui/kit/qt_text.h"

namespace {

// Title bars set their caption larger and bolder than the dialogs' text.
constexpr qreal kTitleFontPoints = 11;
// The window icon, up to four buttons and the margins beside them.
constexpr int kTitleBarRoom = 200;
// A file dialog's width in characters of the dialog font (the places beside
// the list, then name, size, type and date), and its height in lines.
constexpr int kFileDialogColumns = 130;
constexpr int kFileDialogLines = 34;
// Share of the screen a file dialog may take at most.
constexpr double kMaxScreenShare = 0.9;

// Qt's file dialog: its list of details, and there the date column.
constexpr const char* kFileDetailsView = "treeView";
constexpr int kDateColumn = 3;

QRect AvailableScreenArea(const QWidget* near) {
    const QScreen* screen = near != nullptr ? near->screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

// The widest date the list may show, in the form it shows dates in.
int WidestDateText(const QFontMetrics& metrics) {
    const QLocale locale = QLocale::system();
    int widest = 0;
    for (int month = 1; month <= 12; ++month) {
        const QDateTime date(QDate(2028, month, 28), QTime(23, 58, 58));
        widest = std::max(widest,
                          metrics.horizontalAdvance(locale.toString(date, QLocale::ShortFormat)));
    }
    return widest;
}

// The list's columns fit its dates, and the names take the room left. Its
// own widths show half a date in a list wider than all its columns.
void FitFileColumns(QFileDialog& dialog) {
    auto* files = dialog.findChild<QTreeView*>(QString::fromLatin1(kFileDetailsView));
    if (files == nullptr || files->header()->count() <= kDateColumn) {
        return;
    }
    QHeaderView* header = files->header();
    // As the view's delegate frames a cell's text, with a little to spare.
    const int cellMargins =
        2 * (files->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, files) + 1);
    const int date = WidestDateText(files->fontMetrics()) + cellMargins +
                     files->fontMetrics().averageCharWidth();
    header->resizeSection(kDateColumn, std::max(header->sectionSize(kDateColumn), date));
    int others = 0;
    for (int section = 1; section < header->count(); ++section) {
        others += header->isSectionHidden(section) ? 0 : header->sectionSize(section);
    }
    // A list that needs a scroll bar later (more files) keeps every column in view.
    const int laterBar = files->verticalScrollBar()->isVisible()
                             ? 0
                             : files->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                           files->verticalScrollBar());
    const int names = files->viewport()->width() - laterBar - others;
    if (names > header->sectionSize(0)) {
        header->resizeSection(0, names);
    }
}

std::optional<std::string> RunFileDialog(QWidget* parent, const CFileDialogRequest& request,
                                         QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setNameFilter(QtFileFilter(request.filter));
    QString extension = ToQString(request.defaultExtension);
    if (extension.startsWith(u'.')) {
        extension.remove(0, 1);
    }
    dialog.setDefaultSuffix(extension);
    if (!request.proposedName.empty()) {
        dialog.selectFile(PathToQString(request.proposedName));
    }
    // The dates tell one station's saved histories apart.
    dialog.setViewMode(QFileDialog::Detail);
    dialog.resize(FileDialogSize(parent));
    // Once it is shown and laid out.
    QTimer::singleShot(0, &dialog, [&dialog] { FitFileColumns(dialog); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return PathFromQString(dialog.selectedFiles().constFirst());
}

// The kinds of file the program's dialogs name, for their translation.
[[maybe_unused]] constexpr const char* kFileKindNames[] = {
    QT_TRANSLATE_NOOP("CQtFileChooser", "Quellon"),
    QT_TRANSLATE_NOOP("CQtFileChooser", "All Files"),
    QT_TRANSLATE_NOOP("CQtFileChooser", "Diagnostics CSV"),
    QT_TRANSLATE_NOOP("CQtFileChooser", "Diagnostics ASCII"),
    QT_TRANSLATE_NOOP("CQtFileChooser", "Diagnostics Binary"),
    QT_TRANSLATE_NOOP("CQtFileChooser", "Service report"),
    QT_TRANSLATE_NOOP("CQtFileChooser", "Service report PDF"),
};

}  // namespace

QString QtFileFilter(const std::string& filter) {
    const QStringList parts = ToQString(filter).split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts.at(i);
        if (description.isEmpty()) {
            break;
        }
        QString pattern = parts.at(i + 1);
        pattern.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        // The description names its pattern already ("Quellon (*.bin)"); Qt
        // reads the pattern from the parentheses at its end.
        QString name = description;
        const qsizetype open = name.lastIndexOf(u'(');
        if (open >= 0 && name.endsWith(u')')) {
            name = name.left(open).trimmed();
        }
        // The name in the program's language (kFileKindNames); the pattern as it is.
        name = QCoreApplication::translate("CQtFileChooser", name.toUtf8().constData());
        filters << QStringLiteral("%1 (%2)").arg(name, pattern.replace(u';', u' '));
    }
    return filters.join(QStringLiteral(";;"));
}

std::optional<std::string> CQtFileChooser::ChooseOpenFile(QWidget* parent,
                                                          const CFileDialogRequest& request) {
    return RunFileDialog(parent, request, QFileDialog::AcceptOpen);
}

std::optional<std::string> CQtFileChooser::ChooseSaveFile(QWidget* parent,
                                                          const CFileDialogRequest& request) {
    return RunFileDialog(parent, request, QFileDialog::AcceptSave);
}

int CaptionWidth(const QString& caption) {
    // The desktop's font for title bars where the platform names one;
    // window managers often set it larger and bolder still.
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    font.setPointSizeF(std::max(font.pointSizeF(), kTitleFontPoints));
    return QFontMetrics(font).horizontalAdvance(caption) + kTitleBarRoom;
}

int CaptionWidthOnScreen(const QWidget& window) {
    int width = CaptionWidth(window.windowTitle());
    if (const QRect screen = AvailableScreenArea(&window); !screen.isEmpty()) {
        width = std::min(width, screen.width());
    }
    return width;
}

void WidenForCaption(QWidget& dialog, QWidget* control) {
    const int width = CaptionWidthOnScreen(dialog);
    if (control == nullptr) {
        dialog.setMinimumWidth(std::max(dialog.minimumWidth(), width));
        return;
    }
    const QStyle* style = dialog.style();
    const int margins = style->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, &dialog) +
                        style->pixelMetric(QStyle::PM_LayoutRightMargin, nullptr, &dialog);
    control->setMinimumWidth(std::max(control->minimumWidth(), width - margins));
}

QSize FileDialogSize(const QWidget* parent) {
    const QFontMetrics metrics(parent != nullptr ? parent->font() : QApplication::font());
    QSize size(metrics.averageCharWidth() * kFileDialogColumns,
               metrics.lineSpacing() * kFileDialogLines);
    if (const QRect screen = AvailableScreenArea(parent); !screen.isEmpty()) {
        size = size.boundedTo(QSize(static_cast<int>(screen.width() * kMaxScreenShare),
                                    static_cast<int>(screen.height() * kMaxScreenShare)));
    }
    return size;
}

void CQtMessageSink::ShowMessage(QWidget* parent, const CStatus& failure) {
    const CMessage& message = failure.Message();
    const QString caption = MessageText(message.caption);
    QMessageBox box(QMessageBox::Critical, caption, MessageText(message.text), QMessageBox::Ok,
                    parent);
    if (!failure.Diagnosis().empty()) {
        box.setDetailedText(ToQString(failure.Diagnosis()));
    }
    // The box measures its text and buttons only; a spacer across its layout
    // makes room for the caption (the box itself keeps within the screen).
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()); grid != nullptr) {
        grid->addItem(
            new QSpacerItem(CaptionWidth(caption), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
            grid->rowCount(), 0, 1, grid->columnCount());
    }
    box.exec();
}
