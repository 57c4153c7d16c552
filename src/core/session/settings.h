#pragma once
// The user's choices that outlive a run, read once at start and written once
// at the end, in the settings file beside the program.
#include <string>
#include <vector>

#include "core/config/ini_file.h"
#include "core/events/list_columns.h"
#include "core/events/priority.h"
#include "core/session/diag_setting_data.h"
#include "core/text/status.h"

// The station file last chosen, stored as the id of its button in the CPU
// dialog (as the settings file has always held it): "All (AR)".
inline constexpr int kDefaultFtpFile = 1035;

struct CSettings {
    CColumnFlags columnFlags = DefaultColumnFlags();
    CPriorityFlags priorityFlags = DefaultPriorityFlags();
    int ftpFile = kDefaultFtpFile;
    std::string lastIp;
    CDiagSettingData diag;
};

// Reads every key with its default, in the order of the settings file;
// the password's default comes from the deployment. A file that cannot be
// read (or is over the INI size limit) gives every default.
CSettings LoadSettings(const CIniFile& file, const std::string& defaultPassword);
// Writes every key in the same order, in one replacement of the file; the
// file is created readable and writable by its owner only. Fails (kWriteFailed,
// "Settings could not be saved:\n<path>") when it could not be written, or
// when a file is there that could not be read (one that cannot be opened, or
// one over the INI size limit): it stays as it was.
CStatus SaveSettings(CIniFile& file, const CSettings& settings);
// The same, with keys of other sections written after them in the same
// replacement of the file (the desktop program's own section).
CStatus SaveSettings(CIniFile& file, const CSettings& settings,
                     const std::vector<CIniFile::CEntry>& more);

// A flag as a two-state check box shows it: 1 stays 1, anything else is 0.
constexpr int CheckBoxFlag(int flag) {
    return flag == 1 ? 1 : 0;
}
