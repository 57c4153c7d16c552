#pragma once
// quellon-cli copied beside a catalogue of the test's own, and the archive
// of the test (an SQLite file or a PostgreSQL database, archive_fixture.h).
#include <filesystem>
#include <string>
#include <vector>

#include "archive_fixture.h"
#include "history_fixture.h"
#include "process.h"

class CliArchiveProgram : public ArchiveEngineTest {
  protected:
    void SetUp() override {
        ArchiveEngineTest::SetUp();
        WriteTestCatalog(dir);
        program = dir.File("quellon-cli");
        std::filesystem::copy_file(QUELLON_CLI_PATH, program);
    }

    // The program's command line of these arguments.
    std::vector<std::string> Command(std::vector<std::string> args) const {
        args.insert(args.begin(), program);
        return args;
    }

    CProcessResult Run(std::vector<std::string> args,
                       const std::vector<std::string>& environment = {}) const {
        return RunProcess(Command(std::move(args)), environment);
    }

    std::string program;
};
