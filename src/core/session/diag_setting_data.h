#pragma once
// The export separators and the FTP password, in plain and stored form.
#include <optional>
#include <string>
#include <utility>

#include "core/session/settings_keys.h"

class CDiagSettingData {
  public:
    // The default password stands in for an empty one; it comes from the
    // deployment (see ReadDeploymentDefaultPassword), never from the code.
    explicit CDiagSettingData(std::string defaultPassword = {});

    const std::string& GetSepCsv() const { return m_sepCsv; }
    const std::string& GetSepAscii() const { return m_sepAscii; }
    const std::string& GetPassword() const { return m_password; }
    const std::string& GetScrambledPassword() const { return m_scrambledPassword; }
    const std::string& GetDefaultPassword() const { return m_defaultPassword; }

    void SetSepCsv(std::string separator) { m_sepCsv = std::move(separator); }
    void SetSepAscii(std::string separator) { m_sepAscii = std::move(separator); }
    // An empty text means the default password; encodes with a fresh key.
    void SetPassword(const std::string& plain);
    // An empty or malformed stored form means the default password.
    void SetScrambledPassword(const std::string& stored);

  private:
    std::string m_sepCsv = kDefaultSepCsv;
    std::string m_sepAscii = kDefaultSepAscii;
    std::string m_password;
    std::string m_scrambledPassword;
    std::string m_defaultPassword;
};

// The stored form: key length times 8, the key bytes, then each password byte
// XOR a key byte, every number as two upper-case hex digits joined by commas.
// With seed, the generator is seeded with the current time first.
std::string EncodePassword(const std::string& plain, bool seed);
// The plain password; nullopt for a form whose key length is 0 or over 4 or
// that has fewer key numbers than its key length.
std::optional<std::string> DecodePassword(const std::string& stored);

// "deployment.ini" in the directory (empty: the program directory), section
// "FTP", key "DefaultPassword"; empty when missing.
std::string ReadDeploymentDefaultPassword(const std::string& directory = {});
