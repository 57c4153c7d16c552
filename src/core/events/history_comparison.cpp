#include "core/events/history_comparison.h"

#include <algorithm>
#include <bit>

#include "core/events/event_file_header.h"
#include "core/events/event_identity.h"
#include "core/events/event_record.h"
#include "core/events/parallel_blocks.h"
#include "core/events/ring_walk.h"

namespace {

// The record slots of every entry, in time order; none without a readable
// header of the supported version.
std::vector<uint32_t> EntrySlots(const CEventBuffer& buffer) {
    std::vector<uint32_t> slots;
    const std::optional<CEventFileHeader> header = ReadEventFileHeader(buffer);
    if (!header || !header->IsSupportedVersion()) {
        return slots;
    }
    VisitRingEntries(buffer, header->IsWrapped(), [&slots](const CEventRecord& record) {
        slots.push_back(static_cast<uint32_t>(record.GetPosition() / kSlotSize - 1));
    });
    return slots;
}

CEventIdentity IdentityAt(const CEventBuffer& buffer, uint32_t slot) {
    return CEventIdentity::At(buffer, uint64_t{slot} * kSlotSize);
}

// One load's entries: their record slots in time order and the hashes of
// their identities.
struct CLoadEntries {
    const CEventBuffer* buffer = nullptr;
    std::vector<uint32_t> slots;
    std::vector<uint64_t> hashes;
};

// The hashes of a load's entries, block by block on several threads.
void HashEntries(CLoadEntries& load) {
    const size_t count = load.slots.size();
    load.hashes.resize(count);
    const unsigned threads = WorkerThreadsFor(count);
    RunBlocksInOrder(
        BlockCountOf(count), threads, BlockWindowFor(threads),
        [&](size_t block, size_t) {
            const size_t end = std::min(count, (block + 1) * kRowsPerBlock);
            for (size_t i = block * kRowsPerBlock; i < end; ++i) {
                load.hashes[i] = IdentityAt(*load.buffer, load.slots[i]).Hash();
            }
        },
        [](size_t, size_t) { return true; });
}

// The identities are split by their hashes into parts, each matched on a
// thread of its own: an identity lies in one part only, so every part
// counts and matches its identities as a single table would.
size_t PartOf(uint64_t hash, size_t parts) {
    return static_cast<size_t>(((hash >> 32) * parts) >> 32);
}

// The distinct identities of one part of both loads, each with its count
// per load, in an open-addressing table (linear probing, at most half full).
class CIdentityTable {
  public:
    CIdentityTable(const CLoadEntries& older, const CLoadEntries& newer, size_t entries)
        : m_loads{&older, &newer},
          m_table(std::bit_ceil(std::max<size_t>(16, 2 * entries)), kFree),
          m_mask(m_table.size() - 1) {
        m_keys.reserve(entries);
    }

    // The key of entry i of the older (side 0) or newer (side 1) load, made
    // when it is the first of its identity.
    uint32_t KeyOf(int side, size_t i) {
        const CLoadEntries& load = *m_loads[side];
        const uint64_t hash = load.hashes[i];
        const CEventIdentity identity = IdentityAt(*load.buffer, load.slots[i]);
        for (size_t at = hash & m_mask;; at = (at + 1) & m_mask) {
            const uint32_t index = m_table[at];
            if (index == kFree) {
                m_table[at] = static_cast<uint32_t>(m_keys.size());
                m_keys.push_back({hash, load.slots[i], static_cast<uint8_t>(side)});
                return m_table[at];
            }
            const CKey& key = m_keys[index];
            if (key.hash == hash && IdentityAt(*m_loads[key.side]->buffer, key.slot) == identity) {
                return index;
            }
        }
    }

    // Per identity: first its count in each load, then what is left to
    // match (see MatchPart).
    struct CKey {
        uint64_t hash;
        uint32_t slot;  // where its first entry lies, in the load of side
        uint8_t side;
        uint32_t older = 0;
        uint32_t newer = 0;
    };
    std::vector<CKey>& Keys() { return m_keys; }

  private:
    static constexpr uint32_t kFree = UINT32_MAX;
    const CLoadEntries* m_loads[2];
    std::vector<uint32_t> m_table;
    size_t m_mask;
    std::vector<CKey> m_keys;
};

// What matching gave each entry: 1 for an older entry that vanished and for
// a newer one that is new, 0 for one in both loads. One byte per entry, so
// the parts' threads never write the same memory.
struct CEntryMarks {
    std::vector<uint8_t> older;
    std::vector<uint8_t> newer;
};

// Matches the identities of one part: counts them in both loads, then in
// time order marks the older entries beyond those the newer load still
// holds, and the newer entries beyond those the older load held.
void MatchPart(const CLoadEntries& older, const CLoadEntries& newer, size_t part, size_t parts,
               CEntryMarks& marks) {
    const auto inPart = [&](const CLoadEntries& load, size_t i) {
        return parts == 1 || PartOf(load.hashes[i], parts) == part;
    };
    size_t entries = 0;
    for (const CLoadEntries* load : {&older, &newer}) {
        for (size_t i = 0; i < load->slots.size(); ++i) {
            entries += inPart(*load, i) ? 1 : 0;
        }
    }
    CIdentityTable table(older, newer, entries);
    std::vector<CIdentityTable::CKey>& keys = table.Keys();
    // The key of each entry of the part, in time order, older load first.
    std::vector<uint32_t> entryKeys;
    entryKeys.reserve(entries);
    for (size_t i = 0; i < older.slots.size(); ++i) {
        if (inPart(older, i)) {
            entryKeys.push_back(table.KeyOf(0, i));
            ++keys[entryKeys.back()].older;
        }
    }
    for (size_t i = 0; i < newer.slots.size(); ++i) {
        if (inPart(newer, i)) {
            entryKeys.push_back(table.KeyOf(1, i));
            ++keys[entryKeys.back()].newer;
        }
    }
    // min(k, m) of each identity are in both: the ring drops the oldest and
    // adds the newest, so the first k - min of the older load have vanished
    // and all of the newer load past the first min are new.
    for (CIdentityTable::CKey& key : keys) {
        const uint32_t both = std::min(key.older, key.newer);
        key.older -= both;  // still to vanish
        key.newer = both;   // still to match
    }
    size_t next = 0;
    for (size_t i = 0; i < older.slots.size(); ++i) {
        if (inPart(older, i)) {
            CIdentityTable::CKey& key = keys[entryKeys[next++]];
            if (key.older > 0) {
                --key.older;
                marks.older[i] = 1;
            }
        }
    }
    for (size_t i = 0; i < newer.slots.size(); ++i) {
        if (inPart(newer, i)) {
            CIdentityTable::CKey& key = keys[entryKeys[next++]];
            if (key.newer > 0) {
                --key.newer;
            } else {
                marks.newer[i] = 1;
            }
        }
    }
}

std::vector<bool> SlotFlags(const CEventBuffer& buffer) {
    return std::vector<bool>(static_cast<size_t>(buffer.GetLength() / kSlotSize), false);
}

}  // namespace

CHistoryComparison CompareHistories(const CEventBuffer& older, const CEventBuffer& newer) {
    CLoadEntries olderEntries{&older, {}, {}};
    CLoadEntries newerEntries{&newer, {}, {}};
    // The two walks side by side.
    const uint64_t slots = std::max(older.GetLength(), newer.GetLength()) / kSlotSize;
    RunBlocksInOrder(
        2, WorkerThreadsFor(static_cast<size_t>(slots)) > 1 ? 2 : 1, 2,
        [&](size_t load, size_t) {
            CLoadEntries& entries = load == 0 ? olderEntries : newerEntries;
            entries.slots = EntrySlots(*entries.buffer);
        },
        [](size_t, size_t) { return true; });
    HashEntries(olderEntries);
    HashEntries(newerEntries);

    CEntryMarks marks;
    marks.older.assign(olderEntries.slots.size(), 0);
    marks.newer.assign(newerEntries.slots.size(), 0);
    const unsigned threads =
        WorkerThreadsFor(olderEntries.slots.size() + newerEntries.slots.size());
    const size_t parts = threads;
    RunBlocksInOrder(
        parts, threads, parts,
        [&](size_t part, size_t) { MatchPart(olderEntries, newerEntries, part, parts, marks); },
        [](size_t, size_t) { return true; });

    CHistoryComparison comparison;
    comparison.m_isVanished = SlotFlags(older);
    comparison.m_isNew = SlotFlags(newer);
    for (size_t i = 0; i < olderEntries.slots.size(); ++i) {
        if (marks.older[i] != 0) {
            comparison.m_vanishedSlots.push_back(olderEntries.slots[i]);
            comparison.m_isVanished[olderEntries.slots[i]] = true;
        }
    }
    for (size_t i = 0; i < newerEntries.slots.size(); ++i) {
        if (marks.newer[i] != 0) {
            comparison.m_newSlots.push_back(newerEntries.slots[i]);
            comparison.m_isNew[newerEntries.slots[i]] = true;
        } else {
            ++comparison.m_both;
        }
    }
    return comparison;
}

CHistoryComparison NewSincePreviousLoad(const CEventBuffer& previous, const CEventBuffer& current) {
    if (previous.IsEmpty()) {
        return CHistoryComparison();
    }
    return CompareHistories(previous, current);
}
