#include "cli/cli_forward.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "cli/cli_archived_history.h"
#include "cli/cli_history.h"
#include "cli/cli_options.h"
#include "cli/cli_report.h"
#include "cli/cli_zones.h"
#include "core/archive/archive_open.h"
#include "core/archive/outbox_rules.h"
#include "core/events/event_file_header.h"
#include "core/events/event_history.h"
#include "core/events/identity_key.h"
#include "core/events/priority.h"
#include "core/events/refresh.h"
#include "core/files/atomic_file.h"
#include "core/forward/outbox_queue.h"
#include "core/forward/queue_store.h"
#include "core/forward/receivers.h"
#include "core/session/file_layout.h"
#include "core/text/cp1252.h"
#include "core/text/time_text.h"

namespace {

// The waits of forwarding for tests, which cannot wait out the back-off of
// a receiver that is down: "NAME=MS,..." with first_retry, longest_retry,
// connect, deliver, finish and drop_report.
constexpr const char* kTimingsVariable = "QUELLON_FORWARD_TIMINGS";

void ApplyTestTimings(CWorkerTimings& timings, std::chrono::milliseconds& finish) {
    const char* text = std::getenv(kTimingsVariable);
    if (text == nullptr) {
        return;
    }
    std::istringstream items(text);
    std::string item;
    while (std::getline(items, item, ',')) {
        const size_t equals = item.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        const std::string name = item.substr(0, equals);
        const std::chrono::milliseconds value(std::strtoll(item.c_str() + equals + 1, nullptr, 10));
        if (value.count() <= 0) {
            continue;
        }
        if (name == "first_retry") {
            timings.firstRetry = value;
        } else if (name == "longest_retry") {
            timings.longestRetry = value;
        } else if (name == "connect") {
            timings.receiver.connect = value;
        } else if (name == "deliver") {
            timings.receiver.deliver = value;
        } else if (name == "finish") {
            finish = value;
        } else if (name == "drop_report") {
            timings.dropReportInterval = value;
        }
    }
}

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

}  // namespace

std::optional<uint64_t> ParseQueueLimit(const std::string& text) {
    size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        ++digits;
    }
    if (digits == 0 || digits > 12) {
        return std::nullopt;
    }
    const uint64_t number = std::stoull(text.substr(0, digits));
    const std::string unit = text.substr(digits);
    uint64_t factor = 0;
    if (unit.empty() || unit == "B") {
        factor = 1;
    } else if (unit == "k" || unit == "K" || unit == "KiB") {
        factor = 1ull << 10;
    } else if (unit == "M" || unit == "MiB") {
        factor = 1ull << 20;
    } else if (unit == "G" || unit == "GiB") {
        factor = 1ull << 30;
    } else {
        return std::nullopt;
    }
    const uint64_t bytes = number * factor;
    if (number > kLargestQueueLimit || bytes < kSmallestQueueLimit || bytes > kLargestQueueLimit) {
        return std::nullopt;
    }
    return bytes;
}

CForwardReceivers::~CForwardReceivers() {
    Finish();
}

void CForwardReceivers::Report(const std::string& receiver, const std::string& line) {
    // One write per line: the workers report from their own threads.
    const std::string text = std::string(kProgramName) + ": " + receiver + ": " + line + "\n";
    std::lock_guard lock(m_reportMutex);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

CStatus CForwardReceivers::Start(const CForwardOptions& options,
                                 const std::vector<std::string>& stations,
                                 const std::string& archive) {
    m_limit = kDefaultQueueLimit;
    if (!options.queueLimit.empty()) {
        const std::optional<uint64_t> parsed = ParseQueueLimit(options.queueLimit);
        if (!parsed) {
            return UsageError("--queue-limit: '" + options.queueLimit +
                              "' is no size from 4KiB to 1GiB (e.g. 16MiB, 512KiB)");
        }
        m_limit = *parsed;
    }
    if (options.receivers.empty()) {
        if (!options.queueLimit.empty() || !options.caFile.empty()) {
            return UsageError(
                std::string(options.queueLimit.empty() ? "--ca-file" : "--queue-limit") +
                ": applies to --forward");
        }
        return CStatus::Ok();
    }
    if (!ForwardingAvailable()) {
        return UsageError(
            "--forward: forwarding is not part of this build (the Windows build "
            "has no MQTT, syslog or journal client)");
    }
    CReceiverSettings settings;
    settings.caFile = options.caFile;
    settings.mqttUser = EnvironmentValue(kMqttUserVariable);
    settings.mqttPassword = EnvironmentValue(kMqttPasswordVariable);
    if (!settings.caFile.empty() && !std::ifstream(settings.caFile).good()) {
        return UsageError("--ca-file: '" + settings.caFile + "' cannot be read");
    }
    CWorkerTimings timings;
    ApplyTestTimings(timings, m_finishWithin);
    settings.timeouts = timings.receiver;

    std::vector<std::pair<CReceiverAddress, std::unique_ptr<IReceiver>>> receivers;
    for (const std::string& text : options.receivers) {
        CResult<CReceiverAddress> address = ParseReceiverAddress(text);
        if (!address) {
            return address.Status();
        }
        for (const auto& [earlier, unused] : receivers) {
            if (earlier.text == address->text) {
                return UsageError("--forward: '" + text + "' is named twice");
            }
        }
        CResult<std::unique_ptr<IReceiver>> receiver = MakeReceiver(address.Value(), settings);
        if (!receiver) {
            return receiver.Status();
        }
        receivers.emplace_back(std::move(address).Value(), std::move(receiver).Value());
    }

    std::string directory;
    if (archive.empty()) {
        const CResult<CFileLayout> layout = CliLayout();
        if (!layout) {
            return layout.Status();
        }
        directory = layout->QueueDirectory();
        if (!layout->PrepareFetchDirectory() || !EnsurePrivateDirectory(directory)) {
            return WriteFileError(directory);
        }
    }
    for (auto& [address, receiver] : receivers) {
        CResult<std::unique_ptr<IDeliveryQueue>> queue = CStatus::Ok();
        if (archive.empty()) {
            queue =
                OpenDeliveryQueue(directory, QueueNameOf(address.text, stations.front()), m_limit);
        } else {
            CResult<std::unique_ptr<COutboxQueue>> outbox = COutboxQueue::Open(
                [archive] { return OpenEventArchive(archive, EArchiveAccess::kWrite); },
                address.text, stations, m_limit);
            queue = outbox ? CResult<std::unique_ptr<IDeliveryQueue>>(std::move(outbox).Value())
                           : CResult<std::unique_ptr<IDeliveryQueue>>(outbox.Status());
        }
        if (!queue) {
            return queue.Status();
        }
        const std::string name = address.text;
        auto worker = std::make_unique<CDeliveryWorker>(
            std::move(receiver), std::move(queue).Value(), timings,
            [this, name](const std::string& line) { Report(name, line); });
        m_workers.push_back({name, std::move(worker)});
    }
    for (CReceiverWorker& worker : m_workers) {
        worker.worker->Start();
    }
    return CStatus::Ok();
}

void CForwardReceivers::Enqueue(std::span<const CForwardEvent> events) {
    for (CReceiverWorker& worker : m_workers) {
        if (const CStatus queued = worker.worker->Enqueue(events); !queued) {
            Report(worker.name, Cp1252ToUtf8(queued.Message().text) + "; " + queued.Diagnosis() +
                                    ": " + std::to_string(events.size()) + " events not queued");
        }
    }
}

CStatus CForwardReceivers::QueueWithin(IOutboxTransaction& transaction, const std::string& station,
                                       std::span<const CForwardEvent> events) {
    if (events.empty()) {
        return CStatus::Ok();
    }
    for (CReceiverWorker& worker : m_workers) {
        const std::vector<std::string> formatted = worker.worker->Format(events);
        std::vector<COutboxMessage> messages;
        messages.reserve(formatted.size());
        for (size_t i = 0; i < formatted.size(); ++i) {
            messages.push_back({0, 0, events[i].id, formatted[i]});
        }
        CResult<COutboxRecord> outbox = transaction.HoldOutbox(worker.name, station);
        if (!outbox) {
            return outbox.Status();
        }
        CResult<int64_t> appended = AppendToOutbox(transaction, outbox.Value(), messages, m_limit);
        if (!appended) {
            return appended.Status();
        }
    }
    return CStatus::Ok();
}

void CForwardReceivers::Wake() {
    for (CReceiverWorker& worker : m_workers) {
        worker.worker->Wake();
    }
}

void CForwardReceivers::Finish() {
    if (m_finished) {
        return;
    }
    m_finished = true;
    const auto deadline = std::chrono::steady_clock::now() + m_finishWithin;
    for (CReceiverWorker& worker : m_workers) {
        worker.worker->Finish(deadline);
    }
}

std::vector<CReceiverMetrics> CForwardReceivers::Metrics(const std::string& station) const {
    std::vector<CReceiverMetrics> receivers;
    for (const CReceiverWorker& worker : m_workers) {
        const CReceiverCounts counts = worker.worker->Counts();
        receivers.push_back(CReceiverMetrics{worker.name, station, counts.queued,
                                             counts.queuedBytes, counts.delivered, counts.dropped,
                                             counts.reachable});
    }
    return receivers;
}

std::vector<CForwardEvent> ForwardEventsOf(const CEventList& rows, const CEventBuffer& load,
                                           const std::function<bool(uint32_t slot)>& isNew,
                                           const std::string& station, const CStationZone* zone) {
    std::vector<CForwardEvent> events;
    std::optional<CRingIdentityKeys> keys;
    // Oldest first, as the station wrote them and as the watch prints them.
    for (size_t i = rows.RowCount(); i-- > 0;) {
        const CEventRow& row = rows.Row(i);
        if (!isNew(row.slot)) {
            continue;
        }
        if (!keys) {
            const std::optional<CEventFileHeader> header = ReadEventFileHeader(load);
            keys.emplace(load, header && header->IsWrapped());
        }
        events.push_back(MakeForwardEvent(rows.RecordAt(i), row.counter, rows.Texts(), station,
                                          zone, keys->KeyOf(row.slot)));
    }
    return events;
}

CStatus CWatchForwarding::Start(const CForwardOptions& options, const std::string& station,
                                const CStationZone* zone, const std::string& archive) {
    m_station = station;
    m_zone = zone;
    m_metricsFile = options.metricsFile;
    m_stationMetrics.station = station;
    if (!m_metricsFile.empty()) {
        if (CStatus target = CheckWriteTarget(m_metricsFile); !target) {
            return target;
        }
    }
    return m_receivers.Start(options, {station}, archive);
}

void CWatchForwarding::OnFetch(const CWatchStep& step, const CEventList* rows) {
    m_stationMetrics.lastFetch = step.fetch.loadTime;
    m_stationMetrics.reachable = static_cast<bool>(step.fetch.status);
    if (rows != nullptr) {
        const auto isNew = [&step](uint32_t slot) { return step.comparison.IsNew(slot); };
        for (size_t i = 0; i < rows->RowCount(); ++i) {
            if (isNew(rows->Row(i).slot)) {
                ++m_stationMetrics.events[PriorityLevelOfCode(rows->RecordAt(i).PriorityCode())];
            }
        }
        if (!m_receivers.Empty()) {
            m_receivers.Enqueue(
                ForwardEventsOf(*rows, *step.fetch.buffer, isNew, m_station, m_zone));
        }
    }
    WriteMetrics();
}

void CWatchForwarding::WriteMetrics() {
    if (m_metricsFile.empty()) {
        return;
    }
    const CStatus written = WriteFileAtomically(
        m_metricsFile, MetricsText({m_stationMetrics}, m_receivers.Metrics(m_station)));
    // Said once, not at every fetch; the watch goes on.
    if (!written && !m_metricsFailed) {
        m_metricsFailed = true;
        ReportWarning("--metrics: " + Cp1252ToUtf8(written.Message().text));
    } else if (written) {
        m_metricsFailed = false;
    }
}

void CWatchForwarding::Finish() {
    if (m_finished) {
        return;
    }
    m_finished = true;
    m_receivers.Finish();
    WriteMetrics();
}

CStatus CFleetForwarding::Start(const CForwardOptions& options,
                                const std::vector<std::string>& stations,
                                const std::string& archive, const CStationZone* zone,
                                const CEventTextCatalog& catalog) {
    m_zone = zone;
    m_catalog = &catalog;
    return m_receivers.Start(options, stations, archive);
}

const CStationZone* CFleetForwarding::ZoneOf(const std::string& station,
                                             const CAddOutcome& outcome) {
    if (m_zone != nullptr || !outcome.zone) {
        return m_zone;
    }
    auto found = m_archivedZones.find(*outcome.zone);
    if (found == m_archivedZones.end()) {
        found = m_archivedZones.emplace(*outcome.zone, ArchivedZone(station, *outcome.zone)).first;
    }
    return found->second ? &*found->second : nullptr;
}

CWithinAdd CFleetForwarding::WithinAdd(const std::string& station, const CEventBufferPtr& load) {
    if (m_receivers.Empty()) {
        return {};
    }
    return [this, station, load](IOutboxTransaction& transaction, const CAddOutcome& outcome) {
        if (outcome.newSlots.empty()) {
            return CStatus::Ok();
        }
        // The load listed with every event shown (Debug too): the archive
        // takes every event, and what it calls new is forwarded.
        CEventHistory history;
        ChooseCpuFile(history, Utf8ToCp1252(station), load->GetLength() > 9 ? load->Data()[9] : 0);
        AcceptLoadedBuffer(history, load, CurrentCalendarTime());
        CQuery everything;
        CFilterState allPriorities{.mode = kFilterPriority};
        allPriorities.priorityFlags.fill(1);
        everything.combined.Add(allPriorities);
        CNoProgress progress;
        CWalkObservers observers;
        observers.measureWidths = false;
        const CRefreshResult listed =
            RefreshEventList(history, everything, *m_catalog, progress, observers);
        if (!listed.status) {
            return listed.status;
        }
        const std::set<uint32_t> fresh(outcome.newSlots.begin(), outcome.newSlots.end());
        const std::vector<CForwardEvent> events = ForwardEventsOf(
            listed.rows, *load, [&fresh](uint32_t slot) { return fresh.contains(slot); }, station,
            ZoneOf(station, outcome));
        return m_receivers.QueueWithin(transaction, station, events);
    };
}
