/*
 * Runs a modal text prompt filled with the current name and checks the typed one before handing it
 * back, so nullopt stands both for a cancel and for a refusal already shown through messages.
 */
#include "gui/app/archive_name_dialog.h"

#include <QInputDialog>
#include <QLabel>

#include "core/archive/archive_open.h"
#include "gui/kit/ui_seams.h"

std::optional<std::string> AskArchiveName(QWidget* parent, const QString& objectName,
                                          const QString& caption, const QString& label,
                                          const std::string& current, IMessageSink& messages) {
    QInputDialog dialog(parent);
    dialog.setObjectName(objectName);
    dialog.setWindowTitle(caption);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(label);
    dialog.setTextValue(QString::fromStdString(current));
    // Qt's dialog takes its width from its text and field alone.
    WidenForCaption(dialog, dialog.findChild<QLabel*>());
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const std::string name = dialog.textValue().trimmed().toStdString();
    // An emptied field skips the check and comes back as an empty string, not nullopt, so no
    // archive differs from a cancel.
    if (!name.empty()) {
        if (const CStatus usable = CheckArchiveName(name); !usable) {
            messages.ShowMessage(parent, usable);
            return std::nullopt;
        }
    }
    return name;
}
