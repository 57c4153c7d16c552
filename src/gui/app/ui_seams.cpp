/*
 * Runs the application's file choosers and error box as modal Qt dialogs, turning toolkit-free
 * requests into Qt's terms and the answers back into plain strings. Opening and saving share one
 * helper and differ only in the mode they pass to it. Filters arrive as description and pattern
 * pairs separated by bars and are rewritten into Qt's own syntax on the way.
 */
#include "app/ui_seams.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

#include "app/qt_text.h"

namespace {

// Returns the first selected path, or std::nullopt when the user cancels or nothing is selected.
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
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return PathFromQString(dialog.selectedFiles().constFirst());
}

}  // namespace

// For example, "Quellon (*.bin)|*.bin|All|*.*||" becomes "Quellon (*.bin);;All (*)": the empty
// description after the second pair ends the loop.
QString QtFileFilter(const std::string& filter) {
    const QStringList parts = ToQString(filter).split(u'|');
    QStringList filters;
    // Steps by pairs; a last description without a pattern is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts.at(i);
        if (description.isEmpty()) {
            break;
        }
        QString pattern = parts.at(i + 1);
        // Qt can take "*.*" literally and miss names without a dot; "*" matches them all.
        pattern.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        // The description names its pattern already ("Quellon (*.bin)"); Qt
        // reads the pattern from the parentheses at its end.
        QString name = description;
        const qsizetype open = name.lastIndexOf(u'(');
        if (open >= 0 && name.endsWith(u')')) {
            name = name.left(open).trimmed();
        }
        // Qt separates patterns by blanks, so "*.bin;*.dat" becomes "*.bin *.dat".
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

void CQtMessageSink::ShowMessage(QWidget* parent, const CMessage& message) {
    QMessageBox box(QMessageBox::Critical, ToQString(message.caption), ToQString(message.text),
                    QMessageBox::Ok, parent);
    box.exec();
}
