/*
 * Runs the watch on one detached worker thread that owns the archive connection, the fetch states
 * and the fetches not archived yet. Each turn reads the overview, runs a fetch round if one is
 * due, and sleeps until the next interval or a request. In a round, every ended fetch updates its
 * host's state, goes to the archive and leads to a new read of that station's overview. The owner
 * and the worker meet only in CShared: requests and the stop go in as flags, and results come back
 * as a queue of updates. An archive failure closes the connection, and later calls open it again
 * after a pause.
 */
#include "core/archive/plant_watch.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "core/archive/add_source.h"
#include "core/archive/archive_open.h"
#include "core/device/background_fetch.h"
#include "core/events/event_file_header.h"
#include "core/text/cp1252.h"
#include "core/text/time_text.h"

namespace {

using CClock = std::chrono::steady_clock;
// The longest an archive out of reach waits for its next try.
constexpr std::chrono::milliseconds kArchiveRetry{10'000};

// Wall-clock time, as it goes into records that outlive the process; waits use the steady clock,
// which a change of the system time does not move.
int64_t NowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

bool StationDidNotAnswer(const CStatus& status) {
    return status.Kind() == EStatusKind::kLogonRefused ||
           status.Kind() == EStatusKind::kTransferFailed;
}

// Between the owner and the thread: the requests one way, the updates the
// other, under one mutex.
struct CPlantWatch::CShared {
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    bool roundRequested = false;
    bool fetchRequested = false;
    bool fetching = false;
    std::vector<CPlantUpdate> updates;

    void Post(CPlantUpdate update) {
        const std::lock_guard<std::mutex> lock(mutex);
        updates.push_back(std::move(update));
    }
    bool Stopped() {
        const std::lock_guard<std::mutex> lock(mutex);
        return stop;
    }
};

namespace {

// The thread's own state: nothing of it is shared.
class CPlantWorker {
  public:
    CPlantWorker(CPlantWatchSetup setup, std::shared_ptr<CPlantWatch::CShared> shared)
        : m_setup(std::move(setup)), m_shared(std::move(shared)) {
        // Starting from the known states keeps a failure's first time across watches. If a host
        // occurs twice, the last one counts.
        for (const CFetchStateRecord& state : m_setup.known) {
            m_states[state.host] = state;
        }
    }

    void Run() {
        auto next = CClock::now();
        bool fetchNow = false;
        while (!m_shared->Stopped()) {
            // The overview comes before the round because, without a station list, Stations()
            // takes its hosts from this read.
            ReadOverview();
            if (m_setup.fetching || fetchNow) {
                FetchRound();
            }
            next += m_setup.interval;
            // An interval that passed while a round ran is skipped, not made up.
            if (next < CClock::now()) {
                next = CClock::now() + m_setup.interval;
            }
            if (!WaitUntil(next, fetchNow)) {
                return;
            }
        }
    }

  private:
    // False once the stop request came; true at the time or on a request.
    bool WaitUntil(CClock::time_point until, bool& fetchNow) {
        std::unique_lock<std::mutex> lock(m_shared->mutex);
        // A request made while a round ran has left its flag set, so the wait returns at once and
        // the request is not lost. The flags are read and cleared under the same lock, which
        // leaves no moment for one to slip in between.
        m_shared->wake.wait_until(lock, until,
                                  [this] { return m_shared->stop || m_shared->roundRequested; });
        fetchNow = m_shared->fetchRequested;
        m_shared->roundRequested = false;
        m_shared->fetchRequested = false;
        return !m_shared->stop;
    }

    int64_t DayEnd() const {
        return m_setup.dayEnd ? m_setup.dayEnd() : LocalTimeKeyOf(CurrentCalendarTime());
    }

    // Told once, and again when the reason changes.
    void ArchiveFailed(const CStatus& failure) {
        // This destroys the archive object, so any pointer or reference got from Archive() is dead
        // afterwards; callers test m_archive to see whether that happened. The time is noted even
        // for a failure already told, so that the pause before the next try starts anew.
        m_archive.reset();
        m_lastOpenFailure = CClock::now();
        if (m_archiveDown && m_failure == failure.Message().text) {
            return;
        }
        m_archiveDown = true;
        m_failure = failure.Message().text;
        CPlantUpdate update;
        update.archive = failure;
        m_shared->Post(std::move(update));
    }

    // The archive, opened again after a failure; null without one or while
    // it cannot be reached.
    CEventArchive* Archive() {
        if (m_setup.archive.empty()) {
            return nullptr;
        }
        if (!m_archive) {
            // An archive out of reach is asked again after a while, not at
            // every fetch: each try may take its connection's time limit.
            if (m_archiveDown && CClock::now() - m_lastOpenFailure < RetryAfter()) {
                return nullptr;
            }
            CResult<std::unique_ptr<CEventArchive>> opened =
                OpenEventArchive(m_setup.archive, EArchiveAccess::kWrite);
            if (!opened) {
                ArchiveFailed(opened.Status());
                return nullptr;
            }
            m_archive = std::move(opened).Value();
        }
        return m_archive.get();
    }

    std::chrono::milliseconds RetryAfter() const {
        // An interval of 60 s gives 10 s, one of 5 s gives 5 s. pollStep must not exceed
        // kArchiveRetry, as std::clamp needs its bounds in order.
        return std::clamp<std::chrono::milliseconds>(m_setup.interval, m_setup.pollStep,
                                                     kArchiveRetry);
    }

    // Posts Ok only on the change from down to answering, so calling it after every success adds
    // no updates.
    void ArchiveAnswers() {
        if (m_archiveDown) {
            m_archiveDown = false;
            m_failure.clear();
            CPlantUpdate update;
            update.archive = CStatus::Ok();
            m_shared->Post(std::move(update));
        }
    }

    void ReadOverview(const std::vector<int64_t>* only = nullptr) {
        CEventArchive* archive = Archive();
        if (archive == nullptr) {
            return;
        }
        // Kept fetches go in first, so that the overview read next already counts their events. A
        // failure in there has been reported by the time this returns.
        if (!FlushUnarchived(*archive)) {
            return;
        }
        CResult<CPlantOverview> overview =
            ReadPlantOverview(*archive, *m_setup.acknowledged, DayEnd(), only);
        if (!overview) {
            ArchiveFailed(overview.Status());
            return;
        }
        ArchiveAnswers();
        // Only a whole read may replace the hosts: a read of one station would shrink the next
        // round to that station.
        if (only == nullptr) {
            m_hostsOfArchive.clear();
            for (const CStationOverview& station : overview->stations) {
                if (!station.host.empty()) {
                    m_hostsOfArchive.push_back(station.host);
                }
            }
        }
        CPlantUpdate update;
        update.overview = std::move(overview).Value();
        update.wholeOverview = only == nullptr;
        m_shared->Post(std::move(update));
    }

    // The stations of the round: the list's, or the archive's.
    std::vector<CStationAddress> Stations() const {
        if (!m_setup.stations.empty()) {
            return m_setup.stations;
        }
        std::vector<CStationAddress> stations;
        for (const std::string& host : m_hostsOfArchive) {
            CResult<std::vector<CStationAddress>> parsed =
                ParseStationList(host, m_setup.fetch.logon.port);
            // A host that does not parse to exactly one station is skipped. Two archived stations
            // with the same address give one entry, so that address is fetched once in a round.
            if (parsed && parsed->size() == 1 &&
                std::find(stations.begin(), stations.end(), parsed->front()) == stations.end()) {
                stations.push_back(parsed->front());
            }
        }
        return stations;
    }

    struct CRunning {
        CStationAddress station;
        CBackgroundFetch fetch;
    };

    // Keeps up to parallel fetches running and starts the next as one ends: with five stations and
    // a limit of two, the third starts once either of the first two is done. Results are handled
    // here on the worker thread, one after the other, so the states and the archive need no lock.
    void FetchRound() {
        const std::vector<CStationAddress> stations = Stations();
        SetFetching(true);
        std::deque<CRunning> running;
        size_t next = 0;
        // The lower bound matters: with a limit of 0 no fetch would start and the loop would not
        // end.
        const size_t parallel = std::clamp<size_t>(m_setup.parallel, 1, kMaxFleetParallel);
        while (next < stations.size() || !running.empty()) {
            if (m_shared->Stopped()) {
                // The fetches still running end on their own threads.
                return;
            }
            while (next < stations.size() && running.size() < parallel) {
                CFetchRequest request = m_setup.fetch;
                request.logon.host = stations[next].host;
                request.logon.port = stations[next].port;
                running.push_back({stations[next], {}});
                running.back().fetch.Start(request);
                ++next;
            }
            bool ended = false;
            for (auto it = running.begin(); it != running.end();) {
                if (it->fetch.IsFinished()) {
                    // Copied out because the erase destroys the entry that it points to.
                    const CStationAddress station = it->station;
                    CFetchOutcome outcome = it->fetch.Take();
                    it = running.erase(it);
                    TakeFetch(station, std::move(outcome));
                    ended = true;
                } else {
                    ++it;
                }
            }
            // Sleeps only when nothing ended, so that a freed place is filled without delay.
            if (!ended) {
                std::this_thread::sleep_for(m_setup.pollStep);
            }
        }
        SetFetching(false);
    }

    void SetFetching(bool fetching) {
        {
            // The inner block releases the mutex before Post locks it again; holding it across
            // that call would deadlock.
            const std::lock_guard<std::mutex> lock(m_shared->mutex);
            m_shared->fetching = fetching;
        }
        CPlantUpdate update;
        update.round = fetching;
        m_shared->Post(std::move(update));
    }

    // Brings the host's state up to date, hands its bytes to the archive, records the state and
    // posts it, then reads that station's overview again. The state is posted even when the
    // archive is out of reach.
    void TakeFetch(const CStationAddress& station, CFetchOutcome outcome) {
        const std::string host = station.Text();
        CFetchStateRecord& state = m_states[host];
        state.host = host;
        state.checkedAt = NowMicros();
        // Bytes that cannot be listed are a fetch that failed at a station
        // that answered, as for the desktop program's watch.
        if (outcome.status) {
            outcome.status = CheckListableHeader(*outcome.buffer);
        }
        if (outcome.status) {
            state.answeredAt = state.checkedAt;
            state.failingSince = 0;
            state.failure.clear();
            state.reachable = true;
            std::deque<CUnarchived>& pending = m_unarchived[host];
            pending.push_back({std::move(outcome.buffer), outcome.remotePath, outcome.loadTime});
            // With eight fetches kept, a ninth pushes out the oldest.
            if (pending.size() > kMaxUnarchivedFetches) {
                pending.pop_front();
            }
        } else {
            // Keeps the first failure's time: failures at 100, 160 and 220 leave 100, and the next
            // good fetch sets it back to 0.
            if (state.failingSince == 0) {
                state.failingSince = state.checkedAt;
            }
            state.failure = Cp1252ToUtf8(outcome.status.Message().text);
            state.reachable = !StationDidNotAnswer(outcome.status);
        }
        CEventArchive* archive = Archive();
        std::optional<int64_t> stationId;
        if (archive != nullptr) {
            stationId = ArchiveFetches(*archive, host);
        }
        // Without a new id the earlier one stays, so a failed fetch of a station known to the
        // archive still leads to a new read of its overview.
        if (stationId) {
            state.station = *stationId;
        }
        // ArchiveFetches may have closed the archive, which leaves the local pointer dangling;
        // m_archive tells whether it is still open. Recording comes after the adding so that the
        // record carries the station id.
        if (archive != nullptr && m_archive != nullptr) {
            if (CStatus recorded = m_archive->Store().RecordFetchState(state); !recorded) {
                ArchiveFailed(recorded);
            }
        }
        CPlantUpdate update;
        update.fetch = state;
        m_shared->Post(std::move(update));
        if (m_archive != nullptr && state.station != 0) {
            const std::vector<int64_t> only = {state.station};
            ReadOverview(&only);
        }
    }

    struct CUnarchived {
        CEventBufferPtr bytes;
        std::string remotePath;
        int64_t loadTime = 0;
    };

    // Adds the fetches of the host the archive has not taken yet, oldest
    // first; the station they went to, none when there was none or the
    // archive failed (they are kept then).
    std::optional<int64_t> ArchiveFetches(CEventArchive& archive, const std::string& host) {
        // An entry leaves the queue only once the archive took it or refused it for its content;
        // after any other failure it stays at the front and the order holds. If the entries went
        // to different stations, the last one's id is returned.
        std::deque<CUnarchived>& pending = m_unarchived[host];
        std::optional<std::string> name;
        while (!pending.empty()) {
            const CUnarchived& fetch = pending.front();
            const CResult<CAddOutcome> added = archive.Add(
                fetch.bytes, FetchAddSource(host, Cp1252ToUtf8(fetch.remotePath), fetch.loadTime));
            if (!added) {
                // A fetch the archive refuses for what it holds (no event
                // file) is not kept: it would be refused again and again.
                if (added.Kind() == EStatusKind::kHeaderInvalid) {
                    pending.pop_front();
                    continue;
                }
                ArchiveFailed(added.Status());
                return std::nullopt;
            }
            name = added->station;
            pending.pop_front();
        }
        ArchiveAnswers();
        if (!name) {
            return std::nullopt;
        }
        return StationIdOf(archive, *name);
    }

    // Every host's fetches the archive has not taken yet; false when it
    // still cannot take them.
    bool FlushUnarchived(CEventArchive& archive) {
        // ArchiveFetches looks up a host that is already in the map, so it inserts nothing while
        // this loop runs.
        for (auto& [host, pending] : m_unarchived) {
            if (pending.empty()) {
                continue;
            }
            const std::optional<int64_t> station = ArchiveFetches(archive, host);
            // An empty result alone does not mean failure, as it also comes when every kept fetch
            // was refused for its content; the closed archive is the sign.
            if (m_archive == nullptr) {
                return false;
            }
            if (station) {
                // The state is recorded again because the write at the time of the fetch may have
                // failed or lacked the station id.
                CFetchStateRecord& state = m_states[host];
                state.station = *station;
                if (CStatus recorded = m_archive->Store().RecordFetchState(state); !recorded) {
                    ArchiveFailed(recorded);
                    return false;
                }
            }
        }
        return true;
    }

    std::optional<int64_t> StationIdOf(CEventArchive& archive, const std::string& name) {
        // Ids are remembered by name, and the stations are read again only for a name not seen
        // yet, such as a station that the last add created.
        if (const auto known = m_stationIds.find(name); known != m_stationIds.end()) {
            return known->second;
        }
        CResult<std::vector<CStationRecord>> stations = archive.Stations();
        if (!stations) {
            ArchiveFailed(stations.Status());
            return std::nullopt;
        }
        for (const CStationRecord& station : stations.Value()) {
            m_stationIds[station.name] = station.id;
        }
        const auto found = m_stationIds.find(name);
        return found != m_stationIds.end() ? std::optional<int64_t>(found->second) : std::nullopt;
    }

    CPlantWatchSetup m_setup;
    std::shared_ptr<CPlantWatch::CShared> m_shared;
    std::unique_ptr<CEventArchive> m_archive;
    bool m_archiveDown = false;
    std::string m_failure;
    CClock::time_point m_lastOpenFailure{};
    std::vector<std::string> m_hostsOfArchive;
    std::map<std::string, CFetchStateRecord> m_states;
    std::map<std::string, std::deque<CUnarchived>> m_unarchived;
    std::map<std::string, int64_t> m_stationIds;
};

}  // namespace

CPlantWatch::CPlantWatch(CPlantWatchSetup setup) : m_shared(std::make_shared<CShared>()) {
    // The thread holds its own reference to the shared part and its own setup, not this object, so
    // the watch may be destroyed while the worker is busy.
    std::thread([shared = m_shared, setup = std::move(setup)]() mutable {
        CPlantWorker(std::move(setup), shared).Run();
    }).detach();
}

CPlantWatch::~CPlantWatch() {
    // Setting the flag under the mutex keeps the worker from missing it between its test and its
    // sleep. There is no join: the destructor does not wait for a fetch or the archive.
    const std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->stop = true;
    m_shared->wake.notify_all();
}

std::vector<CPlantUpdate> CPlantWatch::TakeUpdates() {
    const std::lock_guard<std::mutex> lock(m_shared->mutex);
    // The swap empties the queue in one short step under the lock, so each update is handed out
    // once.
    std::vector<CPlantUpdate> updates;
    updates.swap(m_shared->updates);
    return updates;
}

void CPlantWatch::RequestRound(bool fetchNow) {
    const std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->roundRequested = true;
    // Requests add up: RequestRound(true) followed by RequestRound(false) before the worker wakes
    // still fetches.
    m_shared->fetchRequested = m_shared->fetchRequested || fetchNow;
    m_shared->wake.notify_all();
}

bool CPlantWatch::IsFetching() const {
    const std::lock_guard<std::mutex> lock(m_shared->mutex);
    return m_shared->fetching;
}
