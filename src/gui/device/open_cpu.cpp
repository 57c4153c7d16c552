/*
 * Asks for the station address, the FTP user name and one of five event files. The dialog is built
 * from a control table, and a second table ties each file button to its file code and tooltip.
 * SetInitialValues writes both the members and the widgets; a click on a file button updates the
 * members at once, while address and user name are read back only in accept. The getters therefore
 * hold the user's answer only after OK.
 */
#include "gui/device/open_cpu.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/session/settings.h"
#include "gui/device/ip_address_field.h"
#include "gui/kit/dialog_template.h"
#include "gui/kit/qt_text.h"
#include "gui/kit/tooltip.h"

// The control ids here must also stand in kOpenCpuControls, where the constructor looks the
// buttons up. No entry may use file code 0, which FileCodeOfRadio returns for an unknown id.
const std::array<CCpuFileRadio, 5> kCpuFileRadios = {{
    {kIdCpuAll, 0x10,
     QT_TRANSLATE_NOOP("COpenCpu", "Complete event history from RAM.\n<<E:\\AllEventRam_ar.bin>")},
    {kIdCpuCpuRam, 0x11,
     QT_TRANSLATE_NOOP("COpenCpu", "Cpu events from RAM.\n<<E:\\CpuEventRam_cr.bin>")},
    {kIdCpuSocketRam, 0x12,
     QT_TRANSLATE_NOOP("COpenCpu", "Socket events from RAM.\n<<E:\\SocEventRam_sr.bin>")},
    {kIdCpuCpuFlash, 0x21,
     QT_TRANSLATE_NOOP("COpenCpu", "Cpu events from Flash.\n<<A:\\CpuEventFlash_cf.bin>")},
    {kIdCpuSocketFlash, 0x22,
     QT_TRANSLATE_NOOP("COpenCpu", "Socket events from Flash.\n<<B:\\SocEventFlash_sf.bin>")},
}};

// The settings store the chosen file as the id of its button; without a
// settings file the complete history is chosen.
static_assert(kDefaultFtpFile == kIdCpuAll, "the default station file is \"All (AR)\"");

namespace {

constexpr int kTemplateId = 130;

using K = EControlKind;
// Each row gives id, kind, text, then x, y, width and height in dialog units. The order matters: a
// label's Alt letter goes to the next control that takes the focus, so "CPU &IP Adr" must stand
// before the address field and "&UserName" before its edit.
constexpr auto kOpenCpuControls = std::to_array<CDialogControl>({
    {kIdOpenCpuOk, K::kDefPushButton, QT_TRANSLATE_NOOP("COpenCpu", "&Open CPU"), 24, 120, 50, 19},
    {kIdOpenCpuCancel, K::kPushButton, QT_TRANSLATE_NOOP("COpenCpu", "&Cancel"), 108, 120, 50, 19},
    {kNoId, K::kStatic, QT_TRANSLATE_NOOP("COpenCpu", "CPU &IP Adr"), 11, 8, 37, 8},
    {kIdCpuAddress, K::kCustom, nullptr, 65, 5, 100, 15},
    {kNoId, K::kStatic, QT_TRANSLATE_NOOP("COpenCpu", "&UserName"), 11, 27, 34, 8},
    {kIdCpuUserName, K::kEdit, nullptr, 66, 24, 100, 14},
    {kNoId, K::kGroupBox, QT_TRANSLATE_NOOP("COpenCpu", "RAM Files"), 12, 48, 72, 55},
    {kIdCpuAll, K::kRadioButton, QT_TRANSLATE_NOOP("COpenCpu", "&All (AR)"), 18, 60, 39, 10},
    {kIdCpuCpuRam, K::kRadioButton, QT_TRANSLATE_NOOP("COpenCpu", "CPU (C&R)"), 18, 72, 47, 10},
    {kIdCpuSocketRam, K::kRadioButton, QT_TRANSLATE_NOOP("COpenCpu", "&Socket (SR)"), 18, 84, 55,
     10},
    {kNoId, K::kGroupBox, QT_TRANSLATE_NOOP("COpenCpu", "Flash Files"), 90, 48, 78, 55},
    {kIdCpuCpuFlash, K::kRadioButton, QT_TRANSLATE_NOOP("COpenCpu", "C&PU (CF)"), 96, 72, 45, 10},
    {kIdCpuSocketFlash, K::kRadioButton, QT_TRANSLATE_NOOP("COpenCpu", "Socket (S&F)"), 96, 84, 53,
     10},
});
constexpr CDialogTemplate kOpenCpuTemplate{184, 150, kOpenCpuControls, "COpenCpu"};

bool IsFileRadio(int radioId) {
    return FileCodeOfRadio(radioId) != 0;
}

}  // namespace

int FileCodeOfRadio(int radioId) {
    for (const CCpuFileRadio& radio : kCpuFileRadios) {
        if (radio.radioId == radioId) {
            return radio.fileCode;
        }
    }
    return 0;
}

// The controls must exist before their signals are connected, and SetInitialValues needs the
// filled button group.
COpenCpu::COpenCpu(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(tr(kOpenCpuCaption));
    setFont(DialogFont());
    const CDialogUnits units(font());
    // The address field is the table's one kCustom control, so the factory need not look at which
    // control it is asked for.
    const CDialogControls controls = BuildDialogControls(
        this, kOpenCpuTemplate, units,
        [](const CDialogControl&, QWidget* owner) { return new CIpAddressField(owner); });
    m_addressField = controls.Get<CIpAddressField>(kIdCpuAddress);
    m_userEdit = controls.Get<QLineEdit>(kIdCpuUserName);

    // One group across both frames: exactly one file is chosen. The buttons
    // are no tab stops; the arrow keys move between them.
    m_files = new QButtonGroup(this);
    m_files->setExclusive(true);
    for (const CCpuFileRadio& radio : kCpuFileRadios) {
        auto* button = controls.Get<QRadioButton>(radio.radioId);
        button->setFocusPolicy(Qt::ClickFocus);
        // The control id doubles as the group id, so idClicked and checkedId deliver a radio id
        // that FileCodeOfRadio understands.
        m_files->addButton(button, radio.radioId);
        CPPToolTip::AddTool(button, tr(radio.tip));
    }
    connect(m_files, &QButtonGroup::idClicked, this, &COpenCpu::OnFileRadio);

    auto* ok = controls.Get<QPushButton>(kIdOpenCpuOk);
    connect(ok, &QPushButton::clicked, this, &COpenCpu::accept);
    connect(controls.Get<QPushButton>(kIdOpenCpuCancel), &QPushButton::clicked, this,
            &COpenCpu::reject);
    // Called once all controls are in place, since it may shift the dialog's children when it
    // widens the window.
    FixTemplateSize(*this, kOpenCpuTemplate, units);
    // Gives a dialog that is shown without further calls a checked button and the matching file
    // code; m_fileCode alone would still be 0.
    SetInitialValues({}, 0, {});
    // The address is what the user has come to type.
    m_addressField->Octet(0)->setFocus();
}

void COpenCpu::SetInitialValues(const std::string& address, int radioId,
                                const std::string& userName) {
    m_address = address;
    // A stored choice that names none of the files (a hand-edited settings
    // file) would leave no file chosen: the complete history stands in.
    m_radioId = IsFileRadio(radioId) ? radioId : kIdCpuAll;
    m_fileCode = FileCodeOfRadio(m_radioId);
    m_userName = userName.empty() ? std::string(nsFTP::kAnonymousUser) : userName;

    // Text that is no dotted-decimal address leaves the field blank, while m_address keeps it as
    // given until accept reads the field.
    m_addressField->SetText(ToQString(m_address));
    // setChecked does not emit idClicked, which is why the id and the file code are set above and
    // not left to OnFileRadio.
    m_files->button(m_radioId)->setChecked(true);
    m_userEdit->setText(ToQString(m_userName));
}

void COpenCpu::OnFileRadio(int radioId) {
    m_radioId = radioId;
    m_fileCode = FileCodeOfRadio(radioId);
}

// Copies the widgets into the members before the base class closes the dialog, so that the caller
// finds them ready when exec returns.
void COpenCpu::accept() {
    m_userName = FromQString(m_userEdit->text());
    m_address = FromQString(m_addressField->Text());
    if (m_userName.empty()) {
        m_userName = nsFTP::kAnonymousUser;
    }
    // Reads the choice from the group itself. The group is exclusive and SetInitialValues has
    // checked a button, so checkedId is one of the five ids and not -1.
    OnFileRadio(m_files->checkedId());
    QDialog::accept();
}
