/*
 * Builds a fixed-size dialog from a constant table of controls. The template gives positions,
 * sizes and texts, BuildDialogControls turns it into widgets, and the constructor then looks two
 * of them up by id to fill in the version and to connect OK.
 */
#include "gui/app/about_dlg.h"

#include <QLabel>
#include <QPushButton>
#include <array>

#include "core/text/program_version.h"
#include "gui/kit/dialog_template.h"

namespace {

constexpr int kOkId = 1;
// The table's "Product Version" is a placeholder: the constructor finds the label by this id and
// replaces its text.
constexpr int kVersionId = 1053;

using K = EControlKind;
constexpr auto kAboutControls = std::to_array<CDialogControl>({
    {kNoId, K::kIcon, nullptr, 180, 18, 20, 20},
    {kNoId, K::kStatic,
     QT_TRANSLATE_NOOP("CAboutDlg", "Orvanel\nfor \n7316 RZ5 Ethernet CPU Remote IO"), 12, 12, 114,
     24, kStyleCentered},
    {kNoId, K::kStatic, QT_TRANSLATE_NOOP("CAboutDlg", "Version"), 12, 48, 36, 8},
    {kVersionId, K::kStatic, "Product Version", 24, 60, 72, 8, kStyleUntranslated},
    {kOkId, K::kDefPushButton, QT_TRANSLATE_NOOP("CAboutDlg", "OK"), 162, 108, 50, 26},
});
constexpr CDialogTemplate kAboutTemplate{220, 156, kAboutControls, "CAboutDlg"};

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("100"));
    setFont(DialogFont());
    // Measured from the dialog's own font, so setFont has to come first; the same units place the
    // controls and fix the size.
    const CDialogUnits units(font());
    const CDialogControls controls = BuildDialogControls(this, kAboutTemplate, units);
    // The version of the tool, whatever the program file carries.
    controls.Get<QLabel>(kVersionId)->setText(QString::fromLatin1(kProjectVersion));
    setWindowTitle(tr(kAboutCaption));
    auto* ok = controls.Get<QPushButton>(kOkId);
    connect(ok, &QPushButton::clicked, this, &CAboutDlg::accept);
    FixTemplateSize(*this, kAboutTemplate, units);
    ok->setFocus();
}
