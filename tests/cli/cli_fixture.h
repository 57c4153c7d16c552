#pragma once
// quellon-cli as a script uses it: a copy of the program in a directory of its
// own, with the catalogue beside it, and a small event file (three events
// shown without a filter, one Debug event hidden).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "event_file_builder.h"
#include "history_fixture.h"
#include "process.h"
#include "temp_dir.h"
#include "text_lines.h"

class CliFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteTestCatalog(dir);
        program = dir.File("quellon-cli");
        std::filesystem::copy_file(QUELLON_CLI_PATH, program);
        CEventFileBuilder file(2, 0, {10, 1, 2, 3}, 0x11);
        CRecordSpec start;  // Info, Cpu own, task 0
        start.eventWord = 0x5001;
        start.info = "FW 4.0";
        file.Record(start);
        CRecordSpec missing;  // Error, module 3
        missing.eventWord = 0xB407;
        missing.address = 0x1200;
        missing.taskId = 1;
        missing.second = 10;
        file.Record(missing);
        CRecordSpec wire;  // Warn, signal 5 of module 3
        wire.eventWord = 0x8805;
        wire.address = 0x2250;
        wire.taskId = 2;
        wire.second = 11;
        wire.repeat = 4;
        file.Record(wire);
        CRecordSpec debug;  // Debug, hidden without a filter
        debug.eventWord = 0x2001;
        debug.taskId = 7;
        debug.second = 12;
        file.Record(debug);
        file.Empty(2);
        eventFile = dir.File("events.bin");
        WriteBytes(eventFile, file.Bytes());
    }

    CProcessResult Run(std::vector<std::string> args, const CProcessStreams& streams = {}) {
        args.insert(args.begin(), program);
        return RunProcess(args, {}, streams);
    }

    // The row lines of a CSV export of the event file with the columns Cntr
    // and Text, the options after args.
    std::vector<std::string> CsvRows(std::vector<std::string> args) {
        args.insert(args.begin(), {"export", eventFile, "--csv", "-", "--columns", "Cntr,Text"});
        const CProcessResult result = Run(args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        std::vector<std::string> rows;
        const size_t header = result.out.find("Cntr;Text\r\n");
        if (header == std::string::npos) {
            return rows;
        }
        std::string rest = result.out.substr(header + 11);
        for (size_t end; (end = rest.find("\r\n")) != std::string::npos; rest.erase(0, end + 2)) {
            rows.push_back(rest.substr(0, end));
        }
        return rows;
    }

    // The text's lines, without their line feeds.
    static std::vector<std::string> Lines(const std::string& text) { return TextLines(text); }

    // The lines after the first (which holds the load time).
    static std::string WithoutTimeLine(const std::string& text) {
        return text.substr(text.find('\n') + 1);
    }

    CTempDir dir;
    std::string program, eventFile;
};
