#include "core/archive/add_plan.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "core/archive/archived_history.h"
#include "core/events/event_identity.h"
#include "core/events/event_record.h"
#include "core/events/history_comparison.h"

namespace {

constexpr size_t kNone = std::numeric_limits<size_t>::max();
// Places stay this far from the ends of the 64 bits.
constexpr int64_t kLowestSeq = int64_t{1} << 20;
constexpr int64_t kHighestSeq = int64_t{1} << 62;

// Gives places to the new events of the plan, group by group.
class CPlacer {
  public:
    CPlacer(const std::vector<CLoadEntry>& entries, const CEventRows& window,
            const CStationRecord& station, CAddPlan& plan)
        : m_entries(entries), m_window(window), m_station(station), m_plan(plan) {}

    // The new entries run (load indices, in order) among the window's
    // entries from windowFrom to windowTo (exclusive), which lie between the
    // events lower and upper (null: not known), merged by time; of equal
    // times the archived event comes first.
    void PlaceRun(const std::vector<size_t>& run, size_t windowFrom, size_t windowTo,
                  const CArchivedEventKey* lower, const CArchivedEventKey* upper) {
        const CArchivedEventKey* known = lower;
        std::vector<size_t> group;
        size_t w = windowFrom;
        for (const size_t entry : run) {
            while (w < windowTo && m_window.Key(w).time <= m_entries[entry].time) {
                Place(group, known, &m_window.Key(w));
                known = &m_window.Key(w++);
            }
            group.push_back(entry);
        }
        Place(group, known, w < windowTo ? &m_window.Key(w) : upper);
    }

    // The whole load after the station's newest event, with the room of a gap.
    void PlaceAfterNewest(const std::vector<size_t>& run) {
        for (size_t t = 0; t < run.size(); ++t) {
            Give(run[t], m_station.last.seq + kGapRoom + static_cast<int64_t>(t) * kSeqStep);
        }
    }

  private:
    void Give(size_t entry, int64_t seq) {
        if (seq < kLowestSeq || seq > kHighestSeq) {
            m_plan.needsRenumber = true;
        }
        m_plan.newEntries.push_back(entry);
        m_plan.seqs.push_back(seq);
    }

    // The group goes between the events after and before (null: not known),
    // and is emptied.
    void Place(std::vector<size_t>& group, const CArchivedEventKey* after,
               const CArchivedEventKey* before) {
        const auto count = static_cast<int64_t>(group.size());
        for (int64_t t = 0; t < count; ++t) {
            const size_t entry = group[static_cast<size_t>(t)];
            if (after != nullptr && before != nullptr) {
                const int64_t room = before->seq - after->seq - 1;
                if (room < count) {
                    m_plan.needsRenumber = true;
                    m_plan.roomNeeded = std::max(m_plan.roomNeeded, count + 1);
                    Give(entry, after->seq);
                    continue;
                }
                Give(entry, after->seq + (t + 1) * ((before->seq - after->seq) / (count + 1)));
            } else if (after != nullptr) {
                // Behind the station's newest event the places are its own;
                // behind another one, the next events (beyond the window) may
                // follow closely.
                const int64_t step = *after == m_station.last ? kSeqStep : 1;
                Give(entry, after->seq + (t + 1) * step);
            } else if (before != nullptr) {
                const int64_t step = *before == m_station.first ? kSeqStep : 1;
                Give(entry, before->seq - (count - t) * step);
            } else {
                Give(entry, kFirstSeq + t * kSeqStep);
            }
        }
        group.clear();
    }

    const std::vector<CLoadEntry>& m_entries;
    const CEventRows& m_window;
    const CStationRecord& m_station;
    CAddPlan& m_plan;
};

// The matched entries of the load and the window, side by side in their
// orders, are the same events: a ring keeps the order of what it holds.
bool PairsAgree(const CEventBuffer& load, const std::vector<CLoadEntry>& entries,
                const std::vector<size_t>& matched, const CArchivedHistory& archived,
                const std::vector<size_t>& kept) {
    if (matched.empty() || matched.size() != kept.size()) {
        return false;
    }
    for (size_t k = 0; k < matched.size(); ++k) {
        const CEventIdentity fromLoad = CEventIdentity::At(load, entries[matched[k]].offset);
        const CEventIdentity fromArchive =
            CEventIdentity::At(*archived.buffer, uint64_t{archived.slots[kept[k]]} * kSlotSize);
        if (!(fromLoad == fromArchive)) {
            return false;
        }
    }
    return true;
}

// The load's entries lie one after another among the window's, as they lie
// in the load: every one of them is archived (a file added again, the
// station's unchanged ring in a file of another name), and the comparison
// would find nothing new.
bool HoldsAsOneRun(const CEventBuffer& load, const std::vector<CLoadEntry>& entries,
                   const CArchivedHistory& archived) {
    constexpr int kTriedStarts = 16;
    const auto archivedAt = [&archived](size_t w) {
        return CEventIdentity::At(*archived.buffer, uint64_t{archived.slots[w]} * kSlotSize);
    };
    const CEventIdentity first = CEventIdentity::At(load, entries.front().offset);
    int tried = 0;
    for (size_t start = 0; start + entries.size() <= archived.slots.size() && tried < kTriedStarts;
         ++start) {
        if (!(archivedAt(start) == first)) {
            continue;
        }
        ++tried;
        size_t i = 1;
        while (i < entries.size() &&
               CEventIdentity::At(load, entries[i].offset) == archivedAt(start + i)) {
            ++i;
        }
        if (i == entries.size()) {
            return true;
        }
    }
    return false;
}

}  // namespace

CAddPlan PlanAdd(const CEventBufferPtr& load, const std::vector<CLoadEntry>& entries,
                 const CEventRows& window, const CStationRecord& station, bool loadWrapped) {
    CAddPlan plan;
    if (entries.empty()) {
        return plan;
    }
    CPlacer placer(entries, window, station, plan);
    if (station.events == 0) {
        // Nothing to compare with: every entry is new, in the load's order.
        std::vector<size_t> all(entries.size());
        std::iota(all.begin(), all.end(), size_t{0});
        placer.PlaceRun(all, 0, 0, nullptr, nullptr);
        return plan;
    }
    const CArchivedHistory archived = ArchivedHistoryOf(station.header, window);
    const auto lastInFile = std::max_element(
        entries.begin(), entries.end(),
        [](const CLoadEntry& a, const CLoadEntry& b) { return a.offset < b.offset; });
    const CEventBufferPtr told = WithCutShortEntryTold(load, lastInFile->offset, lastInFile->size);
    if (HoldsAsOneRun(*told, entries, archived)) {
        return plan;
    }
    const CHistoryComparison comparison = CompareHistories(*archived.buffer, *told);

    std::vector<size_t> fresh, matched;
    for (size_t i = 0; i < entries.size(); ++i) {
        (comparison.IsNew(static_cast<uint32_t>(entries[i].offset / kSlotSize)) ? fresh : matched)
            .push_back(i);
    }
    if (fresh.empty()) {
        return plan;
    }
    std::vector<size_t> kept;
    for (size_t w = 0; w < window.Size(); ++w) {
        // A row that holds no event (another program's) is none the load can share.
        if (archived.slots[w] != 0 && !comparison.IsVanished(archived.slots[w])) {
            kept.push_back(w);
        }
    }

    if (PairsAgree(*told, entries, matched, archived, kept)) {
        for (const size_t k : kept) {
            plan.shared.push_back(window.Key(k));
        }
        // Each run of new entries between two matched ones goes between the
        // archived events they match, among the archived events there that
        // the load does not hold.
        std::vector<size_t> run;
        size_t previous = kNone;  // window index of the last matched entry
        size_t next = 0;          // of matched entries
        for (size_t i = 0; i <= entries.size(); ++i) {
            const bool isMatched =
                i < entries.size() && next < matched.size() && matched[next] == i;
            if (i < entries.size() && !isMatched) {
                run.push_back(i);
                continue;
            }
            const size_t following = i < entries.size() ? kept[next] : kNone;
            if (!run.empty()) {
                const size_t from = previous == kNone ? 0 : previous + 1;
                const size_t to = following == kNone ? window.Size() : following;
                placer.PlaceRun(run, from, to, previous == kNone ? nullptr : &window.Key(previous),
                                following == kNone ? nullptr : &window.Key(following));
                run.clear();
            }
            if (i < entries.size()) {
                previous = following;
                ++next;
            }
        }
        return plan;
    }
    if (station.events > 0 && matched.empty() && entries.front().time >= station.last.time) {
        placer.PlaceAfterNewest(fresh);
        CGapRecord gap;
        gap.station = station.id;
        gap.before = station.last;
        gap.after = {entries[fresh.front()].time, plan.seqs.front(), 0};
        gap.kind = loadWrapped ? EGapKind::kRingTurned : EGapKind::kStationCleared;
        plan.gap = gap;
        return plan;
    }
    if (station.events > 0 && matched.empty() && entries.back().time < station.first.time) {
        // An older file added late: before the oldest event, with no gap.
        placer.PlaceRun(fresh, 0, 0, nullptr, &station.first);
        return plan;
    }
    // By time among the archived events (a station that was never archived
    // takes the places from the first one on).
    placer.PlaceRun(fresh, 0, window.Size(), nullptr, nullptr);
    return plan;
}
