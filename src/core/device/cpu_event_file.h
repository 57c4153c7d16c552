#pragma once
// The load of a CPU source: the FTP session fetches the station file into a
// file of this process's own in the program directory, the loader reads it,
// and only then does it become "diag.tmp". Update runs it again with the
// same logon data for as long as the CPU stays the source.
#include <chrono>
#include <string>

#include "core/device/background_fetch.h"
#include "core/device/fetch_event_file.h"
#include "core/events/event_history.h"

// Loads the history's source (a CPU source through the station, a local file
// from disk), as LoadEventFile does. The station is the source's; the logon
// gives the port, user, password and account, as Open CPU fixed them for the
// Updates that follow (a later change of the password in the settings counts
// from the next Open CPU on). The transfer must keep the rate floor.
CStatus LoadHistorySource(CEventHistory& history, const nsFTP::CLogonInfo& logon,
                          std::chrono::milliseconds timeout, const std::string& programDirectory,
                          IProgressSink& progress, const nsFTP::CRateFloor& rateFloor = {});

// The request of a load of the history's CPU source on a thread of its own
// (CBackgroundFetch, a watch): the station and file of the source, the rest
// as for LoadHistorySource.
CFetchRequest HistorySourceRequest(const CEventHistory& history, const nsFTP::CLogonInfo& logon,
                                   std::chrono::milliseconds timeout,
                                   const std::string& programDirectory,
                                   const nsFTP::CRateFloor& rateFloor = {});
// Makes such a load the history's last good load, as LoadHistorySource ends
// one: the copy becomes "diag.tmp", then the bytes and the load time replace
// the history's. The outcome's failure, or a copy that cannot be kept,
// changes nothing and is returned.
CStatus AcceptFetchedSource(CEventHistory& history, CFetchOutcome& outcome);
