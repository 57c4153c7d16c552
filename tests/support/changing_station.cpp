/*
 * Puts each session's version of the remote file in a folder numbered from 1, then starts the FTP
 * server over them.
 */
#include "changing_station.h"

#include <filesystem>

#include "temp_dir.h"

namespace fs = std::filesystem;

CChangingStation::CChangingStation(const std::vector<std::optional<std::string>>& files,
                                   const std::string& remoteName) {
    for (size_t session = 0; session < files.size(); ++session) {
        // A nullopt leaves its number without a folder: {a, nullopt, b} makes only 1 and 3.
        if (files[session]) {
            const std::string folder = m_root.File(std::to_string(session + 1));
            fs::create_directories(folder);
            WriteBytes(StationFile(folder, remoteName), *files[session]);
        }
    }
    m_server = std::make_unique<CFtpTestServer>(
        m_root.Str(), std::vector<std::string>{PathSwitch("steps", m_root.Str())});
}
