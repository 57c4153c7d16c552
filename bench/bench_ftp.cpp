// Fetching a 64 MiB event file from the local test FTP server, against curl
// downloading the same file from the same server in the same run. Both
// counters are bytes per second of wall time; ours should not be slower.
// And a fleet of 32 local stations fetched at once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/device/fetch_event_file.h"
#include "core/device/fleet_fetch.h"
#include "core/events/progress.h"
#include "ftp_test_server.h"
#include "temp_dir.h"

namespace {

constexpr size_t kFileBytes = 64u << 20;

struct CServedFile {
    CTempDir station;
    CTempDir program;
    std::unique_ptr<CFtpTestServer> server;

    CServedFile() {
        std::string bytes(kFileBytes, '\0');
        for (size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
        }
        WriteBytes(station.File("E:\\CpuEventRam_cr.bin"), bytes);
        server = std::make_unique<CFtpTestServer>(station.Str());
    }
};

CServedFile& Served() {
    static CServedFile served;
    return served;
}

void BM_FetchEventFile(benchmark::State& state) {
    CServedFile& served = Served();
    CFetchRequest request;
    request.logon.host = "127.0.0.1";
    request.logon.port = served.server->Port();
    request.logon.user = "service";
    request.logon.password = "secret";
    request.fileCode = 0x11;
    request.directory = served.program.Str();
    CNoProgress progress;
    for (auto _ : state) {
        const CResult<CFetchedEventFile> result = FetchEventFile(request, progress);
        if (!result.IsOk() || result->bytes != static_cast<int64_t>(kFileBytes)) {
            state.SkipWithError(result.Message().text.c_str());
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}
BENCHMARK(BM_FetchEventFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// curl in active mode too ("-P"), asking for the path as it stands, so both
// make the same kind of data connection to the same server.
void BM_CurlDownload(benchmark::State& state) {
    CServedFile& served = Served();
    const std::string target = served.program.File("curl.bin");
    const std::string command =
        "curl -s -S --ftp-method nocwd -P 127.0.0.1 -u service:secret -o '" + target +
        "' 'ftp://127.0.0.1:" + std::to_string(served.server->Port()) + "/E:%5CCpuEventRam_cr.bin'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("curl failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}
BENCHMARK(BM_CurlDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

// A plant of 32 stations, each its own local server that takes a fifth of a
// second before it greets: fetched as a fleet, all at once, the whole takes
// about as long as the slowest station, not the sum of them. Counters: the
// fleet's wall time against the slowest single fetch and against the sum.
constexpr size_t kFleetStations = 32;
constexpr const char* kStationDelay = "slow=0.2";

struct CServedFleet {
    std::vector<std::unique_ptr<CTempDir>> roots;
    std::vector<std::unique_ptr<CFtpTestServer>> servers;
    CTempDir output;

    CServedFleet() {
        for (size_t i = 0; i < kFleetStations; ++i) {
            roots.push_back(std::make_unique<CTempDir>());
            std::string bytes(64 << 10, '\0');
            bytes[0] = 2;
            bytes[9] = 0x10;
            for (size_t b = 16; b < bytes.size(); ++b) {
                bytes[b] = static_cast<char>((b * 2654435761u + i) >> 13);
            }
            WriteBytes(StationFile(roots.back()->Str(), "E:\\Event.bin"), bytes);
            servers.push_back(std::make_unique<CFtpTestServer>(
                roots.back()->Str(), std::vector<std::string>{kStationDelay}));
        }
    }

    CFleetRequest Request(size_t parallel) const {
        CFleetRequest request;
        for (const auto& server : servers) {
            request.stations.push_back({"127.0.0.1", server->Port()});
        }
        request.logon.user = "service";
        request.logon.password = "secret";
        request.outputDirectory = output.Str();
        request.parallel = parallel;
        return request;
    }
};

CServedFleet& Fleet() {
    static CServedFleet fleet;
    return fleet;
}

void BM_FleetFetch(benchmark::State& state) {
    CServedFleet& fleet = Fleet();
    const CFleetRequest request = fleet.Request(static_cast<size_t>(state.range(0)));
    double slowest = 0, sum = 0, wall = 0;
    for (auto _ : state) {
        slowest = sum = 0;
        const auto start = std::chrono::steady_clock::now();
        bool failed = false;
        FetchFleet(request, [&](const CFleetResult& result) {
            const double seconds = std::chrono::duration<double>(result.took).count();
            slowest = std::max(slowest, seconds);
            sum += seconds;
            failed = failed || !result.status;
        });
        wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (failed) {
            state.SkipWithError("a station failed");
            break;
        }
    }
    state.counters["stations"] = static_cast<double>(kFleetStations);
    state.counters["slowest_s"] = slowest;
    state.counters["sum_s"] = sum;
    state.counters["x_slowest"] = wall / slowest;
    state.counters["x_sum"] = wall / sum;
}
BENCHMARK(BM_FleetFetch)->Arg(32)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
