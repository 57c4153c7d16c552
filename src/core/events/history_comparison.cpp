#include "core/events/history_comparison.h"

#include <algorithm>
#include <bit>

#include "core/events/event_file_header.h"
#include "core/events/event_identity.h"
#include "core/events/event_record.h"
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

// The distinct identities of both loads, each with its count per load, in
// an open-addressing table (linear probing, at most half full).
class CIdentityTable {
  public:
    CIdentityTable(const CEventBuffer& older, const CEventBuffer& newer, size_t entries)
        : m_buffers{&older, &newer},
          m_table(std::bit_ceil(std::max<size_t>(16, 2 * entries)), kFree),
          m_mask(m_table.size() - 1) {
        m_keys.reserve(entries);
    }

    // The key of the entry at the slot of the older (side 0) or newer
    // (side 1) load, made when it is the first of its identity.
    uint32_t KeyOf(int side, uint32_t slot) {
        const CEventIdentity identity = IdentityAt(*m_buffers[side], slot);
        const uint64_t hash = identity.Hash();
        for (size_t at = hash & m_mask;; at = (at + 1) & m_mask) {
            const uint32_t index = m_table[at];
            if (index == kFree) {
                m_table[at] = static_cast<uint32_t>(m_keys.size());
                m_keys.push_back({hash, slot, static_cast<uint8_t>(side)});
                return m_table[at];
            }
            const CKey& key = m_keys[index];
            if (key.hash == hash && IdentityAt(*m_buffers[key.side], key.slot) == identity) {
                return index;
            }
        }
    }

    // Per identity: first its count in each load, then what is left to
    // match (see CompareHistories).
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
    const CEventBuffer* m_buffers[2];
    std::vector<uint32_t> m_table;
    size_t m_mask;
    std::vector<CKey> m_keys;
};

std::vector<bool> SlotFlags(const CEventBuffer& buffer) {
    return std::vector<bool>(static_cast<size_t>(buffer.GetLength() / kSlotSize), false);
}

}  // namespace

CHistoryComparison CompareHistories(const CEventBuffer& older, const CEventBuffer& newer) {
    const std::vector<uint32_t> olderSlots = EntrySlots(older);
    const std::vector<uint32_t> newerSlots = EntrySlots(newer);
    CIdentityTable table(older, newer, olderSlots.size() + newerSlots.size());
    std::vector<uint32_t> olderKeys(olderSlots.size());
    std::vector<uint32_t> newerKeys(newerSlots.size());
    std::vector<CIdentityTable::CKey>& keys = table.Keys();
    for (size_t i = 0; i < olderSlots.size(); ++i) {
        olderKeys[i] = table.KeyOf(0, olderSlots[i]);
        ++keys[olderKeys[i]].older;
    }
    for (size_t i = 0; i < newerSlots.size(); ++i) {
        newerKeys[i] = table.KeyOf(1, newerSlots[i]);
        ++keys[newerKeys[i]].newer;
    }
    // min(k, m) of each identity are in both: the ring drops the oldest and
    // adds the newest, so the first k - min of the older load have vanished
    // and all of the newer load past the first min are new.
    for (CIdentityTable::CKey& key : keys) {
        const uint32_t both = std::min(key.older, key.newer);
        key.older -= both;  // still to vanish
        key.newer = both;   // still to match
    }

    CHistoryComparison comparison;
    comparison.m_isVanished = SlotFlags(older);
    comparison.m_isNew = SlotFlags(newer);
    for (size_t i = 0; i < olderSlots.size(); ++i) {
        CIdentityTable::CKey& key = keys[olderKeys[i]];
        if (key.older > 0) {
            --key.older;
            comparison.m_vanishedSlots.push_back(olderSlots[i]);
            comparison.m_isVanished[olderSlots[i]] = true;
        }
    }
    for (size_t i = 0; i < newerSlots.size(); ++i) {
        CIdentityTable::CKey& key = keys[newerKeys[i]];
        if (key.newer > 0) {
            --key.newer;
            ++comparison.m_both;
        } else {
            comparison.m_newSlots.push_back(newerSlots[i]);
            comparison.m_isNew[newerSlots[i]] = true;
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
