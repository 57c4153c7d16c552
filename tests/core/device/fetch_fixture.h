#pragma once
// What the FTP session tests share: a station directory served by the test
// FTP server, a program directory the fetch writes into, a progress sink that
// records the steps, and the request the desktop program would make.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/device/fetch_event_file.h"
#include "core/events/progress.h"
#include "ftp_test_server.h"
#include "number_pattern.h"
#include "temp_dir.h"

class CRecordingProgress : public IProgressSink {
  public:
    void SetAccessText(const std::string& text) override { texts.push_back(text); }
    void SetDbSize(const std::string&) override {}
    void SetRecordCount(const std::string&) override {}
    void StartProgress(int64_t) override {}
    void StepProgress() override {}
    std::vector<std::string> texts;
};

// Bytes of every value, CR and LF included, so a text-mode transfer would show.
inline std::string StationBytes(size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    unsigned value = seed;
    for (char& byte : bytes) {
        value = value * 1103515245u + 12345u;
        byte = static_cast<char>(value >> 16);
    }
    return bytes;
}

// The port in "PORT 127,0,0,1,p1,p2" differs from run to run.
inline std::vector<std::string> WithPortMasked(std::vector<std::string> commands) {
    const std::string prefix = "PORT 127,0,0,1,";
    for (std::string& command : commands) {
        if (command.rfind(prefix, 0) == 0) {
            const std::string rest = command.substr(prefix.size());
            const size_t comma = rest.find(',');
            const bool wellFormed = comma != std::string::npos && comma > 0 &&
                                    rest.find_first_not_of("0123456789,") == std::string::npos &&
                                    std::stoi(rest.substr(0, comma)) < 256 &&
                                    std::stoi(rest.substr(comma + 1)) < 256;
            command = prefix + (wellFormed ? "<port>" : "<bad:" + rest + ">");
        }
    }
    return commands;
}

class FetchFixture : public ::testing::Test {
  protected:
    static constexpr std::chrono::milliseconds kTestTimeout{1000};

    void Serve(const std::string& name, const std::string& bytes) const {
        WriteBytes(StationFile(m_station.Str(), name), bytes);
    }

    CFetchRequest Request(uint16_t port, int fileCode) const {
        CFetchRequest request;
        request.logon.host = "127.0.0.1";
        request.logon.port = port;
        request.logon.user = "service";
        request.logon.password = "secret";
        request.timeout = kTestTimeout;
        request.fileCode = fileCode;
        request.directory = m_program.Str();
        return request;
    }

    // The names of the files in the program directory.
    std::vector<std::string> ProgramFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_program.Path())) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    std::string DiagTmp() const { return m_program.File("diag.tmp"); }

    CTempDir m_station;
    CTempDir m_program;
    CRecordingProgress m_progress;
};
