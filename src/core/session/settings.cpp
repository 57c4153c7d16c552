/*
 * Maps the settings struct to and from the keys of an INI file. Loading parses the file once and
 * fills each field from its key or that key's default; saving collects all entries first and hands
 * them over in a single write. Both directions pair array positions with the column and priority
 * tables, so a flag's index decides its key.
 */
#include "core/session/settings.h"

#include <vector>

#include "core/session/settings_keys.h"
#include "core/text/format.h"
#include "core/text/path_text.h"

namespace {

std::string IntText(int value) {
    return StrFormat("%i", value);
}

}  // namespace

CSettings LoadSettings(const CIniFile& file, const std::string& defaultPassword) {
    // One read of the file for every key.
    const CIniDocument document = file.Load();
    CSettings settings;
    // Replaces diag as a whole, so it has to come before the setters below; after them it would
    // discard the stored password and separators.
    settings.diag = CDiagSettingData(defaultPassword);
    for (size_t i = 0; i < kColumnCount; ++i) {
        settings.columnFlags[i] =
            document.FindInt(kSettingSection, kListColumns[i].header, kListColumns[i].defaultFlag);
    }
    for (size_t i = 0; i < kPriorityLevelCount; ++i) {
        // One index serves both tables: the key table's static_assert keeps entry i on priority
        // level i.
        settings.priorityFlags[i] = document.FindInt(kSettingSection, kPrioritySettingKeys[i].key,
                                                     kPriorityLevels[i].defaultFlag);
    }
    settings.ftpFile = document.FindInt(kSettingSection, kFtpFileKey, kDefaultFtpFile);
    settings.lastIp = document.Find(kSettingSection, kLastIpKey).value_or("");
    const std::string storedPassword = document.Find(kSettingSection, kFtpPasswordKey).value_or("");
    settings.diag.SetScrambledPassword(storedPassword);
    settings.diag.SetSepCsv(document.Find(kExportSection, kSepCsvKey).value_or(kDefaultSepCsv));
    settings.diag.SetSepAscii(
        document.Find(kExportSection, kSepAsciiKey).value_or(kDefaultSepAscii));
    return settings;
}

CStatus SaveSettings(CIniFile& file, const CSettings& settings) {
    return SaveSettings(file, settings, {});
}

CStatus SaveSettings(CIniFile& file, const CSettings& settings,
                     const std::vector<CIniFile::CEntry>& more) {
    std::vector<CIniFile::CEntry> entries;
    // The 5 counts the single keys between the loops and the caller's entries: FtpFile, LastIp,
    // FtpPswd, SepCsv and SepAscii.
    entries.reserve(kColumnCount + kPriorityLevelCount + 5 + more.size());
    for (size_t i = 0; i < kColumnCount; ++i) {
        entries.push_back(
            {kSettingSection, kListColumns[i].header, IntText(settings.columnFlags[i])});
    }
    for (size_t i = 0; i < kPriorityLevelCount; ++i) {
        entries.push_back(
            {kSettingSection, kPrioritySettingKeys[i].key, IntText(settings.priorityFlags[i])});
    }
    entries.push_back({kSettingSection, kFtpFileKey, IntText(settings.ftpFile)});
    entries.push_back({kSettingSection, kLastIpKey, settings.lastIp});
    // Goes out in the scrambled form, which is what LoadSettings passes to SetScrambledPassword.
    entries.push_back({kSettingSection, kFtpPasswordKey, settings.diag.GetScrambledPassword()});
    entries.push_back({kExportSection, kSepCsvKey, settings.diag.GetSepCsv()});
    entries.push_back({kExportSection, kSepAsciiKey, settings.diag.GetSepAscii()});
    entries.insert(entries.end(), more.begin(), more.end());
    // The path is converted because messages are code page 1252 while paths are UTF-8; the file's
    // own reason travels separately as the diagnosis.
    if (!file.WriteStrings(entries)) {
        // A silent loss of the user's settings would only show at the next start.
        return CStatus::Fail(EStatusKind::kWriteFailed,
                             StrFormat("Settings could not be saved:\n%s",
                                       PathToText(file.GetPath()).c_str()))
            .WithDiagnosis(file.WriteFailure());
    }
    return CStatus::Ok();
}
