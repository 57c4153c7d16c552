#pragma once
// Two loads of one station side by side: which events only the newer load
// holds (new: they arrived in between), which only the older one (vanished:
// the ring overwrote them, or the station was cleared), and how many both
// hold. Events are matched by their identity (event_identity.h), whatever
// slot they lie in.
//
// Identical records (the same event in the same 20 us tick, or a station
// whose clock was never set) are matched in order: with k of them in the
// older load and m in the newer, the newest min(k, m) of the older load are
// the oldest min(k, m) of the newer one, as the ring keeps them; the rest of
// the newer ones are new, the rest of the older ones vanished.
//
// Every entry of each ring counts, whatever a filter shows; a file whose
// header is short or of another version holds none. The cost is linear in
// the number of entries: the run of entries that ends the older load and
// opens the newer one (what a ring keeps between two visits) is compared
// entry by entry, and only the entries outside it go into a hash table, so
// two loads of one station cost little memory beyond their bytes.
#include <cstdint>
#include <vector>

#include "core/events/event_buffer.h"

class CHistoryComparison {
  public:
    // Record slots (1 = directly behind the header), in time order: the
    // newer load's new events, the older load's vanished ones.
    const std::vector<uint32_t>& NewSlots() const { return m_newSlots; }
    const std::vector<uint32_t>& VanishedSlots() const { return m_vanishedSlots; }
    // Events both loads hold.
    uint64_t BothCount() const { return m_both; }

    // The newer load's entry at this record slot is new.
    bool IsNew(uint32_t slot) const { return slot < m_isNew.size() && m_isNew[slot]; }
    // The older load's entry at this record slot has vanished.
    bool IsVanished(uint32_t slot) const {
        return slot < m_isVanished.size() && m_isVanished[slot];
    }

    bool HasDifferences() const { return !m_newSlots.empty() || !m_vanishedSlots.empty(); }

  private:
    friend CHistoryComparison CompareHistories(const CEventBuffer& older,
                                               const CEventBuffer& newer);
    std::vector<uint32_t> m_newSlots;
    std::vector<uint32_t> m_vanishedSlots;
    uint64_t m_both = 0;
    std::vector<bool> m_isNew;       // per record slot of the newer load
    std::vector<bool> m_isVanished;  // per record slot of the older load
};

CHistoryComparison CompareHistories(const CEventBuffer& older, const CEventBuffer& newer);

// The events of the current load that the previous load of the same source
// did not hold: what a list marks as new after an Update. Without a previous
// load (no bytes) nothing is new, since there is nothing it could be new
// against; the vanished ones are those of the previous load.
CHistoryComparison NewSincePreviousLoad(const CEventBuffer& previous, const CEventBuffer& current);
