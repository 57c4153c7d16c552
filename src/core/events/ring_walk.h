#pragma once
// The walk over the ring of record slots behind the header: where the newest
// data end (the first empty slot), where the oldest entry lies (behind the
// gap of empty slots once the ring has wrapped, slot 1 otherwise), and, in
// time order, which entries the filter lets through. It reads only the bytes,
// the filter and the catalogue snapshot it is given, and changes nothing but
// the progress it reports, so it can run on any bytes with any filter.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/config/event_text_catalog.h"
#include "core/events/event_buffer.h"
#include "core/events/event_list.h"
#include "core/events/filter.h"
#include "core/events/list_columns.h"
#include "core/events/progress.h"
#include "core/events/query.h"
#include "core/events/station_time.h"

// Sees the texts of every row the walk makes, in file order: a front end that
// measures the texts (the desktop program's column widths) does so without
// decoding every record a second time.
using CRowTextsObserver = std::function<void(const CRowTexts& texts)>;
// Sees the record of every row the walk makes, in file order, with its
// counter, before its texts are made (the record's position lies directly
// behind its record slot): what counts the shown events (statistics) does so
// in the same walk.
using CShownRecordObserver = std::function<void(const CEventRecord& record, uint32_t counter)>;

// Sees every entry the walk reads, shown or not, in file order, with what the
// query makes of it (the record's position lies directly behind its record
// slot): a view of the whole history (the desktop program's timeline) is
// counted in the same walk.
using CEntryObserver = std::function<void(const CEventRecord& record, EQueryMatch match)>;

// Measures the texts of the shown rows a block of rows at a time: each block
// gets a measure of its own, filled on one of the walk's threads (several
// at once), and the walk merges them on its own thread in block order, so
// the result is the one a single pass over the rows would give.
class IRowTextsMeasure {
  public:
    class IBlock {
      public:
        virtual ~IBlock() = default;
        // The thirteen texts of a row, in time order within the block.
        virtual void Observe(const std::array<std::string_view, kColumnCount>& texts) = 0;
    };
    virtual ~IRowTextsMeasure() = default;
    // Called on any of the walk's threads, several at a time.
    virtual std::unique_ptr<IBlock> StartBlock() const = 0;
    // Called on the walk's own thread, block after block, oldest rows first.
    virtual void MergeBlock(IBlock& block) = 0;
};

struct CWalkObservers {
    // Both see the shown rows one after another on the walk's own thread.
    CRowTextsObserver texts;
    CShownRecordObserver records;
    // Sees every entry of the file on the walk's own thread, in file order,
    // once the text search (if any) has said which it shows.
    CEntryObserver entries;
    // Sees the rows' texts block by block (the desktop program's column widths).
    IRowTextsMeasure* measure = nullptr;
    // Per column the length of its longest text into the walk's widths (what
    // the ASCII export and show pad to). Off for outputs that never pad: then,
    // with no observer of texts, the walk makes no texts at all.
    bool measureWidths = true;
};

struct CRingWalk {
    std::vector<CEventRow> rows;  // in list order: newest first
    // The counter the next shown entry would get: the number shown, plus 1.
    uint32_t nextCounter = 1;
    int64_t slotCount = 0;  // "Db size": whole record slots behind the header
    int64_t records = 0;    // "Records": the slots the walk reads
    // Per column the length of its longest text, header included.
    CColumnWidths widths{};
    // The time stamp of the newest entry of the file, shown or not; none
    // without entries.
    std::optional<CStationTime> newest;

    int32_t EventCount() const { return static_cast<int32_t>(nextCounter) - 1; }
};

// Per column the length of its header text: the least width of each column.
CColumnWidths HeaderTextWidths();

// The widths of the walk (header included) for rows the walk chose, their
// texts made with another snapshot: the same rows laid out in the texts of
// another language of the catalogue. In blocks on the pool, as the walk.
CColumnWidths RowTextWidths(const CEventBuffer& buffer, std::vector<CEventRow> rows,
                            const CEventTextSnapshot& texts);

// Walks the ring of the buffer (wrapped: the header's rollover count is not
// 0) and shows what the query shows. Reports the slot count, the records and
// one step per slot read to the progress sink (spread over the blocks of
// texts where there are such); each shown row's record goes to the record
// observer, its thirteen texts, made with the snapshot, to the observers of
// texts and into the widths. The text search and the texts are made in
// blocks of rows on several threads (WorkerThreadsFor); the snapshot is only
// read. The counters count the shown rows in time order, whatever the
// threads.
CRingWalk WalkEventRing(const CEventBuffer& buffer, bool wrapped, const CQuery& query,
                        const CEventTextSnapshot& texts, IProgressSink& progress,
                        const CWalkObservers& observers = {});

// Sees every entry of the ring in time order, empty slots never: the record
// with its position directly behind its record slot.
using CEntryVisitor = std::function<void(const CEventRecord& record)>;
// Every entry the walk would meet, oldest first, with no filter and no texts:
// for what looks at every event of a file, such as the comparison of two
// loads. The caller has checked the header (its version) as the refresh does.
void VisitRingEntries(const CEventBuffer& buffer, bool wrapped, const CEntryVisitor& visit);
