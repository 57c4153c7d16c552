#pragma once
// The plant watched from one place: on a thread of its own, the stations'
// file fetched at every interval, a bounded number at once (each fetch on
// its own thread, every wait of it bounded), each good fetch added to the
// archive as it arrives, how each fetch went kept in the archive, and the
// archive's overview read again, for the whole plant and for each station
// whose fetch just ended. A front end takes what happened (TakeUpdates)
// from a timer and never waits: not for a station, not for the archive.
//
// The archive may be out of reach (a PostgreSQL server restarted): the
// stations are fetched still, the fetches it could not take are kept (a few
// per station, in their order) and added once it answers again, and the
// overview says since when it has not answered.
//
// Destroyed, the object lets its thread end on its own, as a fetch of the
// desktop program's watch does: the thread looks at the stop request between
// every bounded step and leaves the fetches still running to end on theirs.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/archive/plant_overview.h"
#include "core/device/fetch_event_file.h"
#include "core/device/fleet_fetch.h"
#include "core/device/station_list.h"
#include "core/text/status.h"

// Fetches of a station kept while the archive cannot take them.
inline constexpr size_t kMaxUnarchivedFetches = 8;

struct CPlantWatchSetup {
    std::string archive;  // its name (OpenEventArchive); empty: none
    // The stations of a list file; empty: those of the archive that were
    // fetched before (their last fetch's address).
    std::vector<CStationAddress> stations;
    // The logon, time limits, file code and the folder of the copies; the
    // host and port are each station's own.
    CFetchRequest fetch;
    size_t parallel = kDefaultFleetParallel;
    std::chrono::milliseconds interval{60'000};
    // Fetch the stations at every interval; otherwise only the archive is
    // read again at every interval (what other programs added).
    bool fetching = false;
    // How often a wait looks at the stop request and for a refresh.
    std::chrono::milliseconds pollStep{20};
    std::shared_ptr<IAcknowledgedPosition> acknowledged = std::make_shared<CNothingAcknowledged>();
    // The end of the overview's day as a time key; none: now on this computer's clock.
    std::function<int64_t()> dayEnd;
    // What is known of the stations' fetches already (from an earlier watch).
    std::vector<CFetchStateRecord> known;
};

// One thing that happened, in the order it happened.
struct CPlantUpdate {
    // The archive read again: every station (whole) or those whose fetch
    // just ended.
    std::optional<CPlantOverview> overview;
    bool wholeOverview = false;
    // The archive could not be opened, read or written: the failure; once
    // it answers again: Ok.
    std::optional<CStatus> archive;
    // A fetch of a station ended: how it went (the failure with its message).
    std::optional<CFetchStateRecord> fetch;
    // A round of fetches began (true) or ended (false).
    std::optional<bool> round;
};

class CPlantWatch {
  public:
    explicit CPlantWatch(CPlantWatchSetup setup);
    ~CPlantWatch();
    CPlantWatch(const CPlantWatch&) = delete;
    CPlantWatch& operator=(const CPlantWatch&) = delete;

    // What happened since the last call; never waits.
    std::vector<CPlantUpdate> TakeUpdates();
    // Reads the archive again at once, and fetches every station at once
    // (when fetching, or asked to fetch now).
    void RequestRound(bool fetchNow = false);
    // Whether a round of fetches runs.
    bool IsFetching() const;

    // What the owner and the thread share (plant_watch.cpp).
    struct CShared;

  private:
    std::shared_ptr<CShared> m_shared;
};

// The failures in which the station did not deliver: no connection, no
// logon, a transfer that broke off; others (its file missing, a copy that
// cannot be written, a file that is no event file) are failures of the fetch.
bool StationDidNotAnswer(const CStatus& status);
