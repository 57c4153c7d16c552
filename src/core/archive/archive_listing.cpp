#include "core/archive/archive_listing.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <queue>

#include "core/archive/archive_messages.h"
#include "core/archive/archive_time.h"
#include "core/archive/archived_history.h"
#include "core/archive/parallel_read.h"
#include "core/events/event_file_header.h"
#include "core/events/event_record.h"
#include "core/events/ring_walk.h"

namespace {

constexpr int64_t kEarliest = std::numeric_limits<int64_t>::min();
constexpr int64_t kLatest = std::numeric_limits<int64_t>::max();
// How often a reading thread looks whether the user cancelled, and tells
// how far it got.
constexpr int64_t kEventsPerLook = 4096;
constexpr size_t kRolloverByte = 1;

// Bytes that grow at their end without being set first, in memory the
// system can move rather than copy when it grows large (realloc).
class CGrowingBytes {
  public:
    CGrowingBytes() = default;
    CGrowingBytes(const CGrowingBytes&) = delete;
    CGrowingBytes& operator=(const CGrowingBytes&) = delete;
    CGrowingBytes(CGrowingBytes&& other) noexcept
        : m_data(other.m_data), m_size(other.m_size), m_capacity(other.m_capacity) {
        other.m_data = nullptr;
        other.m_size = other.m_capacity = 0;
    }
    ~CGrowingBytes() { std::free(m_data); }

    void Reserve(size_t capacity) {
        if (capacity > m_capacity) {
            void* grown = std::realloc(m_data, capacity);
            if (grown == nullptr) {
                throw std::bad_alloc();
            }
            m_data = static_cast<uint8_t*>(grown);
            m_capacity = capacity;
        }
    }
    // Room for more bytes at the end, returned to be written.
    uint8_t* Extend(size_t more) {
        if (m_size + more > m_capacity) {
            Reserve(std::max(m_size + more, m_capacity + m_capacity / 2 + 4096));
        }
        uint8_t* at = m_data + m_size;
        m_size += more;
        return at;
    }
    const uint8_t* Data() const { return m_data; }
    size_t Size() const { return m_size; }
    void Release() {
        std::free(m_data);
        m_data = nullptr;
        m_size = m_capacity = 0;
    }

  private:
    uint8_t* m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

// An event the listing must find the slot of: an annotated one, or one on
// either side of a gap (index: into the station's list of them).
struct CWantedEvent {
    CArchivedEventKey key;
    size_t index = 0;
};

// One part of a station's events (a span of time read on a connection of
// its own) put into slots as they arrive.
class CPartSlots {
  public:
    CPartSlots(const std::vector<CWantedEvent>& wanted, bool keepEntries,
               CListingProgress& progress)
        : m_wanted(wanted), m_keepEntries(keepEntries), m_progress(progress) {}

    bool Visit(const CArchivedEventKey& key, std::span<const uint8_t> row) {
        if (++m_count % kEventsPerLook == 0) {
            m_progress.events += kEventsPerLook;
            if (m_progress.cancelled) {
                m_cancelled = true;
                return false;
            }
        }
        // A row another program left that holds no event is not listed.
        const std::span<const uint8_t> bytes = EntryOfRow(row);
        if (bytes.empty()) {
            return true;
        }
        if (!m_any) {
            m_first = key;
            m_cursor = static_cast<size_t>(
                std::lower_bound(m_wanted.begin(), m_wanted.end(), key,
                                 [](const CWantedEvent& wanted, const CArchivedEventKey& at) {
                                     return wanted.key.ComesBefore(at);
                                 }) -
                m_wanted.begin());
        } else if (!m_last.ComesBefore(key)) {
            // A clock set back: the time keys' order is not the ring's.
            m_inRingOrder = false;
        }
        m_any = true;
        m_last = key;
        const auto slot = static_cast<uint32_t>(m_bytes.Size() / kSlotSize);
        PutEntrySlots(m_bytes.Extend(SlotsOfEntry(bytes.size()) * kSlotSize), bytes);
        if (m_keepEntries) {
            m_entries.push_back(slot);
        }
        while (m_cursor < m_wanted.size() && m_wanted[m_cursor].key.ComesBefore(key)) {
            ++m_cursor;
        }
        // An event may be wanted more than once (annotated, and beside a gap).
        while (m_cursor < m_wanted.size() && m_wanted[m_cursor].key == key) {
            m_found.push_back({m_wanted[m_cursor].index, slot});
            ++m_cursor;
        }
        return true;
    }
    void Finish() { m_progress.events += m_count % kEventsPerLook; }

    struct CFound {
        size_t wanted;
        uint32_t slot;  // within the part
    };
    CGrowingBytes& Bytes() { return m_bytes; }
    const CGrowingBytes& Bytes() const { return m_bytes; }
    const std::vector<uint32_t>& Entries() const { return m_entries; }
    const std::vector<CFound>& Found() const { return m_found; }
    bool Any() const { return m_any; }
    const CArchivedEventKey& First() const { return m_first; }
    const CArchivedEventKey& Last() const { return m_last; }
    bool InRingOrder() const { return m_inRingOrder; }
    bool Cancelled() const { return m_cancelled; }
    void Reserve(size_t events) { m_bytes.Reserve(events * kSlotSize * 9 / 8 + kSlotSize); }

  private:
    const std::vector<CWantedEvent>& m_wanted;
    bool m_keepEntries;
    CListingProgress& m_progress;
    CGrowingBytes m_bytes;
    std::vector<uint32_t> m_entries;  // the first slot of each entry, with several stations
    std::vector<CFound> m_found;
    size_t m_cursor = 0;
    int64_t m_count = 0;
    bool m_any = false;
    bool m_inRingOrder = true;
    bool m_cancelled = false;
    CArchivedEventKey m_first, m_last;
};

// One station's events in ring order, in parts, with what was found of it.
struct CStationSlots {
    CStationRecord station;
    std::vector<CAnnotationRecord> annotations;
    std::vector<CGapRecord> gaps;
    std::vector<CWantedEvent> wanted;  // in ring order
    std::vector<std::unique_ptr<CPartSlots>> parts;
};

// The wanted events of the station: its annotations, then both sides of
// each gap, in ring order.
void ListWanted(CStationSlots& station) {
    size_t index = 0;
    for (const CAnnotationRecord& record : station.annotations) {
        station.wanted.push_back({record.key, index++});
    }
    for (const CGapRecord& gap : station.gaps) {
        station.wanted.push_back({gap.before, index++});
        station.wanted.push_back({gap.after, index++});
    }
    std::sort(
        station.wanted.begin(), station.wanted.end(),
        [](const CWantedEvent& a, const CWantedEvent& b) { return a.key.ComesBefore(b.key); });
}

bool PartsInRingOrder(const std::vector<std::unique_ptr<CPartSlots>>& parts) {
    const CPartSlots* previous = nullptr;
    for (const std::unique_ptr<CPartSlots>& part : parts) {
        if (!part->Any()) {
            continue;
        }
        if (!part->InRingOrder() ||
            (previous != nullptr && !previous->Last().ComesBefore(part->First()))) {
            return false;
        }
        previous = part.get();
    }
    return true;
}

// Reads the station's events into slots, in ring order.
CStatus ReadStationSlots(IArchiveStore& store, IArchiveView& view, CStationSlots& station,
                         bool keepEntries, CListingProgress& progress) {
    const auto events = static_cast<size_t>(std::max<int64_t>(station.station.events, 0));
    const auto partOf = [&](size_t part, size_t parts, size_t expected) -> CEventVisitor {
        if (station.parts.size() < parts) {
            station.parts.resize(parts);
        }
        station.parts[part] = std::make_unique<CPartSlots>(station.wanted, keepEntries, progress);
        CPartSlots* slots = station.parts[part].get();
        slots->Reserve(expected);
        return [slots](const CArchivedEventKey& key, std::span<const uint8_t> bytes) {
            return slots->Visit(key, bytes);
        };
    };
    if (CStatus read =
            VisitEventsInParts(store, view, station.station.id, kEarliest, kLatest, events, partOf);
        !read) {
        return read;
    }
    for (const std::unique_ptr<CPartSlots>& part : station.parts) {
        part->Finish();
        if (part->Cancelled() || progress.cancelled) {
            return ListingCancelled();
        }
    }
    if (PartsInRingOrder(station.parts)) {
        return CStatus::Ok();
    }
    // A station whose clock was set back: its events sorted into ring order
    // first, then put into slots as one part.
    CEventRows rows;
    if (CStatus read =
            ReadEventsInParts(store, view, station.station.id, kEarliest, kLatest, events, rows);
        !read) {
        return read;
    }
    rows.SortByRingOrder();
    station.parts.clear();
    partOf(0, 1, rows.Size());
    CPartSlots& sorted = *station.parts.front();
    for (size_t i = 0; i < rows.Size(); ++i) {
        sorted.Visit(rows.Key(i), rows.Bytes(i));
    }
    return CStatus::Ok();
}

std::array<uint8_t, 16> ListingHeader(const CStationRecord& station) {
    std::array<uint8_t, 16> header = station.header;
    // A ring that never wrapped, of the one version the walk reads.
    header[0] = static_cast<uint8_t>(kSupportedVersion);
    header[kRolloverByte] = 0;
    return header;
}

// One station: its parts one after another behind the header.
CEventBufferPtr JoinOneStation(CStationSlots& station, std::vector<uint32_t>& slotOfWanted) {
    size_t size = 2 * kSlotSize;  // the header and the empty slot behind the data
    for (const std::unique_ptr<CPartSlots>& part : station.parts) {
        size += part->Bytes().Size();
    }
    auto bytes = std::make_unique_for_overwrite<uint8_t[]>(size);
    const std::array<uint8_t, 16> header = ListingHeader(station.station);
    std::memcpy(bytes.get(), header.data(), header.size());
    size_t at = kSlotSize;
    for (const std::unique_ptr<CPartSlots>& part : station.parts) {
        const auto base = static_cast<uint32_t>(at / kSlotSize);
        for (const CPartSlots::CFound& found : part->Found()) {
            slotOfWanted[found.wanted] = base + found.slot;
        }
        if (part->Bytes().Size() > 0) {
            std::memcpy(bytes.get() + at, part->Bytes().Data(), part->Bytes().Size());
        }
        at += part->Bytes().Size();
        part->Bytes().Release();
    }
    std::memset(bytes.get() + at, 0, kSlotSize);
    return std::make_shared<const CEventBuffer>(std::move(bytes), size);
}

// Where a station's merge stands: the entry it gives next, from its newest back.
struct CMergeHead {
    CStationTime time;
    size_t station = 0;
    size_t part = 0;
    size_t entry = 0;  // within the part
};
// The head to take next: the newest, and of equal ones the station given first.
struct CTakesLater {
    bool operator()(const CMergeHead& a, const CMergeHead& b) const {
        if (a.time != b.time) {
            return a.time < b.time;
        }
        return a.station > b.station;
    }
};

// Several stations merged by time, newest first, into the bytes from their
// end to their start (the list shows a ring newest first).
CEventBufferPtr MergeStations(std::vector<CStationSlots>& stations,
                              std::vector<std::vector<uint32_t>>& slotOfWanted,
                              std::vector<uint16_t>& stationOfSlot) {
    size_t size = 2 * kSlotSize;
    for (const CStationSlots& station : stations) {
        for (const std::unique_ptr<CPartSlots>& part : station.parts) {
            size += part->Bytes().Size();
        }
    }
    const size_t slots = size / kSlotSize;
    auto bytes = std::make_unique_for_overwrite<uint8_t[]>(size);
    stationOfSlot.assign(slots, 0);
    const std::array<uint8_t, 16> header = ListingHeader(stations.front().station);
    std::memcpy(bytes.get(), header.data(), header.size());
    std::memset(bytes.get() + size - kSlotSize, 0, kSlotSize);

    // What each station's part found, by its slot within the part.
    std::vector<std::vector<std::vector<CPartSlots::CFound>>> found(stations.size());
    std::priority_queue<CMergeHead, std::vector<CMergeHead>, CTakesLater> heads;
    const auto headAt = [&](size_t station, size_t part, size_t entry) {
        const CPartSlots& slotsOf = *stations[station].parts[part];
        const uint8_t* record =
            slotsOf.Bytes().Data() + size_t{slotsOf.Entries()[entry]} * kSlotSize;
        return CMergeHead{StationTimeOfSlot(record), station, part, entry};
    };
    // The newest entry at or before (part, entry + 1), walking back over empty parts.
    const auto pushBefore = [&](size_t station, size_t part, size_t nextEntry) {
        for (;;) {
            if (nextEntry > 0) {
                heads.push(headAt(station, part, nextEntry - 1));
                return;
            }
            if (part == 0) {
                return;
            }
            --part;
            nextEntry = stations[station].parts[part]->Entries().size();
        }
    };
    for (size_t station = 0; station < stations.size(); ++station) {
        const auto& parts = stations[station].parts;
        found[station].resize(parts.size());
        for (size_t part = 0; part < parts.size(); ++part) {
            found[station][part] = parts[part]->Found();
        }
        if (!parts.empty()) {
            pushBefore(station, parts.size() - 1, parts.back()->Entries().size());
        }
    }
    size_t end = slots - 1;  // the empty slot behind the data
    while (!heads.empty()) {
        const CMergeHead head = heads.top();
        heads.pop();
        CPartSlots& part = *stations[head.station].parts[head.part];
        const std::vector<uint32_t>& entries = part.Entries();
        const uint32_t first = entries[head.entry];
        const size_t next = head.entry + 1 < entries.size() ? entries[head.entry + 1]
                                                            : part.Bytes().Size() / kSlotSize;
        const size_t length = next - first;
        end -= length;
        std::memcpy(bytes.get() + end * kSlotSize, part.Bytes().Data() + size_t{first} * kSlotSize,
                    length * kSlotSize);
        stationOfSlot[end] = static_cast<uint16_t>(head.station);
        std::vector<CPartSlots::CFound>& partFound = found[head.station][head.part];
        // Taken from the part's newest back: what it found, from its last.
        while (!partFound.empty() && partFound.back().slot >= first) {
            if (partFound.back().slot == first) {
                slotOfWanted[head.station][partFound.back().wanted] = static_cast<uint32_t>(end);
            }
            partFound.pop_back();
        }
        pushBefore(head.station, head.part, head.entry);
    }
    for (CStationSlots& station : stations) {
        station.parts.clear();
    }
    return std::make_shared<const CEventBuffer>(std::move(bytes), size);
}

}  // namespace

CStatus ListingCancelled() {
    return CStatus::Fail(EStatusKind::kNoData, "The archive's read was cancelled.");
}

CResult<CArchivedListing> ReadArchivedListing(CEventArchive& archive,
                                              const std::vector<std::string>& names,
                                              CListingProgress& progress) {
    IArchiveStore& store = archive.Store();
    CResult<std::vector<CStationRecord>> all = archive.Stations();
    if (!all) {
        return all.Status();
    }
    std::vector<CStationSlots> stations;
    for (const CStationRecord& record : all.Value()) {
        if (names.empty() || std::find(names.begin(), names.end(), record.name) != names.end()) {
            stations.push_back({record, {}, {}, {}, {}});
        }
    }
    for (const std::string& name : names) {
        if (std::none_of(stations.begin(), stations.end(), [&name](const CStationSlots& station) {
                return station.station.name == name;
            })) {
            return StationNotArchived(archive.Describe(), name);
        }
    }
    if (stations.empty()) {
        return ArchiveHoldsNoStation(archive.Describe());
    }
    if (stations.size() > kMostListedStations) {
        return CStatus::Fail(EStatusKind::kTooLarge,
                             "More stations than one list can hold: choose fewer.");
    }
    // Keep the order the names were given in (the station given first is
    // listed first of events at the same time).
    if (!names.empty()) {
        std::stable_sort(stations.begin(), stations.end(),
                         [&names](const CStationSlots& a, const CStationSlots& b) {
                             return std::find(names.begin(), names.end(), a.station.name) <
                                    std::find(names.begin(), names.end(), b.station.name);
                         });
    }
    bool large = false;
    for (const CStationSlots& station : stations) {
        large = large ||
                ReadsInParts(static_cast<size_t>(std::max<int64_t>(station.station.events, 0)));
    }
    CResult<std::unique_ptr<IArchiveView>> begun = store.BeginRead(large);
    if (!begun) {
        return begun.Status();
    }
    IArchiveView& view = *begun.Value();
    // The stations, their gaps and annotations again in the view the events are read in.
    CResult<std::vector<CStationRecord>> current = view.Stations();
    CResult<std::vector<CGapRecord>> gaps = view.Gaps();
    if (!current || !gaps) {
        return !current ? current.Status() : gaps.Status();
    }
    const bool several = stations.size() > 1;
    for (CStationSlots& station : stations) {
        for (const CStationRecord& record : current.Value()) {
            if (record.id == station.station.id) {
                station.station = record;
            }
        }
        for (const CGapRecord& gap : gaps.Value()) {
            if (gap.station == station.station.id) {
                station.gaps.push_back(gap);
            }
        }
        CResult<std::vector<CAnnotationRecord>> annotations = view.Annotations(station.station.id);
        if (!annotations) {
            return annotations.Status();
        }
        station.annotations = std::move(annotations).Value();
        ListWanted(station);
        if (CStatus read = ReadStationSlots(store, view, station, several, progress); !read) {
            return read;
        }
    }

    CArchivedListing listing;
    std::vector<std::vector<uint32_t>> slotOfWanted(stations.size());
    for (size_t i = 0; i < stations.size(); ++i) {
        slotOfWanted[i].assign(stations[i].wanted.size(), 0);
    }
    if (several) {
        auto stationOfSlot = std::make_shared<std::vector<uint16_t>>();
        listing.buffer = MergeStations(stations, slotOfWanted, *stationOfSlot);
        listing.stationOfSlot = std::move(stationOfSlot);
    } else {
        listing.buffer = JoinOneStation(stations.front(), slotOfWanted.front());
    }
    for (size_t i = 0; i < stations.size(); ++i) {
        CStationSlots& station = stations[i];
        const std::vector<uint32_t>& placed = slotOfWanted[i];
        size_t index = 0;
        for (const CAnnotationRecord& record : station.annotations) {
            if (const uint32_t slot = placed[index++]; slot != 0) {
                listing.annotations.Set(slot, record.annotation);
                listing.keysOfSlots[slot] = record.key;
            }
        }
        for (const CGapRecord& gap : station.gaps) {
            const uint32_t before = placed[index++];
            const uint32_t after = placed[index++];
            listing.gaps.push_back({i, gap, before, after});
        }
        listing.stations.push_back(std::move(station.station));
    }
    return listing;
}

CResult<std::optional<CArchivedEventKey>> KeyOfListedEvent(
    CEventArchive& archive, const CStationRecord& station, const CEventBufferPtr& buffer,
    const std::shared_ptr<const std::vector<uint16_t>>& stationOfSlot, size_t stationIndex,
    uint32_t slot) {
    const CEventBuffer& bytes = *buffer;
    const uint64_t offset = uint64_t{slot} * kSlotSize;
    if (offset < kSlotSize || offset + kSlotSize > bytes.GetLength()) {
        return std::optional<CArchivedEventKey>();
    }
    CEventRecord record(bytes);
    record.Seek(offset);
    record.ReadNext();
    const size_t length = (1 + size_t{record.ContinuationSlots()}) * kSlotSize;
    if (offset + length > bytes.GetLength()) {
        return std::optional<CArchivedEventKey>();
    }
    const uint8_t* entry = bytes.Data() + offset;
    const int64_t time = ArchiveTimeOf(StationTimeOf(record));
    const auto sameStation = [&](uint32_t other) {
        return stationOfSlot == nullptr ||
               (other < stationOfSlot->size() && (*stationOfSlot)[other] == stationIndex);
    };
    // Which of the station's alike entries at that time this one is.
    size_t alikeBefore = 0;
    VisitRingEntries(bytes, false, [&](const CEventRecord& other) {
        const auto otherSlot = static_cast<uint32_t>(other.GetPosition() / kSlotSize - 1);
        if (otherSlot < slot && sameStation(otherSlot) &&
            uint64_t{otherSlot} * kSlotSize + length <= bytes.GetLength() &&
            std::memcmp(bytes.Data() + uint64_t{otherSlot} * kSlotSize, entry, length) == 0) {
            ++alikeBefore;
        }
    });
    CResult<std::unique_ptr<IArchiveView>> view = archive.Store().BeginRead();
    if (!view) {
        return view.Status();
    }
    CEventRows rows;
    if (CStatus read = view.Value()->ReadEvents(station.id, time, time, rows); !read) {
        return read;
    }
    rows.SortByRingOrder();
    std::vector<uint8_t> put;
    for (size_t i = 0; i < rows.Size(); ++i) {
        const std::span<const uint8_t> candidate = EntryOfRow(rows.Bytes(i));
        put.resize(SlotsOfEntry(candidate.size()) * kSlotSize);
        PutEntrySlots(put.data(), candidate);
        if (put.size() == length && std::memcmp(put.data(), entry, length) == 0 &&
            alikeBefore-- == 0) {
            return std::optional<CArchivedEventKey>(rows.Key(i));
        }
    }
    return std::optional<CArchivedEventKey>();
}
