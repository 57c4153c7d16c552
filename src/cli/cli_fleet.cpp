/*
 * Fetches the same event file from each station of a list, with several sessions at once, and
 * prints a table row per result. RunFleetFetch settles options, list, forwarding, output folder
 * and archive before the first station is asked. FetchFleet then reports each result to a
 * callback, which prints the row, adds a fetched file to the archive and, within that addition,
 * lets the forwarding see the bytes. After the last result the forwarding is finished, and one
 * failed station or archive addition is enough for a failing exit status.
 */
#include "cli/cli_fleet.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <system_error>
#include <vector>

#include "cli/cli_archived_history.h"
#include "cli/cli_history.h"
#include "cli/cli_report.h"
#include "core/device/device_messages.h"
#include "core/device/fleet_fetch.h"
#include "core/device/station_list.h"
#include "core/events/file_codes.h"
#include "core/files/atomic_file.h"
#include "core/files/file_messages.h"
#include "core/files/native_path.h"
#include "core/text/format.h"
#include "core/text/time_text.h"

namespace fs = std::filesystem;

namespace {

// 1,048,576 bytes; a longer list is treated like one that cannot be read.
constexpr size_t kMaxListBytes = 1 << 20;

// Lets a unique_ptr close the file on each way out of ReadList; it is not called for a null
// pointer.
struct CFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The list's bytes; nothing when it cannot be read.
std::optional<std::string> ReadList(const CCliFile& list) {
    std::unique_ptr<std::FILE, CFileCloser> file(OpenFileUtf8(list.path, "rb"));
    if (!file) {
        return std::nullopt;
    }
    std::string text;
    char block[4096];
    for (size_t read; (read = std::fread(block, 1, sizeof block, file.get())) > 0;) {
        text.append(block, read);
        // Checked after each block, so the text exceeds the limit by at most 4096 bytes before
        // reading stops.
        if (text.size() > kMaxListBytes) {
            return std::nullopt;
        }
    }
    // fread returns 0 at the end of the file and on an error alike; without this check a list cut
    // short would pass as complete.
    if (std::ferror(file.get()) != 0) {
        return std::nullopt;
    }
    return text;
}

// Lays out the result table. The station column is measured from the whole list beforehand,
// because rows are printed one by one and could not be realigned later.
class CFleetTable {
  public:
    explicit CFleetTable(const std::vector<CStationAddress>& stations) {
        for (const CStationAddress& station : stations) {
            m_stationWidth = std::max(m_stationWidth, station.Text().size());
        }
    }

    std::string Header() const { return Line("Station", "Bytes", "Time", "Result"); }

    // Shows a saved file by its name without the folder, and a failure by its status as a single
    // line.
    std::string Row(const CFleetResult& result) const {
        const double seconds = std::chrono::duration<double>(result.took).count();
        const std::string saved = result.status
                                      ? "saved " + Utf8Path(NativePath(result.savedPath).filename())
                                      : "failed: " + OneLineText(result.status);
        return Line(result.station.Text(), StrFormat("%lld", static_cast<long long>(result.bytes)),
                    StrFormat("%.1f s", seconds), saved);
    }

  private:
    std::string Line(const std::string& station, const std::string& bytes, const std::string& time,
                     const std::string& result) const {
        std::string line = station;
        // Pads to two blanks past the longest station: at a width of 12, a text of 7 characters
        // gets 7 blanks. The sizes are unsigned, so the station must be one the constructor has
        // measured, or the heading, which the starting width of 7 covers.
        line.append(m_stationWidth + 2 - station.size(), ' ');
        // Aligns to the right: 5 digits get 5 blanks in the 10 wide column. The comparison keeps
        // the unsigned difference from wrapping for a longer text.
        line.append(kBytesWidth > bytes.size() ? kBytesWidth - bytes.size() : 0, ' ');
        line += bytes;
        line.append(kTimeWidth > time.size() ? kTimeWidth - time.size() : 0, ' ');
        line += time;
        line += "  " + result + "\n";
        return line;
    }

    static constexpr size_t kBytesWidth = 10;
    static constexpr size_t kTimeWidth = 9;
    size_t m_stationWidth = 7;  // "Station"
};

}  // namespace

int RunFleetFetch(const CFetchOptions& options, const std::string& usage) {
    if (options.parallel < 1 || options.parallel > kMaxFleetParallel) {
        return Usage(UsageError(StrFormat("--parallel: from 1 to %d sessions at once",
                                          static_cast<int>(kMaxFleetParallel))),
                     usage);
    }
    const CResult<nsFTP::CRateFloor> floor = RateFloorOf(options);
    if (!floor) {
        return Usage(floor.Status(), usage);
    }
    const CCliFile list = InputFileOf(options.hostsFile);
    const std::optional<std::string> text = ReadList(list);
    if (!text) {
        return ReportFailure(StationListReadError(list.path), list, {list.path});
    }
    CResult<std::vector<CStationAddress>> stations = ParseStationList(*text, options.port);
    if (!stations) {
        return Usage(UsageError("--hosts " + list.shown + ": " + stations.Message().text), usage);
    }
    // Collected now, since the forwarding needs the names before the stations are moved into the
    // request.
    std::vector<std::string> names;
    for (const CStationAddress& station : stations.Value()) {
        names.push_back(station.Text());
    }
    // The receivers' usage and the catalogue (the forwarded texts) before
    // the first station is asked.
    CShownHistory view;
    if (!options.forward.receivers.empty()) {
        // Only the zone is filled in; the other view options keep their defaults.
        CHistoryOptions viewOptions;
        viewOptions.zone = options.zone;
        if (const CStatus prepared = PrepareView(viewOptions, view); !prepared) {
            return Usage(prepared, usage);
        }
    } else if (!options.zone.empty()) {
        // Reached when --hosts, --archive and --zone are given without a receiver, a combination
        // RunFetch lets through.
        return Usage(UsageError("--zone: gives the events fetch forwards their time in UTC; it "
                                "applies to --forward"),
                     usage);
    }
    CFleetForwarding forwarding;
    // Called without receivers too, with a view left at its defaults. Wrong usage and a failed
    // start are told apart below, as only the first prints the usage text.
    if (const CStatus started =
            forwarding.Start(options.forward, names, options.archive, view.Zone(), view.catalog);
        !started) {
        if (started.Kind() == EStatusKind::kUsage) {
            return Usage(started, usage);
        }
        std::cerr << kProgramName << ": " << OneLine(started) << std::endl;
        return kExitFailure;
    }
    if (const CStatus folder = MakeOutputFolder(options.outputDirectory); !folder) {
        return ReportFailure(folder, {options.outputDirectory, options.outputDirectory},
                             {options.outputDirectory});
    }
    std::unique_ptr<CFetchArchive> archive;
    if (const int unopened = CFetchArchive::Open(options.archive, usage, archive); unopened != 0) {
        return unopened;
    }
    // Stays true when no archive is kept, so that alone does not fail the run.
    bool archived = true;

    CFleetRequest request;
    // Leaves the parsed list moved from; the table and the final count read the stations from the
    // request.
    request.stations = std::move(stations).Value();
    request.logon.user = options.user;
    request.logon.password = LogonPassword();
    request.rateFloor = floor.Value();
    request.fileCode = FileCodeOfTag(options.file);
    request.outputDirectory = options.outputDirectory;
    request.parallel = options.parallel;

    const CFleetTable table(request.stations);
    bool written = WriteToStdout(table.Header()) && std::fflush(stdout) == 0;
    size_t failed = 0;
    // The callback changes plain local variables without a lock, so its calls must not overlap.
    FetchFleet(request, [&](const CFleetResult& result) {
        failed += result.status ? 0 : 1;
        // Each row as soon as it is known: a long list shows its progress.
        written = WriteToStdout(table.Row(result)) && std::fflush(stdout) == 0 && written;
        if (archive != nullptr && result.status) {
            const std::string station = result.station.Text();
            // The same order matters here: with archived in front, one failed addition would keep
            // the later files out of the archive.
            archived =
                archive->AddFile(result.savedPath, station, RemoteEventFileName(request.fileCode),
                                 CurrentCalendarTime(),
                                 [&forwarding, &station](const CEventBufferPtr& bytes) {
                                     // Passes the file's bytes to the forwarding while the
                                     // addition is under way; the captured station lives only
                                     // until this callback returns.
                                     return forwarding.WithinAdd(station, bytes);
                                 }) &&
                archived;
            // Comes after AddFile has returned, and also when the addition failed.
            forwarding.Added();
        }
    });
    // Counts the stations listed, not the results: 5 stations with 2 failures give 3 fetched.
    const size_t count = request.stations.size();
    std::cerr << kProgramName << ": " << count << (count == 1 ? " station: " : " stations: ")
              << count - failed << " fetched, " << failed << " failed" << std::endl;
    // A fleet's run ends: what the receivers have not taken within the
    // bounded time of an end waits in the archive for the next run.
    forwarding.Finish();
    // Checked after Finish, so a broken standard output does not keep the forwarding from being
    // ended properly.
    if (!written) {
        return ReportFailure(WriteFileError(kStandardOutputName),
                             {kStandardOutputPath, kStandardOutputName}, {kStandardOutputName});
    }
    return failed == 0 && archived ? 0 : kExitFailure;
}
