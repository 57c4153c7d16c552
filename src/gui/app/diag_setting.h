#pragma once
// The settings dialog: the two export separators and the FTP password. It
// edits a holder of its own; the caller takes it only after OK.
#include <QDialog>

#include "core/session/diag_setting_data.h"

class QLineEdit;

inline constexpr const char* kSettingCaption =
    QT_TRANSLATE_NOOP("CDiagSetting", "7316 - RZ5 Ethernet CPU - Setting");

class CDiagSetting final : public QDialog {
    Q_OBJECT
  public:
    // The edits show the current values; the own holder starts from the
    // defaults (with the deployment's default password).
    CDiagSetting(const CDiagSettingData& current, QWidget* parent = nullptr);

    const CDiagSettingData& Holder() const { return m_holder; }

    void accept() override;

  private:
    CDiagSettingData m_holder;
    QLineEdit* m_sepCsv = nullptr;
    QLineEdit* m_sepAscii = nullptr;
    QLineEdit* m_password = nullptr;
};
