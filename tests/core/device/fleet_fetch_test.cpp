// A plant's stations: the list file, and the fetch of all of them against
// several FTP test servers on 127.0.0.1, one of them dead and one slow.
#include "core/device/fleet_fetch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>

#include "core/device/kept_file_name.h"
#include "core/device/station_list.h"
#include "core/events/save_as_name.h"
#include "event_file_builder.h"
#include "fetch_fixture.h"
#include "ftp_test_server.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

TEST(StationList, AddressesPortsAndComments) {
    const CResult<std::vector<CStationAddress>> list = ParseStationList(
        "\xEF\xBB\xBF# boiler house\r\n"
        "192.168.10.21\r\n"
        "  192.168.10.22   # spare CPU\n"
        "\n"
        "010.0.0.7:2121\n"
        "\t# the end",
        21);
    ASSERT_TRUE(list.IsOk()) << list.Message().text;
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ(list.Value()[0].Text(), "192.168.10.21");
    EXPECT_EQ(list.Value()[1].FileNameText(), "192.168.10.22");
    EXPECT_EQ(list.Value()[2].host, "10.0.0.7");
    EXPECT_EQ(list.Value()[2].port, 2121);
    EXPECT_EQ(list.Value()[2].Text(), "10.0.0.7:2121");
    EXPECT_EQ(list.Value()[2].FileNameText(), "10.0.0.7-2121");

    // Lines without a port take the one given for the list.
    EXPECT_EQ(ParseStationList("10.0.0.1\n", 2100).Value()[0].port, 2100);
}

TEST(StationList, WhatIsNoStationNamesItsLine) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"10.0.0.1\n10.0.0\n", "line 2: '10.0.0' is not an IPv4 address"},
        {"plc-boiler\n", "line 1: 'plc-boiler' is not an IPv4 address"},
        {"10.0.0.256\n", "line 1: '10.0.0.256' is not an IPv4 address"},
        {"10.0.0.1:0\n", "line 1: '10.0.0.1:0' has no port"},
        {"10.0.0.1:70000\n", "line 1: '10.0.0.1:70000' has no port"},
        {"10.0.0.1 10.0.0.2\n", "line 1: '10.0.0.1 10.0.0.2' is not an IPv4 address"},
        {"10.0.0.1\n#\n10.0.0.1\n", "line 3: 10.0.0.1 is listed twice (first on line 1)"},
        {"# nothing\n\n", "lists no station"},
        {"", "lists no station"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const CResult<std::vector<CStationAddress>> list = ParseStationList(c.text, 21);
        ASSERT_FALSE(list.IsOk());
        EXPECT_EQ(list.Kind(), EStatusKind::kUsage);
        EXPECT_EQ(list.Message().text.rfind(c.message, 0), 0u) << list.Message().text;
    }
}

class FleetFetch : public ::testing::Test {
  protected:
    // A station of its own: its folder, its file, its server.
    struct CStation {
        std::unique_ptr<CTempDir> root = std::make_unique<CTempDir>();
        std::string bytes;
        std::unique_ptr<CFtpTestServer> server;
    };

    CStation& AddStation(uint8_t seed, std::vector<std::string> switches = {}) {
        CStation& station = stations.emplace_back();
        CEventFileBuilder file(2, 0, {10, 0, 0, seed}, 0x10);
        for (int i = 0; i < seed; ++i) {
            CRecordSpec fields;
            fields.second = static_cast<uint8_t>(i);
            file.Record(fields);
        }
        station.bytes = file.Empty(1).Bytes();
        WriteBytes(StationFile(station.root->Str(), "E:\\Event.bin"), station.bytes);
        station.server = std::make_unique<CFtpTestServer>(station.root->Str(), switches);
        return station;
    }

    CFleetRequest Request(const std::vector<uint16_t>& ports) const {
        CFleetRequest request;
        for (const uint16_t port : ports) {
            request.stations.push_back({"127.0.0.1", port});
        }
        request.logon.user = "service";
        request.logon.password = "secret";
        request.timeout = std::chrono::milliseconds(10000);
        request.outputDirectory = output.Str();
        return request;
    }

    std::vector<CStation> stations;
    CTempDir output;
};

// The slow station is held until the others' files are there: it holds up
// none of them, and every station gets its row.
TEST_F(FleetFetch, ADeadAndASlowStationHoldUpNoOther) {
    CTempDir signals;
    const std::string release = signals.File("release");
    stations.reserve(3);
    CStation& slow = AddStation(3, {"slow=8", PathSwitch("release-file", release)});
    CStation& first = AddStation(4);
    CStation& second = AddStation(5);
    const uint16_t dead = UnusedLocalPort();
    CFleetRequest request =
        Request({slow.server->Port(), first.server->Port(), dead, second.server->Port()});
    request.parallel = 2;

    std::vector<CFleetResult> results;
    std::atomic<size_t> reported{0};
    std::thread fleet([&] {
        FetchFleet(request, [&](const CFleetResult& result) {
            results.push_back(result);
            ++reported;
        });
    });
    const auto saved = [&] {
        size_t files = 0;
        for (const auto& entry : fs::directory_iterator(output.Path())) {
            files += entry.path().extension() == ".bin" ? 1 : 0;
        }
        return files;
    };
    // The two other good stations are saved while the slow one still waits.
    for (int i = 0; i < 600 && saved() < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(saved(), 2u);
    EXPECT_EQ(reported, 0u);  // reported in the list's order: the slow one first
    WriteBytes(release, "");
    fleet.join();

    ASSERT_EQ(results.size(), 4u);
    for (size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i].index, i);
        EXPECT_EQ(results[i].station.port, request.stations[i].port);
    }
    const CStation* good[] = {&slow, &first, nullptr, &second};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const CFleetResult& result = results[i];
        if (good[i] == nullptr) {
            EXPECT_EQ(result.status.Message().text, "CPU login not possible.");
            EXPECT_TRUE(result.savedPath.empty());
            continue;
        }
        ASSERT_TRUE(result.status.IsOk()) << result.status.Message().text;
        EXPECT_EQ(result.bytes, static_cast<int64_t>(good[i]->bytes.size()));
        EXPECT_EQ(ReadBytes(result.savedPath), good[i]->bytes);
        // The name Save As proposes, the port after the address.
        const std::string name = fs::path(result.savedPath).filename().string();
        const std::string station = "127.0.0.1-" + std::to_string(result.station.port) + "_AR_";
        EXPECT_EQ(name.rfind(station, 0), 0u) << name;
        EXPECT_EQ(name.size(), station.size() + 15) << name;  // yymmdd_HHMM.bin
    }
    // The three files and nothing else: no copy left behind.
    EXPECT_EQ(saved(), 3u);
    EXPECT_EQ(std::distance(fs::directory_iterator(output.Path()), fs::directory_iterator()), 3);
}

// A header that names another file than the one asked for: the file gets
// the name Save As would give it after the load.
TEST_F(FleetFetch, TheSavedNameFollowsTheHeader) {
    CStation& station = stations.emplace_back();
    station.bytes = CEventFileBuilder(2, 0, {10, 0, 0, 1}, 0x21).Record({}).Empty(1).Bytes();
    WriteBytes(StationFile(station.root->Str(), "E:\\Event.bin"), station.bytes);
    station.server = std::make_unique<CFtpTestServer>(station.root->Str());
    std::vector<CFleetResult> results;
    FetchFleet(Request({station.server->Port()}),
               [&results](const CFleetResult& result) { results.push_back(result); });
    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0].status.IsOk());
    const std::string name = fs::path(results[0].savedPath).filename().string();
    EXPECT_NE(name.find("_CF_"), std::string::npos) << name;
    EXPECT_EQ(ReadBytes(results[0].savedPath), station.bytes);
}

// Names count minutes only: a second file of the same minute is numbered,
// and a name a link already takes (even a dangling one) is left to it.
TEST(KeptFileName, ANameTakenGetsTheNextNumber) {
    const CTempDir dir;
    const int64_t loadTime = 1'700'000'000;
    const std::string stem = SaveAsName("10.0.0.1-2121", 0x10, loadTime);
    const auto next = [&] {
        return UnusedKeptFilePath(dir.Str(), "10.0.0.1-2121", 0x10, loadTime);
    };
    EXPECT_EQ(next(), dir.File(stem + ".bin"));
    WriteBytes(dir.File(stem + ".bin"), "first");
    EXPECT_EQ(next(), dir.File(stem + "_2.bin"));
#if defined(_WIN32)
    WriteBytes(dir.File(stem + "_2.bin"), "second");  // links need rights there
#else
    fs::create_symlink(dir.File("gone"), dir.File(stem + "_2.bin"));
#endif
    EXPECT_EQ(next(), dir.File(stem + "_3.bin"));
    // Another file code is another name.
    EXPECT_EQ(UnusedKeptFilePath(dir.Str(), "10.0.0.1-2121", 0x21, loadTime),
              dir.File(SaveAsName("10.0.0.1-2121", 0x21, loadTime) + ".bin"));
}

}  // namespace
