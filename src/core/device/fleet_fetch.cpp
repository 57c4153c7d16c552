/*
 * Fetches one event file from many stations with a small pool of threads and reports the results
 * in list order. Workers draw station indexes from a shared counter, run a whole session for each,
 * and put the result into the slot of that index. The calling thread waits on the slots in turn
 * and calls the observer. One mutex guards the slots, and the workers are joined before the
 * function is left.
 */
#include "core/device/fleet_fetch.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "core/device/device_messages.h"
#include "core/device/fetch_event_file.h"
#include "core/device/kept_file_name.h"
#include "core/events/event_record.h"
#include "core/events/file_codes.h"
#include "core/events/progress.h"
#include "core/files/native_path.h"
#include "core/text/time_text.h"

namespace {

constexpr size_t kFileCodeByte = 9;

struct CFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The file code in the saved file's header; none when it has no header.
std::optional<int> HeaderFileCode(const std::string& path) {
    std::unique_ptr<std::FILE, CFileCloser> file(OpenFileUtf8(path, "rb"));
    unsigned char header[kSlotSize];
    if (!file || std::fread(header, 1, sizeof header, file.get()) != sizeof header) {
        return std::nullopt;
    }
    return header[kFileCodeByte];
}

CFleetResult FetchOne(const CFleetRequest& fleet, size_t index) {
    CFleetResult result;
    result.index = index;
    result.station = fleet.stations[index];
    const auto start = std::chrono::steady_clock::now();
    const int64_t loadTime = CurrentCalendarTime();

    CFetchRequest request;
    request.logon = fleet.logon;
    request.logon.host = result.station.host;
    request.logon.port = result.station.port;
    request.timeout = fleet.timeout;
    request.rateFloor = fleet.rateFloor;
    request.fileCode = fleet.fileCode;
    // The name carries the time the session began, not the time it ended; loadTime is used again
    // below so that a renamed file keeps the same stamp.
    request.targetPath = UnusedKeptFilePath(fleet.outputDirectory, result.station.FileNameText(),
                                            fleet.fileCode, loadTime);
    CNoProgress progress;
    CResult<CFetchedEventFile> fetched = FetchEventFile(request, progress);
    if (!fetched) {
        result.status = fetched.Status();
    } else {
        result.bytes = fetched->bytes;
        result.status = fetched->file.Commit();
    }
    if (result.status) {
        result.savedPath = request.targetPath;
        // Save As names the file by the code its header holds, which a
        // station may set apart from the file asked for.
        const std::optional<int> code = HeaderFileCode(result.savedPath);
        if (code && *code != fleet.fileCode) {
            const std::string named = UnusedKeptFilePath(
                fleet.outputDirectory, result.station.FileNameText(), *code, loadTime);
            // A failed rename is no failure of the fetch: the file stays under its first name and
            // savedPath goes on naming it.
            std::error_code error;
            std::filesystem::rename(NativePath(result.savedPath), NativePath(named), error);
            if (!error) {
                result.savedPath = named;
            }
        }
    }
    result.took = std::chrono::steady_clock::now() - start;
    return result;
}

}  // namespace

void FetchFleet(const CFleetRequest& request, const CFleetObserver& observe) {
    const size_t count = request.stations.size();
    std::mutex mutex;
    std::condition_variable ended;
    std::vector<std::optional<CFleetResult>> results(count);
    std::atomic<size_t> next{0};

    const auto work = [&] {
        // Each index goes to one worker. With 3 stations and 2 workers, the first to finish takes
        // index 2, and the later draws of 3 and 4 end both loops.
        for (size_t index; (index = next.fetch_add(1)) < count;) {
            CFleetResult result;
            // An exception leaving the thread would end the program, and a slot left empty would
            // keep the calling thread waiting forever.
            try {
                result = FetchOne(request, index);
            } catch (const std::exception&) {
                result.index = index;
                result.station = request.stations[index];
                result.status =
                    TransferFailed(result.station.host, RemoteEventFileName(request.fileCode), 0);
            }
            const std::lock_guard<std::mutex> lock(mutex);
            results[index] = std::move(result);
            ended.notify_one();
        }
    };
    // 0 becomes 1 and 100 becomes 32; the loop below starts no more threads than there are
    // stations, so an empty list starts none.
    const size_t workers = std::clamp<size_t>(request.parallel, 1, kMaxFleetParallel);
    // Joined however this function is left: the threads use its locals.
    struct CJoined {
        // The object is declared after the mutex, the slots and the counter, so it is destroyed,
        // and waits, before they go. If the observer throws, that wait lasts until the workers
        // have gone through the rest of the list.
        std::vector<std::thread> threads;
        ~CJoined() {
            for (std::thread& thread : threads) {
                thread.join();
            }
        }
    } joined;
    std::vector<std::thread>& threads = joined.threads;
    for (size_t i = 0; i < std::min(workers, count); ++i) {
        threads.emplace_back(work);
    }
    for (size_t reported = 0; reported < count; ++reported) {
        std::unique_lock<std::mutex> lock(mutex);
        // If station 1 ends before station 0, its result stays in its slot until 0 has been
        // reported.
        ended.wait(lock, [&] { return results[reported].has_value(); });
        const CFleetResult result = std::move(*results[reported]);
        results[reported].reset();
        // Released before the observer runs, so a slow observer does not keep workers from storing
        // results.
        lock.unlock();
        if (observe) {
            observe(result);
        }
    }
}
