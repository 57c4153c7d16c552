/*
 * Builds the dialog from a table of controls, fills its three edits from the settings passed in,
 * and on OK copies their texts into a holder of its own. Control ids join the two halves: the
 * constructor looks each edit up by id and keeps the pointer, and accept reads through those
 * pointers. The settings passed in are never written, so a caller has to fetch the result from
 * Holder().
 */
#include "gui/app/diag_setting.h"

#include <QLineEdit>
#include <QPushButton>
#include <array>

#include "gui/kit/dialog_template.h"
#include "gui/kit/qt_text.h"

namespace {

constexpr int kOkId = 1;
constexpr int kCancelId = 2;
constexpr int kSepCsvId = 1052;
constexpr int kSepAsciiId = 1053;
constexpr int kPasswordId = 1049;

using K = EControlKind;
// Each row is id, kind, caption, then x, y, width and height in dialog units: OK covers x 12 to
// 62, and Cancel starts at 78. A control that is looked up later needs an id of its own; frames
// and labels share kNoId.
constexpr auto kSettingControls = std::to_array<CDialogControl>({
    {kOkId, K::kDefPushButton, QT_TRANSLATE_NOOP("CDiagSetting", "OK"), 12, 108, 50, 18},
    {kCancelId, K::kPushButton, QT_TRANSLATE_NOOP("CDiagSetting", "Cancel"), 78, 108, 50, 18},
    {kNoId, K::kGroupBox, QT_TRANSLATE_NOOP("CDiagSetting", "Seperators"), 6, 6, 132, 54},
    {kNoId, K::kStatic, QT_TRANSLATE_NOOP("CDiagSetting", "&CSV File"), 18, 21, 26, 8},
    {kSepCsvId, K::kEdit, nullptr, 60, 18, 40, 14},
    {kNoId, K::kStatic, QT_TRANSLATE_NOOP("CDiagSetting", "&ASCII File"), 18, 39, 32, 8},
    {kSepAsciiId, K::kEdit, nullptr, 60, 36, 40, 14},
    {kNoId, K::kGroupBox, QT_TRANSLATE_NOOP("CDiagSetting", "FTP &Password"), 6, 66, 132, 36},
    {kPasswordId, K::kEdit, nullptr, 12, 78, 114, 14, kStylePassword},
});
constexpr CDialogTemplate kSettingTemplate{148, 138, kSettingControls, "CDiagSetting"};

}  // namespace

CDiagSetting::CDiagSetting(const CDiagSettingData& current, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_holder(current.GetDefaultPassword()) {
    setObjectName(QStringLiteral("136"));
    setWindowTitle(tr(kSettingCaption));
    setFont(DialogFont());
    const CDialogUnits units(font());
    const CDialogControls controls = BuildDialogControls(this, kSettingTemplate, units);
    m_sepCsv = controls.Get<QLineEdit>(kSepCsvId);
    m_sepAscii = controls.Get<QLineEdit>(kSepAsciiId);
    m_password = controls.Get<QLineEdit>(kPasswordId);
    // Filled from current, not from m_holder, which has only defaults so far. After Cancel,
    // Holder() therefore still gives those defaults and not the values shown.
    m_sepCsv->setText(ToQString(current.GetSepCsv()));
    m_sepAscii->setText(ToQString(current.GetSepAscii()));
    m_password->setText(ToQString(current.GetPassword()));
    auto* ok = controls.Get<QPushButton>(kOkId);
    connect(ok, &QPushButton::clicked, this, &CDiagSetting::accept);
    connect(controls.Get<QPushButton>(kCancelId), &QPushButton::clicked, this,
            &CDiagSetting::reject);
    FixTemplateSize(*this, kSettingTemplate, units);
    ok->setFocus();
}

void CDiagSetting::accept() {
    // Taken exactly as typed: a separator may be empty or several characters.
    m_holder.SetSepCsv(FromQString(m_sepCsv->text()));
    m_holder.SetSepAscii(FromQString(m_sepAscii->text()));
    m_holder.SetPassword(FromQString(m_password->text()));
    // Comes last: the base class closes the dialog and emits accepted, and whoever reacts to that
    // must find the holder complete.
    QDialog::accept();
}
