#pragma once
// What is new in a history since an earlier one of the station, as the
// report tells it: the events the earlier one lacks (shown by the query or
// not), those it held that are gone, and whether events may have been lost
// in between. The earlier one is a file saved at an earlier visit (events
// matched by their records, as diff and Compare with... match them), or for
// an archived station its previous add: what the last add brought is new.
//
// A gap is told as the archive tells it: the two histories share no event
// and this one begins at or after the earlier one's newest event, so the
// ring turned (this ring has wrapped) or the station was cleared (it began
// anew at slot 1) in between, and whatever happened then is missing. An
// archive keeps the gaps its adds found.
#include <optional>
#include <string>

#include "core/archive/event_archive.h"
#include "core/events/event_buffer.h"
#include "core/events/event_list.h"
#include "core/events/station_time.h"
#include "core/report/service_report.h"

// earlier and current: bytes whose headers the caller has checked as a
// refresh checks them; rows: what the query shows of current; oldest: the
// oldest entry of current (CReportGatherer::OldestEntry).
CReportBaseline CompareWithEarlier(const CEventBuffer& earlier, const CEventBuffer& current,
                                   const CEventList& rows,
                                   const std::optional<CStationTime>& currentOldest,
                                   std::string against);

// An archived station read with its last add and gaps
// (EHistoryDetail::kLastAddAndGaps) against its previous add; rows: what
// the query shows of the events read.
CReportBaseline CompareWithPreviousAdd(const CStationHistory& history, const CEventList& rows);
