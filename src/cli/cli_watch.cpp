#include "cli/cli_watch.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <span>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli/cli_archived_history.h"
#include "cli/cli_duration.h"
#include "cli/cli_interrupt.h"
#include "cli/cli_report.h"
#include "cli/cli_table.h"
#include "cli/cli_terminal.h"
#include "cli/cli_zones.h"
#include "core/device/kept_file_name.h"
#include "core/device/station_list.h"
#include "core/device/station_watch.h"
#include "core/events/event_history.h"
#include "core/events/list_columns.h"
#include "core/events/merged_lists.h"
#include "core/events/priority.h"
#include "core/events/refresh.h"
#include "core/events/ring_walk.h"
#include "core/files/atomic_file.h"
#include "core/files/file_messages.h"
#include "core/files/native_path.h"
#include "core/files/temporary_files.h"
#include "core/text/cp1252.h"
#include "core/text/time_text.h"
#include "core/text/visible_text.h"
#include "core/view/data_lines.h"

namespace fs = std::filesystem;

namespace {

constexpr auto kShortestInterval = std::chrono::milliseconds(100);
constexpr size_t kFileCodeByte = 9;

// "quellon-cli: 2024-05-02 14:05:09 192.168.0.10: <text>" on standard error.
void ReportAt(int64_t when, const std::string& station, const std::string& text) {
    std::cerr << kProgramName << ": " << FormatLocalTime(when, "%Y-%m-%d %H:%M:%S") << ' '
              << station << ": " << text << std::endl;
}

// The widths of a table that is printed a few rows at a time, its header
// once: wide enough for every text a column can show (the catalogue's
// longest task name and event text, "Mod 16, Sig 15"), so that later rows
// stay in line with the first. Only AddInfo, the last column, and counters
// past five digits may go beyond.
CColumnWidths StreamWidths(const CEventTextSnapshot& texts) {
    CColumnWidths widths = HeaderTextWidths();
    const auto raise = [&widths](EColumn column, size_t width) {
        widths[column] = std::max(widths[column], static_cast<int>(width));
    };
    raise(kColCntr, 5);   // "%5i"
    raise(kColDate, 10);  // "2013/09/17"
    raise(kColTime, 8);   // "17:10:45"
    raise(kColMs, 3);
    raise(kColUs, 3);
    raise(kColId, 4);    // "0x1F"
    raise(kColAdr, 14);  // "Mod 16, Sig 15"
    raise(kColPrio, 5);  // "Error", "0x0F"
    raise(kColCode, 6);  // "0x0FFF"
    raise(kColRep, 3);   // up to 255
    for (unsigned task = 0; task < 256; ++task) {
        raise(kColName, VisibleLength(texts.GetTaskName(static_cast<uint8_t>(task))));
    }
    for (unsigned code = 0; code < 4096; ++code) {
        raise(kColText, VisibleLength(texts.GetEventText(code)));
    }
    return widths;
}

// What the watch prints and keeps between fetches.
class CWatchPrinter {
  public:
    CWatchPrinter(const CWatchOptions& options, const CShownHistory& prepared,
                  const CStationAddress& station, int fileCode, CWatchForwarding& forwarding)
        : m_options(options),
          m_prepared(prepared),
          m_station(station),
          m_fileCode(fileCode),
          m_forwarding(forwarding),
          m_shape(TerminalShapeFor(options.view.color)) {
        m_layout = TableLayoutFor(prepared, options.view.separator);
    }

    void OnStep(CWatchStep& step) {
        m_lastFailed = !step.fetch.status;
        if (!step.fetch.status) {
            m_failing = true;
            ReportAt(step.fetch.loadTime, m_station.Text(), OneLineText(step.fetch.status));
            m_forwarding.OnFetch(step, nullptr);
            return;
        }
        if (m_failing) {
            m_failing = false;
            ReportAt(step.fetch.loadTime, m_station.Text(), "fetched again");
        }
        Keep(step.fetch);
        if (m_archive != nullptr) {
            m_archiveFailed = !m_archive->Add(step.fetch.buffer, m_station.Text(),
                                              step.fetch.remotePath, step.fetch.loadTime, false);
            TakeArchivedZone();
        }
        Print(step);
    }
    // Each good fetch goes into the archive as well.
    void ArchiveInto(CFetchArchive* archive) { m_archive = archive; }

    bool Failed() const { return m_lastFailed || m_keepFailed || m_writeFailed || m_archiveFailed; }
    bool WriteFailed() const { return m_writeFailed; }

  private:
    // A watch given no zone takes the one the archive keeps for the station
    // (known once the first fetch is added), for what it prints and forwards.
    void TakeArchivedZone() {
        if (m_prepared.zone || m_archivedZoneRead || !m_archive->LastZone()) {
            return;
        }
        m_archivedZoneRead = true;
        m_archivedZone = ArchivedZone(m_station.Text(), *m_archive->LastZone());
        m_forwarding.UseZone(Zone());
    }
    const CStationZone* Zone() const {
        return m_archivedZone ? &*m_archivedZone : m_prepared.Zone();
    }

    // The fetched bytes as Save As would keep them, unless they are those
    // kept last; a name already taken gets "_2", "_3", ... before ".bin", so
    // no fetch of the watch replaces another.
    void Keep(const CFetchOutcome& fetch) {
        if (m_options.keepDirectory.empty() ||
            (m_lastKept && std::ranges::equal(m_lastKept->Bytes(), fetch.buffer->Bytes()))) {
            return;
        }
        const std::span<const uint8_t> bytes = fetch.buffer->Bytes();
        const int code = bytes.size() > kFileCodeByte ? bytes[kFileCodeByte] : m_fileCode;
        const std::string path = UnusedKeptFilePath(m_options.keepDirectory,
                                                    m_station.FileNameText(), code, fetch.loadTime);
        const CStatus kept = WriteFileAtomically(
            path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        if (!kept) {
            m_keepFailed = true;
            ReportAt(fetch.loadTime, m_station.Text(), OneLineText(kept));
            return;
        }
        m_lastKept = fetch.buffer;
    }

    void Print(const CWatchStep& step) {
        CEventHistory history;
        ChooseCpuFile(history, m_station.host, m_fileCode);
        AcceptLoadedBuffer(history, step.fetch.buffer, step.fetch.loadTime);
        CNoProgress progress;
        CVisibleWidths visible;
        const CRefreshResult result = RefreshEventList(
            history, m_prepared.query, m_prepared.catalog, progress, TableWalkObservers(visible));
        if (!result.status) {
            ReportAt(step.fetch.loadTime, m_station.Text(), OneLineText(result.status));
            return;
        }
        const CEventList& rows = result.rows;
        std::string out;
        if (!m_headerShown) {
            m_layout.widths = StreamWidths(rows.Texts());
        }
        m_layout.Widen(result.widths);
        m_layout.Widen(visible.Widths());
        if (!m_options.jsonl && !m_headerShown) {
            AppendTableHeading(out, m_layout, m_shape);
        }
        m_headerShown = true;
        // Newest last, as the station wrote them.
        std::vector<CMergedRow> fresh;
        for (size_t i = rows.RowCount(); i-- > 0;) {
            if (!step.comparison.IsNew(rows.Row(i).slot)) {
                continue;
            }
            if (m_options.jsonl) {
                AppendDataLine(EDataFormat::kJsonLines, rows.RecordAt(i), rows.Row(i).counter,
                               rows.Texts(), m_layout.columns, out, {}, {},
                               CJsonExtras{Zone(), {}});
                continue;
            }
            fresh.push_back({0, static_cast<uint32_t>(i)});
        }
        if (!fresh.empty()) {
            const std::vector<const CEventList*> lists = {&rows};
            WriteTable(m_layout, m_shape, {}, {lists, &fresh, {}}, [&out](std::string_view bytes) {
                out += bytes;
                return true;
            });
        }
        // Each fetch's events reach a pipe at once, not when a buffer fills.
        if (!WriteToStdout(out) || std::fflush(stdout) != 0) {
            m_writeFailed = true;
        }
        m_forwarding.OnFetch(step, &rows);
    }

    const CWatchOptions& m_options;
    const CShownHistory& m_prepared;
    CStationAddress m_station;
    int m_fileCode;
    CWatchForwarding& m_forwarding;
    CTableShape m_shape;
    CTableLayout m_layout;
    bool m_headerShown = false;
    bool m_failing = false;
    bool m_lastFailed = false;
    bool m_keepFailed = false;
    bool m_writeFailed = false;
    CEventBufferPtr m_lastKept;
    CFetchArchive* m_archive = nullptr;
    bool m_archiveFailed = false;
    std::optional<CStationZone> m_archivedZone;
    bool m_archivedZoneRead = false;
};

}  // namespace

std::optional<std::chrono::milliseconds> ParseInterval(const std::string& text) {
    // A week at most: a longer wait is no watch.
    return ParseDuration(text, kShortestInterval, std::chrono::hours(7 * 24));
}

int RunWatch(const CWatchOptions& options, const std::string& usage) {
    const std::optional<std::chrono::milliseconds> interval = ParseInterval(options.interval);
    if (!interval) {
        return Usage(UsageError("--interval: '" + options.interval +
                                "' is not an interval from 100 ms to a week (e.g. 30s, 0.5s, "
                                "500ms, 2min, 1h)"),
                     usage);
    }
    if (options.count && *options.count < 1) {
        return Usage(UsageError("--count: the number of fetches is 1 or more (without --count "
                                "the watch runs until Ctrl+C)"),
                     usage);
    }
    const CResult<nsFTP::CRateFloor> floor = RateFloorOf(options.station);
    if (!floor) {
        return Usage(floor.Status(), usage);
    }
    if (options.view.separator && options.jsonl) {
        return Usage(UsageError("--sep: applies to the table watch prints, not to --jsonl"), usage);
    }
    CShownHistory prepared;
    if (const CStatus status = PrepareView(options.view, prepared); !status) {
        return Usage(status, usage);
    }
    const CStationAddress station{options.station.host, options.station.port};
    if (!options.keepDirectory.empty()) {
        if (const CStatus folder = MakeOutputFolder(options.keepDirectory); !folder) {
            return ReportFailure(folder, {options.keepDirectory, options.keepDirectory},
                                 {options.keepDirectory});
        }
    }

    CFetchRequest request;
    request.logon.host = options.station.host;
    request.logon.port = options.station.port;
    request.logon.user = options.station.user;
    request.logon.password = LogonPassword();
    request.rateFloor = floor.Value();
    request.fileCode = FileCodeOfTag(options.station.file);
    // The copy of each fetch lies in the system's temporary directory while
    // it is read; it is never kept there. Its name is this process's own: a
    // name everyone knows ("diag.tmp") could be another user's file or link
    // in that shared folder.
    std::error_code error;
    request.targetPath = Utf8Path(fs::temp_directory_path(error) /
                                  NativePath("quellon-watch." + UniqueTemporaryTag() + ".bin"));

    CWatchForwarding forwarding;
    if (const CStatus started =
            forwarding.Start(options.forward, station.Text(), prepared.Zone(), options.archive);
        !started) {
        if (started.Kind() == EStatusKind::kUsage) {
            return Usage(started, usage);
        }
        std::cerr << kProgramName << ": " << OneLine(started) << std::endl;
        return kExitFailure;
    }
    std::unique_ptr<CFetchArchive> archive;
    if (const int unopened = CFetchArchive::Open(options.archive, usage, archive); unopened != 0) {
        return unopened;
    }
    CWatchPrinter printer(options, prepared, station, request.fileCode, forwarding);
    printer.ArchiveInto(archive.get());
    CStationWatch watch(request);
    CWatchSchedule schedule;
    schedule.interval = *interval;
    schedule.count = options.count.value_or(0);
    StopOnInterrupt();
    const EWatchEnd end = RunStationWatch(
        watch, schedule, [&printer](CWatchStep& step) { printer.OnStep(step); },
        [&printer] { return StopRequested() || printer.WriteFailed(); });
    std::fflush(stdout);
    forwarding.Finish();
    if (printer.WriteFailed()) {
        return ReportFailure(WriteFileError(kStandardOutputName),
                             {kStandardOutputPath, kStandardOutputName}, {kStandardOutputName});
    }
    if (end == EWatchEnd::kStoppedDuringFetch) {
        // The station is still being asked on a thread of its own, within
        // its bounded waits; the program ends without waiting for it, and
        // the copy that fetch is writing goes with it.
        RemoveRegisteredTemporaryFiles();
        std::fflush(stderr);
        std::_Exit(0);
    }
    if (end != EWatchEnd::kCountDone) {
        return 0;
    }
    return printer.Failed() ? kExitFailure : 0;
}
