#pragma once
// The walk over the ring of record slots behind the header: where the newest
// data end (the first empty slot), where the oldest entry lies (behind the
// gap of empty slots once the ring has wrapped, slot 1 otherwise), and, in
// time order, which entries the filter lets through. It reads only the bytes,
// the filter and the catalogue snapshot it is given, and changes nothing but
// the progress it reports, so it can run on any bytes with any filter.
#include <cstdint>
#include <functional>
#include <vector>

#include "core/config/event_text_catalog.h"
#include "core/events/event_buffer.h"
#include "core/events/event_list.h"
#include "core/events/filter.h"
#include "core/events/list_columns.h"
#include "core/events/progress.h"

// Sees the texts of every row the walk makes, in file order: a front end that
// measures the texts (the desktop program's column widths) does so without
// decoding every record a second time.
using CRowTextsObserver = std::function<void(const CRowTexts& texts)>;

struct CRingWalk {
    std::vector<CEventRow> rows;  // in list order: newest first
    // The counter the next shown entry would get: the number shown, plus 1.
    uint32_t nextCounter = 1;
    int64_t slotCount = 0;  // "Db size": whole record slots behind the header
    int64_t records = 0;    // "Records": the slots the walk reads
    // Per column the length of its longest text, header included.
    CColumnWidths widths{};

    int32_t EventCount() const { return static_cast<int32_t>(nextCounter) - 1; }
};

// Per column the length of its header text: the least width of each column.
CColumnWidths HeaderTextWidths();

// Walks the ring of the buffer (wrapped: the header's rollover count is not
// 0). Reports the slot count, the records and one step per slot read to the
// progress sink; each shown row's thirteen texts, made with the snapshot, go
// to the observer and into the widths.
CRingWalk WalkEventRing(const CEventBuffer& buffer, bool wrapped, const CFilterState& filter,
                        const CEventTextSnapshot& texts, IProgressSink& progress,
                        const CRowTextsObserver& observeRow = {});
