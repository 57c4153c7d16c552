#pragma once
// The CPU selection dialog of Open CPU: the station's address, the FTP user
// name and which of its five event files to fetch. It only collects the
// values; the caller stores them after OK and keeps nothing after Cancel.
#include <QDialog>
#include <array>
#include <string>

#include "core/device/ftp_client.h"

class CIpAddressField;
class QButtonGroup;
class QLineEdit;

inline constexpr const char* kOpenCpuCaption =
    QT_TRANSLATE_NOOP("COpenCpu", "7316 - RZ5 Ethernet CPU - Select CPU data");

enum EOpenCpuControl : int {
    kIdOpenCpuOk = 1,
    kIdOpenCpuCancel = 2,
    kIdCpuAddress = 1033,
    kIdCpuAll = 1035,
    kIdCpuCpuRam = 1037,
    kIdCpuSocketRam = 1039,
    kIdCpuCpuFlash = 1041,
    kIdCpuSocketFlash = 1043,
    kIdCpuUserName = 1048,
};

// The five file buttons: the station file each fetches and its tooltip.
struct CCpuFileRadio {
    int radioId;
    int fileCode;
    const char* tip;
};
extern const std::array<CCpuFileRadio, 5> kCpuFileRadios;

// The file code of a file button; 0 for any other id.
int FileCodeOfRadio(int radioId);

class COpenCpu final : public QDialog {
    Q_OBJECT
  public:
    explicit COpenCpu(QWidget* parent = nullptr);

    // What the dialog offers: the address as given (it may be empty), the
    // file button (0, or any id that is none of the five: "All (AR)") and
    // the user name (empty: "anonymous").
    void SetInitialValues(const std::string& address, int radioId, const std::string& userName);

    // After OK.
    const std::string& Address() const { return m_address; }
    const std::string& UserName() const { return m_userName; }
    int RadioId() const { return m_radioId; }
    int FileCode() const { return m_fileCode; }

    void accept() override;

  private:
    void OnFileRadio(int radioId);

    std::string m_address;
    std::string m_userName = nsFTP::kAnonymousUser;
    int m_radioId = kIdCpuAll;
    int m_fileCode = 0;
    CIpAddressField* m_addressField = nullptr;
    QLineEdit* m_userEdit = nullptr;
    QButtonGroup* m_files = nullptr;
};
