// The stations' time zones, against both engines: kept per station in the
// archive (archive station --zone), listed, taken by show and export of the
// archive, two stations in different zones merged by UTC when both have
// one, by station time otherwise, --zone before what the archive keeps.
#include <gtest/gtest.h>

#include <filesystem>

#include "archive_fixture.h"
#include "cli_archive_program.h"
#include "event_file_builder.h"
#include "history_fixture.h"
#include "process.h"
#include "text_lines.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
    return TextLines(text);
}

// Three events of a station at hh:mm, hh:mm+1 and hh:mm+2 on 2013-09-17,
// event codes code, code+1, code+2.
std::string Station(std::array<uint8_t, 4> ip, uint8_t hour, uint8_t minute, uint16_t code) {
    CEventFileBuilder file(2, 0, ip, 0x10);
    for (uint8_t k = 0; k < 3; ++k) {
        CRecordSpec event;
        event.year = 13;
        event.month = 9;
        event.day = 17;
        event.hour = hour;
        event.minute = static_cast<uint8_t>(minute + k);
        event.second = 0;
        event.eventWord = static_cast<uint16_t>(0x5000 | (code + k));
        file.Record(event);
    }
    file.Empty(4);
    return file.Bytes();
}

class CliArchiveZones : public CliArchiveProgram {
  protected:
    void SetUp() override {
        CliArchiveProgram::SetUp();
        // Berlin's 17:00 is 15:00 UTC, the other's 16:30 is 16:30 UTC: by
        // station time Berlin's events are the newer, by UTC the other's.
        berlin = dir.File("berlin.bin");
        WriteBytes(berlin, Station({10, 0, 0, 1}, 17, 0, 0x100));
        london = dir.File("london.bin");
        WriteBytes(london, Station({10, 0, 0, 2}, 16, 30, 0x200));
        const CProcessResult added = Run({"archive", "add", archiveName, berlin, london});
        EXPECT_EQ(added.exitCode, 0) << added.err;
    }

    void SetZone(const std::string& station, const std::string& zone) {
        const CProcessResult set =
            Run({"archive", "station", archiveName, station, "--zone", zone});
        ASSERT_EQ(set.exitCode, 0) << set.err;
    }

    // The rows of show --archive: each row's lead columns and Code, as "UTC|station|code".
    std::vector<std::string> ShownRows(std::vector<std::string> more = {}) {
        std::vector<std::string> args = {"show", "--archive", archiveName, "--columns", "Code"};
        args.insert(args.end(), more.begin(), more.end());
        const CProcessResult shown = Run(args);
        EXPECT_EQ(shown.exitCode, 0) << shown.err;
        std::vector<std::string> rows;
        bool table = false;
        for (std::string line : Lines(shown.out)) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            if (table) {
                while (!line.empty() && (line.back() == ' ' || line.back() == '|')) {
                    line.pop_back();
                }
                std::string compact;
                for (const char c : line) {
                    if (c != ' ') {
                        compact += c;
                    }
                }
                rows.push_back(compact);
            }
            table = table || line.rfind("---", 0) == 0 || line.rfind("------", 0) == 0;
        }
        return rows;
    }

    std::string berlin, london;
};

TEST_P(CliArchiveZones, StationsInDifferentZonesAreMergedByUtcWhenBothHaveOne) {
    // Without zones: by station time, no column UTC.
    EXPECT_EQ(ShownRows(),
              (std::vector<std::string>{"10.0.0.1|0x0102", "10.0.0.1|0x0101", "10.0.0.1|0x0100",
                                        "10.0.0.2|0x0202", "10.0.0.2|0x0201", "10.0.0.2|0x0200"}));
    // One station with a zone: still by station time, its UTC told.
    SetZone("10.0.0.1", "Europe/Berlin");
    EXPECT_EQ(ShownRows(),
              (std::vector<std::string>{"2013/09/1715:02:00|10.0.0.1|0x0102",
                                        "2013/09/1715:01:00|10.0.0.1|0x0101",
                                        "2013/09/1715:00:00|10.0.0.1|0x0100", "|10.0.0.2|0x0202",
                                        "|10.0.0.2|0x0201", "|10.0.0.2|0x0200"}));
    // Both: by UTC, the other station's events are the newer.
    SetZone("10.0.0.2", "UTC");
    EXPECT_EQ(ShownRows(),
              (std::vector<std::string>{
                  "2013/09/1716:32:00|10.0.0.2|0x0202", "2013/09/1716:31:00|10.0.0.2|0x0201",
                  "2013/09/1716:30:00|10.0.0.2|0x0200", "2013/09/1715:02:00|10.0.0.1|0x0102",
                  "2013/09/1715:01:00|10.0.0.1|0x0101", "2013/09/1715:00:00|10.0.0.1|0x0100"}));
    // --zone goes before what the archive keeps, for every station.
    EXPECT_EQ(ShownRows({"--zone", "+01:00"}).front(), "2013/09/1716:02:00|10.0.0.1|0x0102");

    const CProcessResult exported = Run({"export", "--archive", archiveName, "--jsonl", "-"});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    const std::vector<std::string> lines = Lines(exported.out);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_NE(lines[0].find("\"station\":\"10.0.0.2\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("\"time_utc\":\"2013-09-17T16:32:00.000000Z\""), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[3].find("\"time_utc\":\"2013-09-17T15:02:00.000000Z\""), std::string::npos)
        << lines[3];
}

// The same rules for files: --zone for all of them.
TEST_P(CliArchiveZones, ShowOfFilesWithAZoneTellsUtcFirst) {
    const CProcessResult shown =
        Run({"show", berlin, "--zone", "Europe/Berlin", "--columns", "Date,Time,Code"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    const std::vector<std::string> lines = Lines(shown.out);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 5, lines.end() - 2),
              (std::vector<std::string>{"UTC                |Date      |Time    |Code  ",
                                        "-------------------+----------+--------+------+",
                                        "2013/09/17 15:02:00|2013/09/17|17:02:00|0x0102"}))
        << shown.out;
    // Without a zone not a byte of it changes.
    const CProcessResult plain = Run({"show", berlin, "--columns", "Date,Time,Code"});
    EXPECT_EQ(plain.out.find("UTC"), std::string::npos);
}

TEST_P(CliArchiveZones, ArchiveStationKeepsAndListsTheZone) {
    CProcessResult listed = Run({"archive", "stations", archiveName});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(listed.out.find("Zone"), std::string::npos) << listed.out;

    const CProcessResult set =
        Run({"archive", "station", archiveName, "10.0.0.1", "--zone", "Europe/Berlin"});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    ASSERT_EQ(Lines(set.out).size(), 2u) << set.out;
    EXPECT_EQ(Lines(set.out)[0].substr(Lines(set.out)[0].size() - 4), "Zone");
    EXPECT_EQ(Lines(set.out)[1].substr(Lines(set.out)[1].size() - 13), "Europe/Berlin");

    listed = Run({"archive", "stations", archiveName, "--jsonl"});
    ASSERT_EQ(Lines(listed.out).size(), 2u);
    EXPECT_NE(Lines(listed.out)[0].find(",\"zone\":\"Europe/Berlin\"}"), std::string::npos);
    EXPECT_EQ(Lines(listed.out)[1].find("zone"), std::string::npos);

    const CProcessResult cleared =
        Run({"archive", "station", archiveName, "10.0.0.1", "--no-zone"});
    ASSERT_EQ(cleared.exitCode, 0) << cleared.err;
    EXPECT_EQ(cleared.out.find("Zone"), std::string::npos) << cleared.out;

    const CProcessResult missing =
        Run({"archive", "station", archiveName, "10.9.9.9", "--zone", "UTC"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("holds no station 10.9.9.9"), std::string::npos) << missing.err;
}

INSTANTIATE_ARCHIVE_ENGINES(CliArchiveZones);

}  // namespace
