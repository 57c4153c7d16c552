#include "core/events/history_comparison.h"

#include <algorithm>

#include "core/events/entry_slots.h"
#include "core/events/event_identity.h"
#include "core/events/event_record.h"
#include "core/events/parallel_blocks.h"

namespace {

// Every entry of one load, in time order, a byte each.
struct CLoad {
    const CEventBuffer* buffer = nullptr;
    CEntrySlots slots;

    size_t Count() const { return slots.Count(); }
    CEventIdentity At(uint32_t slot) const {
        return CEventIdentity::At(*buffer, uint64_t{slot} * kSlotSize);
    }
    CEventIdentity AtEntry(size_t i) const { return At(CEntrySlots::CCursor(slots, i).Slot()); }
};

// Entries begin to end - 1 of one load: what is matched by identity.
struct CEntries {
    const CLoad* load = nullptr;
    size_t begin = 0;
    size_t end = 0;

    size_t Count() const { return end - begin; }
    // Reads the entries on from the entry i of the range.
    CEntrySlots::CCursor CursorAt(size_t i) const {
        return CEntrySlots::CCursor(load->slots, begin + i);
    }
    CEventIdentity At(uint32_t slot) const { return load->At(slot); }
};

// The shared run, checked this many entries to a block: comparing two
// records costs little, handing a block between threads more.
constexpr size_t kEntriesPerCheck = 16 * CEntrySlots::kBlock;
// Starts of a shared run checked whole before the loads are matched
// without one: a station whose records repeat could otherwise have every
// entry checked.
constexpr int kRunStartsTried = 4;

// Whether a run from `start` can be: its newest, middle and second entries
// are the newer load's. An entry that repeats (the same event in one tick,
// a clock never set) starts many runs in vain; these three tell most of
// them apart before a whole run is compared.
bool MayBeSharedRun(const CLoad& older, const CLoad& newer, size_t start) {
    const size_t length = older.Count() - start;
    for (const size_t i : {length - 1, length / 2, std::min<size_t>(1, length - 1)}) {
        if (!(older.AtEntry(start + i) == newer.AtEntry(i))) {
            return false;
        }
    }
    return true;
}

// Whether the older load's entries from `start` to its newest are, one by
// one, the newer load's oldest entries.
bool IsSharedRun(const CLoad& older, const CLoad& newer, size_t start) {
    const size_t length = older.Count() - start;
    const unsigned threads = WorkerThreadsFor(length);
    const size_t window = BlockWindowFor(threads);
    std::vector<uint8_t> same(window, 0);
    return RunBlocksInOrder((length + kEntriesPerCheck - 1) / kEntriesPerCheck, threads, window,
                            [&](size_t block, size_t slot) {
                                const size_t begin = block * kEntriesPerCheck;
                                const size_t end = std::min(length, begin + kEntriesPerCheck);
                                CEntrySlots::CCursor olderAt(older.slots, start + begin);
                                CEntrySlots::CCursor newerAt(newer.slots, begin);
                                bool all = true;
                                for (size_t i = begin; i < end && all; ++i) {
                                    all = older.At(olderAt.Slot()) == newer.At(newerAt.Slot());
                                    olderAt.Next();
                                    newerAt.Next();
                                }
                                same[slot] = all ? 1 : 0;
                            },
                            [&](size_t, size_t slot) { return same[slot] != 0; });
}

// Where the run of entries starts that ends the older load and opens the
// newer one, as a ring keeps them between two loads (the oldest entries
// overwritten before it, the new ones written behind it); the older load's
// count when there is none. The run's entries are matched to each other:
// every identity in it is as often in one load as in the other, and each
// of its entries comes after the older load's others and before the newer
// load's others, so matching the rest alone gives what matching every
// entry gives.
size_t SharedRunStart(const CLoad& older, const CLoad& newer) {
    const size_t olderCount = older.Count();
    if (olderCount == 0 || newer.Count() == 0) {
        return olderCount;
    }
    const CEventIdentity newerFirst = newer.AtEntry(0);
    int tried = 0;
    size_t start = olderCount - std::min(olderCount, newer.Count());
    for (CEntrySlots::CCursor at(older.slots, start); start < olderCount && tried < kRunStartsTried;
         ++start, at.Next()) {
        if (older.At(at.Slot()) == newerFirst && MayBeSharedRun(older, newer, start)) {
            ++tried;
            if (IsSharedRun(older, newer, start)) {
                return start;
            }
        }
    }
    return olderCount;
}

// The identities are split by their hashes into parts, each matched on a
// thread of its own: an identity lies in one part only, so every part
// counts and matches its identities as a single table would.
uint8_t PartOf(uint64_t hash, size_t parts) {
    return static_cast<uint8_t>(((hash >> 32) * parts) >> 32);
}

// The part of each entry, block by block on several threads; none for one part.
std::vector<uint8_t> PartsOf(const CEntries& entries, size_t parts) {
    std::vector<uint8_t> partOf;
    if (parts <= 1) {
        return partOf;
    }
    partOf.resize(entries.Count());
    const unsigned threads = WorkerThreadsFor(entries.Count());
    RunBlocksInOrder(
        BlockCountOf(entries.Count()), threads, BlockWindowFor(threads),
        [&](size_t block, size_t) {
            const size_t end = std::min(entries.Count(), (block + 1) * kRowsPerBlock);
            CEntrySlots::CCursor at = entries.CursorAt(block * kRowsPerBlock);
            for (size_t i = block * kRowsPerBlock; i < end; ++i, at.Next()) {
                partOf[i] = PartOf(entries.At(at.Slot()).Hash(), parts);
            }
        },
        [](size_t, size_t) { return true; });
    return partOf;
}

// The distinct identities of the older load's entries in one part, each
// with a count, in an open-addressing table (linear probing, at most three
// quarters full). A place is one word: 1 + the record slot of an entry of
// the identity, the count, and bits of the hash that spare most comparisons
// of records. A load of at most 256 MiB holds fewer than 2^24 slots, so
// slot and count fit with room to spare.
class COlderIdentities {
  public:
    COlderIdentities(const CEntries& older, size_t entries)
        : m_older(older), m_places(std::max<size_t>(16, entries + entries / 3 + 1), 0) {}

    // The count of the identity, null when no entry of the older load has it.
    class CPlace {
      public:
        explicit CPlace(uint64_t* place) : m_place(place) {}
        explicit operator bool() const { return m_place != nullptr; }
        uint64_t Count() const { return (*m_place >> kIndexBits) & kFieldMask; }
        void AddToCount(int64_t change) {
            *m_place = static_cast<uint64_t>(static_cast<int64_t>(*m_place) +
                                             change * (int64_t{1} << kIndexBits));
        }

      private:
        uint64_t* m_place;
    };

    // The place of the identity of the older entry at the slot, made (with
    // the count 0) when it is the first of its identity.
    CPlace Add(uint32_t slot) { return Probe(m_older.At(slot), slot); }
    CPlace Find(const CEventIdentity& identity) { return Probe(identity, kNoEntry); }

  private:
    static constexpr int kIndexBits = 28;
    static constexpr uint64_t kFieldMask = (uint64_t{1} << kIndexBits) - 1;
    static constexpr int kTagShift = 2 * kIndexBits;
    static constexpr uint64_t kNoEntry = UINT64_MAX;
    static_assert(kMaxEventFileSize / kSlotSize < kFieldMask);

    // The identity's place; a new one for the entry at slot `add`
    // (kNoEntry: none).
    CPlace Probe(const CEventIdentity& identity, uint64_t add) {
        const uint64_t hash = identity.Hash();
        const uint64_t tag = (hash >> 32) & 0xFF;
        const size_t size = m_places.size();
        size_t at = static_cast<size_t>((uint64_t{static_cast<uint32_t>(hash)} * size) >> 32);
        for (;; at = at + 1 == size ? 0 : at + 1) {
            uint64_t& place = m_places[at];
            if (place == 0) {
                if (add == kNoEntry) {
                    return CPlace(nullptr);
                }
                place = (add + 1) | (tag << kTagShift);
                return CPlace(&place);
            }
            if ((place >> kTagShift) == tag &&
                m_older.At(static_cast<uint32_t>((place & kFieldMask) - 1)) == identity) {
                return CPlace(&place);
            }
        }
    }

    const CEntries& m_older;
    std::vector<uint64_t> m_places;
};

// What matching gave each entry: 1 for an older entry that vanished and for
// a newer one that is new, 0 for one in both loads. One byte per entry, so
// the parts' threads never write the same memory.
struct CEntryMarks {
    std::vector<uint8_t> older;
    std::vector<uint8_t> newer;
};

// Matches the identities of one part: counts them in the older load, then
// in time order takes the newer entries beyond those the older load held
// as new, and then marks the older entries beyond those the newer load
// still holds as vanished. With k of an identity in the older load and m
// in the newer, min(k, m) are in both: the ring drops the oldest and adds
// the newest, so the first k - min of the older load have vanished and all
// of the newer load past the first min are new.
void MatchPart(const CEntries& older, const CEntries& newer, const std::vector<uint8_t>& olderParts,
               const std::vector<uint8_t>& newerParts, uint8_t part, CEntryMarks& marks) {
    const auto inPart = [part](const std::vector<uint8_t>& parts, size_t i) {
        return parts.empty() || parts[i] == part;
    };
    size_t entries = 0;
    for (size_t i = 0; i < older.Count(); ++i) {
        entries += inPart(olderParts, i) ? 1 : 0;
    }
    COlderIdentities identities(older, entries);
    CEntrySlots::CCursor at = older.CursorAt(0);
    for (size_t i = 0; i < older.Count(); ++i, at.Next()) {
        if (inPart(olderParts, i)) {
            identities.Add(at.Slot()).AddToCount(1);
        }
    }
    // The count becomes the older entries still unmatched.
    at = newer.CursorAt(0);
    for (size_t i = 0; i < newer.Count(); ++i, at.Next()) {
        if (inPart(newerParts, i)) {
            COlderIdentities::CPlace place = identities.Find(newer.At(at.Slot()));
            if (place && place.Count() > 0) {
                place.AddToCount(-1);
            } else {
                marks.newer[i] = 1;
            }
        }
    }
    at = older.CursorAt(0);
    for (size_t i = 0; i < older.Count(); ++i, at.Next()) {
        if (inPart(olderParts, i)) {
            COlderIdentities::CPlace place = identities.Find(older.At(at.Slot()));
            if (place.Count() > 0) {
                place.AddToCount(-1);
                marks.older[i] = 1;
            }
        }
    }
}

// Matches every entry of the two lists by its identity, whatever their
// order, in parts on several threads.
CEntryMarks MatchByIdentity(const CEntries& older, const CEntries& newer) {
    CEntryMarks marks;
    marks.older.assign(older.Count(), 0);
    marks.newer.assign(newer.Count(), 0);
    const unsigned threads = WorkerThreadsFor(older.Count() + newer.Count());
    const size_t parts = threads;
    const std::vector<uint8_t> olderParts = PartsOf(older, parts);
    const std::vector<uint8_t> newerParts = PartsOf(newer, parts);
    RunBlocksInOrder(
        parts, threads, parts,
        [&](size_t part, size_t) {
            MatchPart(older, newer, olderParts, newerParts, static_cast<uint8_t>(part), marks);
        },
        [](size_t, size_t) { return true; });
    return marks;
}

std::vector<bool> SlotFlags(const CEventBuffer& buffer) {
    return std::vector<bool>(static_cast<size_t>(buffer.GetLength() / kSlotSize), false);
}

}  // namespace

CHistoryComparison CompareHistories(const CEventBuffer& older, const CEventBuffer& newer) {
    CLoad olderLoad{&older, {}};
    CLoad newerLoad{&newer, {}};
    // The two walks side by side.
    const uint64_t slots = std::max(older.GetLength(), newer.GetLength()) / kSlotSize;
    RunBlocksInOrder(
        2, WorkerThreadsFor(static_cast<size_t>(slots)) > 1 ? 2 : 1, 2,
        [&](size_t load, size_t) {
            CLoad& walked = load == 0 ? olderLoad : newerLoad;
            walked.slots = EntrySlotsOf(*walked.buffer);
        },
        [](size_t, size_t) { return true; });

    // Only what lies outside the shared run is matched by identity.
    const size_t runStart = SharedRunStart(olderLoad, newerLoad);
    const size_t runLength = olderLoad.Count() - runStart;
    const CEntries olderRest{&olderLoad, 0, runStart};
    const CEntries newerRest{&newerLoad, runLength, newerLoad.Count()};
    const CEntryMarks marks = MatchByIdentity(olderRest, newerRest);

    CHistoryComparison comparison;
    comparison.m_isVanished = SlotFlags(older);
    comparison.m_isNew = SlotFlags(newer);
    CEntrySlots::CCursor at = olderRest.CursorAt(0);
    for (size_t i = 0; i < olderRest.Count(); ++i, at.Next()) {
        if (marks.older[i] != 0) {
            comparison.m_vanishedSlots.push_back(at.Slot());
            comparison.m_isVanished[at.Slot()] = true;
        }
    }
    at = newerRest.CursorAt(0);
    for (size_t i = 0; i < newerRest.Count(); ++i, at.Next()) {
        if (marks.newer[i] != 0) {
            comparison.m_newSlots.push_back(at.Slot());
            comparison.m_isNew[at.Slot()] = true;
        }
    }
    comparison.m_both = newerLoad.Count() - comparison.m_newSlots.size();
    return comparison;
}

CHistoryComparison NewSincePreviousLoad(const CEventBuffer& previous, const CEventBuffer& current) {
    if (previous.IsEmpty()) {
        return CHistoryComparison();
    }
    return CompareHistories(previous, current);
}
