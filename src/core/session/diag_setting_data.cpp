#include "core/session/diag_setting_data.h"

#include <utility>

CDiagSettingData::CDiagSettingData(std::string defaultPassword)
    : m_defaultPassword(std::move(defaultPassword)) {}

void CDiagSettingData::SetPassword(const std::string& plain) {
    m_password = plain.empty() ? m_defaultPassword : plain;
    m_scrambledPassword = EncodePassword(m_password, true);
}

void CDiagSettingData::SetScrambledPassword(const std::string& stored) {
    std::optional<std::string> plain = stored.empty() ? std::nullopt : DecodePassword(stored);
    if (!plain) {
        // Nothing usable is stored: the default password, so that the stored
        // form written at the end decodes to the password in use.
        SetPassword({});
        return;
    }
    m_scrambledPassword = stored;
    m_password = std::move(*plain);
}
