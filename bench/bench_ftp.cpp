// Fetching a 64 MiB event file from the local test FTP server, against curl
// downloading the same file from the same server in the same run. Both
// counters are bytes per second of wall time; ours should not be slower.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/device/fetch_event_file.h"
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

}  // namespace
