#pragma once
// The text form of an event's identity (event_identity.h) that leaves the
// program: every message forwarded to another system carries it, so that a
// receiver can tell an event it has already been given (delivery is at least
// once) from a new one. It is the same for the same event in every fetch,
// every run and every build.
//
// The key is the FNV-1a hash (64 bits) of the identity's bytes as 16
// lower-case hexadecimal digits: the 16 bytes of the record slot with byte 8
// (which the station fills with nothing the system reads) taken as 0,
// followed by the additional information bytes. Identical records in one
// ring (the same event in the same 20 us tick, or a station whose clock was
// never set) are told apart by their order: the second of them in the
// ring's time order gets "-2" after the digits, the third "-3", and so on.
// Keys are unique per station, not across stations.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/events/event_buffer.h"
#include "core/events/event_identity.h"

uint64_t IdentityKeyHash(const CEventIdentity& identity);
// "0123456789abcdef", or with "-N" for the Nth of identical records (N > 1).
std::string IdentityKeyText(uint64_t hash, uint32_t occurrence = 1);

// The keys of every entry of one load, by record slot.
class CRingIdentityKeys {
  public:
    // Walks the ring of a buffer whose header has been checked.
    CRingIdentityKeys(const CEventBuffer& buffer, bool wrapped);
    // The key of the entry at this record slot (1 = directly behind the
    // header); empty for a slot that holds no entry.
    std::string KeyOf(uint32_t slot) const;

  private:
    struct CEntryKey {
        uint64_t hash;
        uint32_t occurrence;
    };
    std::unordered_map<uint32_t, CEntryKey> m_bySlot;
};

// A key's text read back; nothing for a text no key has.
struct CIdentityKeyParts {
    uint64_t hash = 0;
    uint32_t occurrence = 1;
};
std::optional<CIdentityKeyParts> ParseIdentityKey(std::string_view text);

// Where the entries of a ring lie whose keys are given, and the keys of
// entries at given slots: one walk over the ring each, a hash per entry and
// a lookup among the few asked for, so a file of millions of entries costs
// no table of all its keys (the bookmarks and notes of a user are a few).
// The caller has checked the header as the refresh does.
std::unordered_map<std::string, uint32_t> SlotsOfIdentityKeys(const CEventBuffer& buffer,
                                                              bool wrapped,
                                                              const std::vector<std::string>& keys);
// In the order of the slots; empty for a slot that holds no entry.
std::vector<std::string> IdentityKeysOfSlots(const CEventBuffer& buffer, bool wrapped,
                                             const std::vector<uint32_t>& slots);
