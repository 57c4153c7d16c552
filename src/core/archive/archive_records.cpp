/*
 * Packs events into flat vectors, orders and searches them by key, and converts between record
 * fields and the values engines store. In CEventRows, m_keys and m_ends run in parallel, and each
 * end offset marks where that event's bytes stop in m_bytes. Stores append rows in time order, so
 * SortByRingOrder must run before IndexOf unless the rows are known to be in ring order.
 */
#include "core/archive/archive_records.h"

#include <algorithm>
#include <numeric>

// Reads up to slot[13], so the slot must hold at least 14 bytes. Words have their high byte first:
// bytes 12 and 13 of 0x9A 0xBC give priority 9 and code 0xABC, and bytes 10 and 11 of 0x01 0x02
// give address 258.
CQueryFields QueryFieldsOf(const uint8_t* slot) {
    CQueryFields fields;
    fields.priority = slot[12] >> 4;
    fields.code = (slot[12] & 0x0F) << 8 | slot[13];
    fields.address = slot[10] << 8 | slot[11];
    fields.task = slot[9];
    return fields;
}

void CEventRows::Reserve(size_t events, size_t bytes) {
    m_keys.reserve(events);
    m_ends.reserve(events);
    m_bytes.reserve(bytes);
}

void CEventRows::Append(const CArchivedEventKey& key, const uint8_t* bytes, size_t size) {
    m_keys.push_back(key);
    m_bytes.insert(m_bytes.end(), bytes, bytes + size);
    // Taken after the insert, so it is the end offset: events of 16 and 32 bytes give ends 16 and
    // 48, from which Length(1) is 32 and Offset(1) is 16.
    m_ends.push_back(m_bytes.size());
}

void CEventRows::AppendRows(const CEventRows& other) {
    // Must be read before the bytes are added, as the other rows' ends count from their own start:
    // with 48 bytes here, an end of 16 there becomes 64.
    const size_t base = m_bytes.size();
    m_keys.insert(m_keys.end(), other.m_keys.begin(), other.m_keys.end());
    m_bytes.insert(m_bytes.end(), other.m_bytes.begin(), other.m_bytes.end());
    for (const size_t end : other.m_ends) {
        m_ends.push_back(base + end);
    }
}

void CEventRows::Clear() {
    m_keys.clear();
    m_ends.clear();
    m_bytes.clear();
}

bool CEventRows::InRingOrder(const std::vector<CEventRows>& parts) {
    const CArchivedEventKey* previous = nullptr;
    for (const CEventRows& rows : parts) {
        for (const CArchivedEventKey& key : rows.m_keys) {
            // previous carries over from one part to the next, so the borders are checked too. Two
            // keys equal in seq and add also count as out of order; no rows at all are in order.
            if (previous != nullptr && !previous->ComesBefore(key)) {
                return false;
            }
            previous = &key;
        }
    }
    return true;
}

void CEventRows::SortByRingOrder() {
    const auto before = [this](size_t a, size_t b) { return m_keys[a].ComesBefore(m_keys[b]); };
    // Sorts indexes instead of rows, because the events' bytes differ in length and cannot be
    // swapped in place.
    std::vector<size_t> order(m_keys.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // A station whose clock never went back is in ring order already.
    if (std::is_sorted(order.begin(), order.end(), before)) {
        return;
    }
    std::stable_sort(order.begin(), order.end(), before);
    CEventRows sorted;
    sorted.Reserve(m_keys.size(), m_bytes.size());
    for (const size_t i : order) {
        const std::span<const uint8_t> bytes = Bytes(i);
        sorted.Append(m_keys[i], bytes.data(), bytes.size());
    }
    *this = std::move(sorted);
}

std::string AddSourceKindText(EAddSourceKind kind) {
    return kind == EAddSourceKind::kFetch ? "fetch" : "file";
}

EAddSourceKind AddSourceKindOf(const std::string& text) {
    // Any text other than "fetch", even an unknown one, reads as a file.
    return text == "fetch" ? EAddSourceKind::kFetch : EAddSourceKind::kFile;
}

std::string GapKindText(EGapKind kind) {
    return kind == EGapKind::kStationCleared ? "station cleared" : "ring turned";
}

EGapKind GapKindOf(const std::string& text) {
    return text == "station cleared" ? EGapKind::kStationCleared : EGapKind::kRingTurned;
}

std::optional<size_t> IndexOfKey(const std::vector<CArchivedEventKey>& ringOrdered,
                                 const CArchivedEventKey& key) {
    const auto at = std::lower_bound(
        ringOrdered.begin(), ringOrdered.end(), key,
        [](const CArchivedEventKey& a, const CArchivedEventKey& b) { return a.ComesBefore(b); });
    // The search compares only seq and add, while this equality also includes time: a key with the
    // right place but another time is not found. The keys must be in ring order, or the search may
    // miss one that is there.
    if (at == ringOrdered.end() || !(*at == key)) {
        return std::nullopt;
    }
    return static_cast<size_t>(at - ringOrdered.begin());
}

std::optional<size_t> CEventRows::IndexOf(const CArchivedEventKey& key) const {
    return IndexOfKey(m_keys, key);
}

std::vector<std::string> SchemaStepsFrom(int from, std::span<const CSchemaVersionSteps> versions) {
    std::vector<std::string> steps;
    // versions[i] leads from version i to i + 1: from 2 with four entries runs entries 2 and 3,
    // making versions 3 and 4. A negative from counts as 0, and one at or above the number of
    // entries yields no statements.
    for (size_t version = static_cast<size_t>(std::max(from, 0)); version < versions.size();
         ++version) {
        const std::vector<std::string> more = versions[version]();
        steps.insert(steps.end(), more.begin(), more.end());
    }
    return steps;
}
