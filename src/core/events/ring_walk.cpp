#include "core/events/ring_walk.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/events/event_record.h"
#include "core/events/parallel_blocks.h"
#include "core/events/row_fields.h"
#include "core/text/format.h"

namespace {

constexpr uint64_t kNoEnd = std::numeric_limits<uint64_t>::max();

// Where the walk starts and ends, found by the two passes over the ring.
struct CWalkPlan {
    uint64_t endOffset = kNoEnd;  // behind this the newest data have ended
    bool wrapPending = false;     // the oldest part is read first, then slot 1 on
    int64_t records = 0;          // "Records"
    uint8_t lastRead = 0;         // bytes of the current record read
    std::optional<CStationTime> newest;
};

// The last entry from the record (complete, just read) to the end of the
// buffer: the newest of a wrapped ring whose slot 1 is empty. The record is
// left where it was.
std::optional<CStationTime> LastEntryTime(const CEventRecord& start) {
    CEventRecord record = start;
    std::optional<CStationTime> last;
    uint8_t read = kSlotSize;
    while (read == kSlotSize) {
        if (!record.IsEmpty()) {
            last = StationTimeOf(record);
            record.SkipInfo();
        }
        read = record.ReadNext();
    }
    return last;
}

// The time stamp of the entry whose record slot ends at the position.
CStationTime EntryTimeAt(const CEventRecord& walker, uint64_t position) {
    CEventRecord record = walker;
    record.Seek(position - kSlotSize);
    record.ReadNext();
    return StationTimeOf(record);
}

CWalkPlan PlanWalk(CEventRecord& record, int64_t slotCount, bool wrapped) {
    CWalkPlan plan;
    record.Seek(kSlotSize);

    // The end of the newest data: the first empty slot, entry by entry.
    int64_t m = 0;
    bool foundEmpty = false;
    uint64_t lastEntry = 0;  // behind the record slot of the last entry met
    for (;;) {
        const uint8_t read = record.ReadNext();
        ++m;
        if (read < kSlotSize) {
            break;
        }
        if (record.IsEmpty()) {
            foundEmpty = true;
            break;
        }
        lastEntry = record.GetPosition();
        record.SkipInfo();
        m += record.ContinuationSlots();
        if (m >= slotCount) {
            break;
        }
    }
    if (lastEntry != 0) {
        plan.newest = EntryTimeAt(record, lastEntry);
    }

    if (!foundEmpty) {
        // A full ring has no gap to tell old from new: every entry in file
        // order, from slot 1 to the last whole slot.
        plan.records = slotCount;
        record.Seek(kSlotSize);
        plan.lastRead = record.ReadNext();
        return plan;
    }
    plan.endOffset = static_cast<uint64_t>(m) * kSlotSize;

    if (wrapped) {
        // The oldest entry: the first slot behind the gap of empty slots.
        plan.wrapPending = true;
        int64_t skipped = 0;
        for (;;) {
            plan.lastRead = record.ReadNext();
            ++skipped;
            if (plan.lastRead < kSlotSize || !record.IsEmpty()) {
                break;
            }
        }
        plan.records = slotCount - skipped;
        if (!plan.newest && plan.lastRead == kSlotSize) {
            // Nothing before the gap: the newest entry ends the oldest part.
            plan.newest = LastEntryTime(record);
        }
    } else {
        record.Seek(kSlotSize);
        plan.lastRead = record.ReadNext();
        plan.records = m;
    }
    return plan;
}

// Every slot the walk reads from where the plan starts it, in time order:
// entry(record) for each entry (its position directly behind its record
// slot; entry leaves it there), slotRead() after each slot read. Inline, so
// the walk over sixteen million slots calls no function per slot.
template <typename Entry, typename SlotRead>
void WalkSlots(CEventRecord& record, CWalkPlan plan, Entry&& entry, SlotRead&& slotRead) {
    uint8_t read = plan.lastRead;
    for (;;) {
        if (!plan.wrapPending && (record.GetPosition() > plan.endOffset || read == 0)) {
            break;
        }
        // An empty slot is never an event, wherever the walk meets one.
        if (read == kSlotSize && !record.IsEmpty()) {
            entry(record);
            record.SkipInfo();
        }
        read = record.ReadNext();
        slotRead();
        if (read == 0 && plan.wrapPending) {
            record.Seek(kSlotSize);
            read = record.ReadNext();
            slotRead();
            plan.wrapPending = false;
        }
    }
}

// The slot of the record whose position lies directly behind its record slot.
uint32_t SlotOf(const CEventRecord& record) {
    return static_cast<uint32_t>(record.GetPosition() / kSlotSize - 1);
}

void RaiseWidths(CColumnWidths& widths, const CColumnWidths& more) {
    for (size_t column = 0; column < kColumnCount; ++column) {
        widths[column] = std::max(widths[column], more[column]);
    }
}

// The record of a row, its position directly behind its record slot.
CEventRecord RecordOfSlot(const CEventBuffer& buffer, uint32_t slot) {
    CEventRecord record(buffer);
    record.Seek(uint64_t{slot} * kSlotSize);
    record.ReadNext();
    return record;
}

// The walk's steps as the progress sink sees them, one batch per thousand
// slots. When blocks of work follow the walk (a text search, the rows'
// texts), the walk reports a quarter of its steps as it goes and the rest
// is spread over those blocks as they are done, so the bar moves with the
// work; the sum is the same.
class CWalkSteps {
  public:
    CWalkSteps(IProgressSink& sink, bool blocksFollow) : m_sink(sink), m_thinned(blocksFollow) {}

    void Step() {
        ++m_total;
        if ((m_total & 1023) == 0) {
            Report((m_thinned ? m_total / 4 : m_total) - m_reported);
        }
    }
    // The blocks to come, once the walk has taken its steps.
    void ExpectBlocks(size_t blocks) {
        if (!m_thinned) {
            Finish();
        }
        m_blocks = blocks;
        m_left = m_total - m_reported;
        m_done = 0;
    }
    void BlockDone() {
        ++m_done;
        const int64_t due = m_left * static_cast<int64_t>(m_done) /
                            static_cast<int64_t>(std::max<size_t>(m_blocks, 1));
        Report(m_total - m_left + due - m_reported);
    }
    // Whatever is still unreported.
    void Finish() { Report(m_total - m_reported); }

  private:
    void Report(int64_t steps) {
        if (steps > 0) {
            m_sink.StepProgress(steps);
            m_reported += steps;
        }
    }

    IProgressSink& m_sink;
    bool m_thinned;
    int64_t m_total = 0;
    int64_t m_reported = 0;
    int64_t m_left = 0;
    size_t m_blocks = 0;
    size_t m_done = 0;
};

// Before the text search a candidate's counter tells what the criteria
// without texts made of it; afterwards 0 marks one the search hides.
constexpr uint32_t kCandidateShown = 1;
constexpr uint32_t kCandidateOutsideTimeRange = 2;

// The text search over the candidates, block by block on several threads:
// each one it hides gets the counter 0, the others keep theirs.
void SearchCandidates(std::vector<CEventRow>& rows, const CEventBuffer& buffer,
                      const CTextSearch& search, const CEventTextSnapshot& texts, CWalkSteps& steps,
                      size_t blocksAfter) {
    const size_t blocks = BlockCountOf(rows.size());
    steps.ExpectBlocks(blocks + blocksAfter);
    const unsigned threads = WorkerThreadsFor(rows.size());
    const size_t window = BlockWindowFor(threads);
    // A regular expression of its own per slot: a slot's blocks are worked
    // on one after another, never at once.
    std::vector<std::optional<CTextSearch>> searches(threads > 1 && search.IsRegex() ? window : 0);
    RunBlocksInOrder(
        blocks, threads, window,
        [&](size_t block, size_t slot) {
            const CTextSearch* own = &search;
            if (!searches.empty()) {
                if (!searches[slot]) {
                    searches[slot] = search.ForAnotherThread();
                }
                own = &*searches[slot];
            }
            const size_t end = std::min(rows.size(), (block + 1) * kRowsPerBlock);
            for (size_t i = block * kRowsPerBlock; i < end; ++i) {
                const CEventRecord record = RecordOfSlot(buffer, rows[i].slot);
                if (!own->Matches(record, texts)) {
                    rows[i].counter = 0;
                }
            }
        },
        [&](size_t, size_t) {
            steps.BlockDone();
            return true;
        });
}

// Every entry of the ring to the observer, in file order, once the search
// has marked the candidates (in the same order): an entry that is no
// candidate, or that the search hides, is hidden.
void ObserveEntries(CEventRecord record, const CWalkPlan& plan,
                    const std::vector<CEventRow>& candidates, const CEntryObserver& observe) {
    size_t next = 0;
    WalkSlots(
        record, plan,
        [&](const CEventRecord& entry) {
            EQueryMatch match = EQueryMatch::kHidden;
            if (next < candidates.size() && candidates[next].slot == SlotOf(entry)) {
                const uint32_t mark = candidates[next++].counter;
                match = mark == kCandidateShown              ? EQueryMatch::kShown
                        : mark == kCandidateOutsideTimeRange ? EQueryMatch::kOutsideTimeRange
                                                             : EQueryMatch::kHidden;
            }
            observe(entry, match);
        },
        [] {});
}

// The candidates the search shows within the time range, in time order,
// each with its counter.
void KeepShownCandidates(std::vector<CEventRow>& rows) {
    uint32_t counter = 1;
    size_t kept = 0;
    for (const CEventRow& row : rows) {
        if (row.counter == kCandidateShown) {
            rows[kept++] = {row.slot, counter++};
        }
    }
    rows.resize(kept);
}

// What one block of shown rows gave: the longest texts and the measure's
// part. On cache lines of its own, so threads filling blocks side by side
// do not wait for each other's lines.
struct alignas(64) CTextsBlock {
    CColumnWidths widths{};
    std::unique_ptr<IRowTextsMeasure::IBlock> measure;
};

// The shown rows' texts, made block by block on several threads for the
// widths and the measure, merged in block order; the observers that see
// rows one by one see them on this thread, oldest first.
void ObserveShownRows(CRingWalk& walk, const CEventBuffer& buffer, const CEventTextSnapshot& texts,
                      const CWalkObservers& observers, CWalkSteps& steps) {
    const std::vector<CEventRow>& rows = walk.rows;
    const bool makesTexts = observers.measureWidths || observers.measure != nullptr;
    const size_t blocks = BlockCountOf(rows.size());
    steps.ExpectBlocks(blocks);
    const unsigned threads = makesTexts ? WorkerThreadsFor(rows.size()) : 1;
    const size_t window = BlockWindowFor(threads);
    std::vector<CTextsBlock> results(window);
    const CRowTextMaker maker(texts);
    CRowTexts rowTexts;
    RunBlocksInOrder(
        blocks, threads, window,
        [&](size_t block, size_t slot) {
            if (!makesTexts) {
                return;
            }
            CTextsBlock& result = results[slot];
            result.measure =
                observers.measure != nullptr ? observers.measure->StartBlock() : nullptr;
            IRowTextsMeasure::IBlock* const measure = result.measure.get();
            CColumnWidths widths{};
            CRowFields fields;
            const size_t end = std::min(rows.size(), (block + 1) * kRowsPerBlock);
            for (size_t i = block * kRowsPerBlock; i < end; ++i) {
                const CEventRecord record = RecordOfSlot(buffer, rows[i].slot);
                fields.Make(record, rows[i].counter, texts);
                for (size_t column = 0; column < kColumnCount; ++column) {
                    widths[column] =
                        std::max(widths[column], static_cast<int>(fields.Text(column).size()));
                }
                if (measure != nullptr) {
                    measure->Observe(fields.Texts());
                }
            }
            result.widths = widths;
        },
        [&](size_t block, size_t slot) {
            CTextsBlock& result = results[slot];
            if (observers.measureWidths) {
                RaiseWidths(walk.widths, result.widths);
            }
            if (result.measure) {
                observers.measure->MergeBlock(*result.measure);
                result.measure.reset();
            }
            if (observers.records || observers.texts) {
                const size_t end = std::min(rows.size(), (block + 1) * kRowsPerBlock);
                for (size_t i = block * kRowsPerBlock; i < end; ++i) {
                    CEventRecord record = RecordOfSlot(buffer, rows[i].slot);
                    if (observers.records) {
                        observers.records(record, rows[i].counter);
                    }
                    if (observers.texts) {
                        maker.MakeTexts(record, rows[i].counter, rowTexts);
                        observers.texts(rowTexts);
                    }
                }
            }
            steps.BlockDone();
            return true;
        });
}

std::string CountText(int64_t count) {
    return StrFormat("%lli", static_cast<long long>(count));
}

}  // namespace

CColumnWidths HeaderTextWidths() {
    CColumnWidths widths{};
    for (size_t column = 0; column < kColumnCount; ++column) {
        widths[column] = static_cast<int>(std::strlen(kListColumns[column].header));
    }
    return widths;
}

CColumnWidths RowTextWidths(const CEventBuffer& buffer, std::vector<CEventRow> rows,
                            const CEventTextSnapshot& texts) {
    CRingWalk walk;
    walk.rows = std::move(rows);
    walk.widths = HeaderTextWidths();
    CNoProgress progress;
    CWalkSteps steps(progress, true);
    ObserveShownRows(walk, buffer, texts, CWalkObservers{}, steps);
    return walk.widths;
}

CRingWalk WalkEventRing(const CEventBuffer& buffer, bool wrapped, const CQuery& query,
                        const CEventTextSnapshot& texts, IProgressSink& progress,
                        const CWalkObservers& observers) {
    CRingWalk walk;
    walk.widths = HeaderTextWidths();
    walk.slotCount = static_cast<int64_t>(buffer.GetLength() / kSlotSize) - 1;
    progress.SetDbSize(CountText(walk.slotCount));
    CEventRecord record(buffer);
    CWalkPlan plan = PlanWalk(record, walk.slotCount, wrapped);
    walk.records = plan.records;
    walk.newest = plan.newest;
    const CQueryMatcher matcher(query, plan.newest);
    progress.SetRecordCount(CountText(walk.records));
    progress.StartProgress(walk.records);

    const bool searches = matcher.Searches();
    const bool observes = observers.measureWidths || observers.measure != nullptr ||
                          observers.texts || observers.records;
    CWalkSteps steps(progress, searches || observes);
    // No more rows than records: the reserved room beyond the rows shown is
    // never touched, so it costs address space, not memory.
    walk.rows.reserve(static_cast<size_t>(std::max<int64_t>(walk.records, 0)));

    // The walk itself, in time order: the criteria that need no texts. With
    // a text search the rows are candidates, their counters given later;
    // with an observer of every entry, entries that only the time range
    // hides are candidates too, for the observer to see what the search
    // makes of them.
    const CEventRecord start = record;
    uint32_t counter = 1;
    const auto slotRead = [&steps] { steps.Step(); };
    if (!observers.entries) {
        WalkSlots(
            record, plan,
            [&](const CEventRecord& entry) {
                if (matcher.MatchesFields(entry)) {
                    walk.rows.push_back({SlotOf(entry), counter});
                    if (!searches) {
                        ++counter;
                    }
                }
            },
            slotRead);
    } else if (!searches) {
        WalkSlots(
            record, plan,
            [&](const CEventRecord& entry) {
                const EQueryMatch match = matcher.ClassifyFields(entry);
                observers.entries(entry, match);
                if (match == EQueryMatch::kShown) {
                    walk.rows.push_back({SlotOf(entry), counter++});
                }
            },
            slotRead);
    } else {
        WalkSlots(
            record, plan,
            [&](const CEventRecord& entry) {
                const EQueryMatch match = matcher.ClassifyFields(entry);
                if (match != EQueryMatch::kHidden) {
                    walk.rows.push_back({SlotOf(entry), match == EQueryMatch::kShown
                                                            ? kCandidateShown
                                                            : kCandidateOutsideTimeRange});
                }
            },
            slotRead);
    }

    if (searches) {
        // As many blocks of texts again at most; they get the rest once the
        // search has said how many rows it shows.
        SearchCandidates(walk.rows, buffer, *matcher.Search(), texts, steps,
                         observes ? BlockCountOf(walk.rows.size()) : 0);
        if (observers.entries) {
            ObserveEntries(start, plan, walk.rows, observers.entries);
        }
        KeepShownCandidates(walk.rows);
    }
    walk.nextCounter = static_cast<uint32_t>(walk.rows.size()) + 1;
    if (observes) {
        ObserveShownRows(walk, buffer, texts, observers, steps);
    }
    steps.Finish();
    // Newest first.
    std::reverse(walk.rows.begin(), walk.rows.end());
    return walk;
}

void VisitRingEntries(const CEventBuffer& buffer, bool wrapped, const CEntryVisitor& visit) {
    const int64_t slotCount = static_cast<int64_t>(buffer.GetLength() / kSlotSize) - 1;
    CEventRecord record(buffer);
    const CWalkPlan plan = PlanWalk(record, slotCount, wrapped);
    // The entries WalkEventRing meets, in its order.
    WalkSlots(record, plan, visit, [] {});
}
