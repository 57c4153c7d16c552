/*
 * Adds the events of a loaded ring to a station's archive and reads archived stations back as
 * histories. An add runs in one transaction: it reads the archived events around the load's time
 * range, lets PlanAdd find the new ones and their places, stores them, adjusts the gaps and the
 * station's record, and commits last. A failed step returns its status before the commit. Reads go
 * through a view of the store, and a history is rebuilt from event rows into a buffer laid out
 * like an event file, with slot numbers linking rows, annotations and gaps to it.
 */
#include "core/archive/event_archive.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "core/archive/add_plan.h"
#include "core/archive/archive_messages.h"
#include "core/archive/archive_time.h"
#include "core/archive/archived_history.h"
#include "core/archive/load_digest.h"
#include "core/archive/load_entries.h"
#include "core/archive/parallel_read.h"
#include "core/events/event_file_header.h"
#include "core/events/event_record.h"
#include "core/text/cp1252.h"
#include "core/text/format.h"
#include "core/text/time_text.h"

namespace {

// The open ends of a time range: a query from kEarliest to kLatest takes in the whole station.
constexpr int64_t kEarliest = std::numeric_limits<int64_t>::min();
constexpr int64_t kLatest = std::numeric_limits<int64_t>::max();
constexpr size_t kMaxStationNameLength = 64;

// Copies 16 bytes without a length test, so the load's header must have been checked before.
std::array<uint8_t, 16> HeaderOf(const CEventBuffer& load) {
    std::array<uint8_t, 16> header{};
    std::copy_n(load.Data(), header.size(), header.begin());
    return header;
}

// The station's archived events the load can share with it (those in its
// time range), and the nearest one on each side, in ring order.
CStatus ReadWindow(IArchiveStore& store, IAddTransaction& transaction,
                   const CStationRecord& station, const std::vector<CLoadEntry>& entries,
                   CEventRows& window) {
    // Add reads the window a second time after a renumbering, and rows left from the first pass
    // would carry outdated seqs.
    window.Clear();
    // With no archived events there is nothing to compare; with no entries the iterators taken
    // below would point at the end and must not be dereferenced.
    if (station.events == 0 || entries.empty()) {
        return CStatus::Ok();
    }
    // The range comes from the times, not from the first and last entry: where the station's clock
    // was set back, the earliest time may lie in the middle of the load.
    const auto [lowest, highest] = std::minmax_element(
        entries.begin(), entries.end(),
        [](const CLoadEntry& a, const CLoadEntry& b) { return a.time < b.time; });
    if (CStatus read =
            ReadEventsInParts(store, transaction, station.id, lowest->time, highest->time,
                              static_cast<size_t>(station.events), window);
        !read) {
        return read;
    }
    if (CStatus read = transaction.ReadNeighbours(station.id, lowest->time, highest->time, window);
        !read) {
        return read;
    }
    // The neighbours were appended behind the rows of the range, so the window is in ring order
    // again only after this sort.
    window.SortByRingOrder();
    return CStatus::Ok();
}

// Gives the station's events places roomy enough for step between
// neighbours, in their ring order, and moves the keys that refer to them.
CStatus Renumber(IAddTransaction& transaction, CStationRecord& station, int64_t step,
                 std::vector<CGapRecord>& gaps) {
    // Reads the whole station, whatever its size, since each event gets a new seq. Add turns to it
    // only when a plan finds no room between two neighbours.
    CEventRows all;
    if (CStatus read = transaction.ReadEvents(station.id, kEarliest, kLatest, all); !read) {
        return read;
    }
    all.SortByRingOrder();
    std::vector<CArchivedEventKey> old;
    std::vector<int64_t> seqs;
    old.reserve(all.Size());
    seqs.reserve(all.Size());
    for (size_t i = 0; i < all.Size(); ++i) {
        old.push_back(all.Key(i));
        // With a step of 1024 the events get kFirstSeq, kFirstSeq + 1024, kFirstSeq + 2048 and so
        // on, which leaves 1023 free places between two neighbours.
        seqs.push_back(kFirstSeq + static_cast<int64_t>(i) * step);
    }
    if (CStatus changed = transaction.ChangeSeqs(station.id, old, seqs); !changed) {
        return changed;
    }
    // Keys are looked up by their old seqs, so old must stay as it was read. seqs runs parallel to
    // it; a key that is not found keeps its seq.
    const auto renumbered = [&](CArchivedEventKey& key) {
        if (const std::optional<size_t> at = IndexOfKey(old, key)) {
            key.seq = seqs[*at];
        }
    };
    // The station's two keys change in memory here and are written by Add's UpdateStation, while
    // the gaps are written one by one below.
    renumbered(station.first);
    renumbered(station.last);
    for (CGapRecord& gap : gaps) {
        renumbered(gap.before);
        renumbered(gap.after);
        if (CStatus updated = transaction.UpdateGap(gap); !updated) {
            return updated;
        }
    }
    return CStatus::Ok();
}

bool Holds(const std::vector<CArchivedEventKey>& keys, const CArchivedEventKey& key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Gaps that the new events fill in: one whose both ends the load holds is
// closed (a ring holds everything between two of its events); one whose
// first end it holds ends now at the newest new event inside it, one whose
// last end it holds begins at the oldest.
CResult<int64_t> CloseFilledGaps(IAddTransaction& transaction, std::vector<CGapRecord>& gaps,
                                 const std::vector<CArchivedEventKey>& added,
                                 const std::vector<CArchivedEventKey>& shared) {
    int64_t closed = 0;
    for (CGapRecord& gap : gaps) {
        // The new events strictly between the gap's two ends; a gap with none of them inside is
        // left alone.
        std::vector<CArchivedEventKey> inside;
        for (const CArchivedEventKey& key : added) {
            if (gap.before.ComesBefore(key) && key.ComesBefore(gap.after)) {
                inside.push_back(key);
            }
        }
        if (inside.empty()) {
            continue;
        }
        const auto ring = [](const CArchivedEventKey& a, const CArchivedEventKey& b) {
            return a.ComesBefore(b);
        };
        // shared lists the archived events that the load holds as well. If neither end is among
        // them, the new events lie somewhere inside the gap with events possibly missing on both
        // sides, so the gap stays as it is.
        const bool beforeHeld = Holds(shared, gap.before);
        const bool afterHeld = Holds(shared, gap.after);
        CStatus status;
        if (beforeHeld && afterHeld) {
            status = transaction.DeleteGap(gap.id);
            ++closed;
        } else if (beforeHeld) {
            // For a gap from A to Z with new events M and N inside, a load that holds A leaves a
            // gap from N to Z. If it holds Z instead, the gap runs from A to M.
            gap.before = *std::max_element(inside.begin(), inside.end(), ring);
            status = transaction.UpdateGap(gap);
        } else if (afterHeld) {
            gap.after = *std::min_element(inside.begin(), inside.end(), ring);
            status = transaction.UpdateGap(gap);
        }
        if (!status) {
            return status;
        }
    }
    return closed;
}

// The add of a load that brought nothing new: counted on the station's last
// add when that one came from the same place and brought nothing either, so
// that a watch of a quiet station adds no record per fetch.
CStatus RecordEmptyAdd(IAddTransaction& transaction, const std::optional<CAddRecord>& last,
                       const CAddRecord& add) {
    // The same count and the same header are required too, so a load that differs in either gets
    // an add record of its own.
    if (last && last->newEvents == 0 && last->entries == add.entries &&
        last->header == add.header && last->source.SameOrigin(add.source)) {
        // The copy keeps the id of the last add, so the update lands on that record. The new
        // digest lets Add recognise the same file next time without comparing events.
        CAddRecord repeated = *last;
        ++repeated.repeats;
        repeated.lastSeenAt = add.source.seenAt;
        repeated.digest = add.digest;
        return transaction.UpdateAddRepeats(repeated);
    }
    CResult<int64_t> inserted = transaction.InsertAdd(add);
    // The id is dropped, as no event or gap came with this add that would have to refer to it.
    return inserted ? CStatus::Ok() : inserted.Status();
}

std::optional<CStationTime> TimeOfEvent(IArchiveView& view, int64_t station,
                                        const CArchivedEventKey& key) {
    CEventRows rows;
    // A failed read, a missing event and a row too short for a record slot all give no time; the
    // gap is then listed without it.
    if (!view.ReadEvent(station, key, rows) || rows.Empty() || rows.Length(0) < kSlotSize) {
        return std::nullopt;
    }
    return StationTimeOfSlot(rows.Bytes(0).data());
}

// The station's last add and which of the rows read (in parts, whose
// record slots are slots) it brought; the open gaps that touch the time
// range [from, to], with the times of the events on their sides.
CStatus ReadLastAddAndGaps(IArchiveView& view, const std::vector<CEventRows>& parts,
                           const std::vector<uint32_t>& slots, int64_t from, int64_t to,
                           CStationHistory& history) {
    const int64_t station = history.station.id;
    CResult<std::optional<CAddRecord>> last = view.LastAddOf(station);
    if (!last) {
        return last.Status();
    }
    history.lastAdd = last.Value();
    if (history.lastAdd) {
        // row counts on across the parts, because slots has one element per row of all parts
        // together, in the same order.
        size_t row = 0;
        for (const CEventRows& part : parts) {
            for (size_t i = 0; i < part.Size(); ++i, ++row) {
                if (part.Key(i).add == history.lastAdd->id) {
                    history.slotsOfLastAdd.push_back(slots[row]);
                }
            }
        }
    }
    CResult<std::vector<CGapRecord>> gaps = view.Gaps();
    if (!gaps) {
        return gaps.Status();
    }
    for (const CGapRecord& gap : gaps.Value()) {
        // Two ranges overlap when each begins before the other ends. For 100 to 200, a gap from 50
        // to 150 is taken and one from 20 to 90 is not.
        if (gap.station == station && gap.after.time >= from && gap.before.time <= to) {
            history.gaps.push_back({gap, TimeOfEvent(view, station, gap.before),
                                    TimeOfEvent(view, station, gap.after)});
        }
    }
    std::sort(history.gaps.begin(), history.gaps.end(), [](const CGapPlace& a, const CGapPlace& b) {
        return a.gap.before.ComesBefore(b.gap.before);
    });
    return CStatus::Ok();
}

}  // namespace

// An empty text means that the add opened no gap.
std::string GapTextOf(const CAddOutcome& outcome) {
    if (!outcome.gap) {
        return {};
    }
    return GapKindText(outcome.gap->kind) + " after " + ListTimeText(outcome.lastBeforeGap) +
           ", before " + ListTimeText(outcome.firstAfterGap);
}

std::vector<std::string> ArchivedStationInfoLines(const std::string& archive,
                                                  const CStationRecord& station,
                                                  const std::optional<CStationTime>& first,
                                                  const std::optional<CStationTime>& last,
                                                  int64_t shown) {
    // A name's or a zone's control characters as '?'.
    const auto printable = [](std::string text) {
        // Works on single bytes while the text is still UTF-8. Bytes from 0x80 up pass unchanged,
        // so characters of several bytes stay whole for the conversion that follows.
        for (char& c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte == 0x7F) {
                c = '?';
            }
        }
        return text;
    };
    std::vector<std::string> lines = {
        "Archive " + Utf8ToCp1252(archive),
        "================",
        "  Station : " + Utf8ToCp1252(printable(station.name)),
        "  Address : " + station.address,
        StrFormat("  Events  : %lld archived / shown: %lld", static_cast<long long>(station.events),
                  static_cast<long long>(shown)),
    };
    if (first && last) {
        lines.push_back("  First   : " + ListTimeText(*first));
        lines.push_back("  Last    : " + ListTimeText(*last));
    }
    // lastAddAt counts microseconds and the formatter takes seconds, hence the division.
    lines.push_back(
        StrFormat("  Adds    : %lld, the last at %s", static_cast<long long>(station.adds),
                  FormatLocalTime(station.lastAddAt / 1'000'000, "%Y-%m-%d %H:%M:%S").c_str()));
    lines.push_back(StrFormat("  Gaps    : %lld", static_cast<long long>(station.gaps)));
    if (station.zone) {
        lines.push_back("  Zone    : " + Utf8ToCp1252(printable(*station.zone)));
    }
    return lines;
}

// Header bytes 5 to 8 as decimal numbers joined by dots. Add uses this as the name when the caller
// gives none, and as the station's address in either case.
std::string StationNameOf(const CEventBuffer& load) {
    const uint8_t* header = load.Data();
    return StrFormat("%u.%u.%u.%u", unsigned{header[5]}, unsigned{header[6]}, unsigned{header[7]},
                     unsigned{header[8]});
}

// Decodes the name as UTF-8, one character per turn, and counts characters rather than bytes: 64
// characters of four bytes each still fit.
bool IsValidStationName(const std::string& name) {
    size_t characters = 0;
    for (size_t i = 0; i < name.size();) {
        const auto lead = static_cast<unsigned char>(name[i]);
        // The high bits of the first byte give the length: 0xC3 begins with binary 110 and so
        // starts two bytes. A continuation byte in this place gives 0 and the name is refused.
        const size_t length = lead < 0x80           ? 1
                              : (lead >> 5) == 0x6  ? 2
                              : (lead >> 4) == 0xE  ? 3
                              : (lead >> 3) == 0x1E ? 4
                                                    : 0;
        // The second test also keeps the loop below from reading past the end when the last
        // character is cut off.
        if (length == 0 || i + length > name.size()) {
            return false;
        }
        // The mask keeps the payload bits of the first byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four. 0xC3 0xA9 gives 3, then 3 * 64 + 0x29 = 0xE9.
        uint32_t code = length == 1 ? lead : lead & (0x3Fu >> (length - 1));
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(name[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3Fu);
        }
        // Control characters (C0, DEL, C1) would act on a terminal.
        if (code < 0x20 || (code >= 0x7F && code < 0xA0)) {
            return false;
        }
        i += length;
        ++characters;
    }
    return characters >= 1 && characters <= kMaxStationNameLength;
}

CResult<CAddOutcome> CEventArchive::Add(const CEventBufferPtr& load, const CAddSource& source,
                                        const std::string& stationName,
                                        const CWithinAdd& withinAdd) {
    // Comes first because the header is read below without another test of whether it is there.
    if (CStatus header = CheckListableHeader(*load); !header) {
        return header;
    }
    const std::vector<CLoadEntry> entries = LoadEntriesOf(*load);
    const bool wrapped = ReadEventFileHeader(*load)->IsWrapped();
    CAddOutcome outcome;
    outcome.station = stationName.empty() ? StationNameOf(*load) : stationName;
    outcome.entries = static_cast<int64_t>(entries.size());

    // From here to Commit everything is written through this one transaction, and an early return
    // leaves it uncommitted.
    CResult<std::unique_ptr<IAddTransaction>> begun = m_store->BeginAdd(outcome.station);
    if (!begun) {
        return begun.Status();
    }
    IAddTransaction& transaction = *begun.Value();
    // A reference to the transaction's own record: the changes made below and in Renumber gather
    // in it until UpdateStation writes them.
    CStationRecord& station = transaction.Station();
    outcome.zone = station.zone;
    CResult<std::vector<CGapRecord>> allGaps = transaction.Gaps();
    if (!allGaps) {
        return allGaps.Status();
    }
    // Copies of this station's gaps, which Renumber and CloseFilledGaps change as they write them,
    // so that both work on the same current keys.
    std::vector<CGapRecord> gaps;
    for (const CGapRecord& gap : allGaps.Value()) {
        if (gap.station == station.id) {
            gaps.push_back(gap);
        }
    }

    CResult<std::optional<CAddRecord>> lastAdd = transaction.LastAdd();
    if (!lastAdd) {
        return lastAdd.Status();
    }
    // A load without a digest is compared event by event. With the digest of the last add, the
    // loop below is skipped and the plan stays empty, which leads to RecordEmptyAdd.
    const std::optional<std::array<uint8_t, 16>> digest = LoadDigestOf(*load);
    // The station's last file again: nothing to compare.
    const bool sameFileAgain = digest && lastAdd.Value() && lastAdd.Value()->digest == *digest;

    CEventRows window;
    CAddPlan plan;
    // Two passes at most. If the first plan finds too little room, the station is renumbered, and
    // window and plan are made anew because their keys hold the old seqs. A second plan that still
    // lacks room ends the add with an error.
    for (int attempt = 0; !sameFileAgain; ++attempt) {
        if (CStatus read = ReadWindow(*m_store, transaction, station, entries, window); !read) {
            return read;
        }
        plan = PlanAdd(load, entries, window, station, wrapped);
        if (!plan.needsRenumber) {
            break;
        }
        if (attempt > 0) {
            return ArchiveEngineFailed(Describe(), "no place left for the new events");
        }
        // The smallest power of two that holds roomNeeded, but no less than kSeqStep: room for
        // 1500 asks for 2048. The inner max keeps a negative count from turning into a huge
        // unsigned one.
        const int64_t step =
            std::max(kSeqStep, static_cast<int64_t>(std::bit_ceil(
                                   static_cast<uint64_t>(std::max<int64_t>(plan.roomNeeded, 1)))));
        if (CStatus renumbered = Renumber(transaction, station, step, gaps); !renumbered) {
            return renumbered;
        }
    }

    CAddRecord add;
    add.station = station.id;
    add.source = source;
    add.lastSeenAt = source.seenAt;
    add.header = HeaderOf(*load);
    add.entries = outcome.entries;
    add.newEvents = static_cast<int64_t>(plan.newEntries.size());
    add.digest = digest.value_or(std::array<uint8_t, 16>{});
    outcome.newEvents = add.newEvents;
    if (plan.newEntries.empty()) {
        if (CStatus recorded = RecordEmptyAdd(transaction, lastAdd.Value(), add); !recorded) {
            return recorded;
        }
    } else {
        // The add goes in before its events, because its id is part of each event's key.
        CResult<int64_t> addId = transaction.InsertAdd(add);
        if (!addId) {
            return addId.Status();
        }
        CEventRows rows;
        std::vector<CArchivedEventKey> added;
        added.reserve(plan.newEntries.size());
        size_t bytes = 0;
        // Sums the sizes first so that the rows' storage can be reserved in one go.
        for (const size_t entry : plan.newEntries) {
            bytes += entries[entry].size;
        }
        rows.Reserve(plan.newEntries.size(), bytes);
        outcome.newSlots.reserve(plan.newEntries.size());
        for (size_t t = 0; t < plan.newEntries.size(); ++t) {
            const CLoadEntry& entry = entries[plan.newEntries[t]];
            // seqs runs parallel to newEntries, so t picks the place that belongs to this entry.
            const CArchivedEventKey key{entry.time, plan.seqs[t], addId.Value()};
            rows.Append(key, load->Data() + entry.offset, entry.size);
            added.push_back(key);
            // Slots are counted from the start of the load, with the header as slot 0: for slots
            // of 16 bytes, offset 48 is slot 3.
            outcome.newSlots.push_back(static_cast<uint32_t>(entry.offset / kSlotSize));
        }
        if (CStatus inserted = transaction.InsertEvents(station.id, rows); !inserted) {
            return inserted;
        }
        // Looks at the gaps known before this add; the one this add may open is inserted
        // afterwards.
        CResult<int64_t> closed = CloseFilledGaps(transaction, gaps, added, plan.shared);
        if (!closed) {
            return closed.Status();
        }
        outcome.gapsClosed = closed.Value();
        if (plan.gap) {
            // The plan was made before the add had an id. The event behind the gap is one of the
            // new ones, so its key needs that id as well to match the stored event.
            CGapRecord gap = *plan.gap;
            gap.add = addId.Value();
            gap.after.add = addId.Value();
            gap.seenAt = source.seenAt;
            CResult<int64_t> gapId = transaction.InsertGap(gap);
            if (!gapId) {
                return gapId.Status();
            }
            gap.id = gapId.Value();
            outcome.gap = gap;
            // The event before the gap is an archived one, so its time is read from the store,
            // while the time behind the gap comes from the load itself.
            CEventRows before;
            if (CStatus read = transaction.ReadEvent(station.id, gap.before, before); !read) {
                return read;
            }
            if (!before.Empty()) {
                outcome.lastBeforeGap = StationTimeOfSlot(before.Bytes(0).data());
            }
            outcome.firstAfterGap =
                StationTimeOfSlot(load->Data() + entries[plan.newEntries.front()].offset);
        }
        const auto ring = [](const CArchivedEventKey& a, const CArchivedEventKey& b) {
            return a.ComesBefore(b);
        };
        // Taken by ring order, so the result does not depend on the order in which the plan lists
        // the new entries.
        const CArchivedEventKey first = *std::min_element(added.begin(), added.end(), ring);
        const CArchivedEventKey last = *std::max_element(added.begin(), added.end(), ring);
        // A station without events has no first or last key worth comparing, so the new ones are
        // taken as they are. The count must therefore be raised after both tests.
        if (station.events == 0 || first.ComesBefore(station.first)) {
            station.first = first;
        }
        if (station.events == 0 || station.last.ComesBefore(last)) {
            station.last = last;
        }
        station.events += add.newEvents;
        // An add that opens one gap and closes two changes the count by -1.
        station.gaps += (plan.gap ? 1 : 0) - outcome.gapsClosed;
    }
    // Counted for an add without new events too, even where RecordEmptyAdd just raised the repeats
    // of an older record.
    ++station.adds;
    station.lastAddAt = source.seenAt;
    station.header = add.header;
    station.address = StationNameOf(*load);
    if (CStatus updated = transaction.UpdateStation(station); !updated) {
        return updated;
    }
    // The caller's own writes join the same transaction, with the outcome complete by now. If they
    // fail, the add is not committed either.
    if (withinAdd) {
        if (CStatus written = withinAdd(transaction, outcome); !written) {
            return written;
        }
    }
    if (CStatus committed = transaction.Commit(); !committed) {
        return committed;
    }
    return outcome;
}

CResult<std::vector<CStationRecord>> CEventArchive::Stations() {
    CResult<std::unique_ptr<IArchiveView>> view = m_store->BeginRead();
    if (!view) {
        return view.Status();
    }
    return view.Value()->Stations();
}

CResult<std::vector<CGapRecord>> CEventArchive::Gaps() {
    CResult<std::unique_ptr<IArchiveView>> view = m_store->BeginRead();
    if (!view) {
        return view.Status();
    }
    return view.Value()->Gaps();
}

CResult<std::vector<COutboxRecord>> CEventArchive::Outboxes() {
    CResult<std::unique_ptr<IArchiveView>> view = m_store->BeginRead();
    if (!view) {
        return view.Status();
    }
    return view.Value()->Outboxes();
}

CStatus CEventArchive::SetStationZone(const std::string& station,
                                      const std::optional<std::string>& zone) {
    CResult<bool> set = m_store->SetStationZone(station, zone);
    if (!set) {
        return set.Status();
    }
    // The store answers false for a station it does not have, which becomes an error here.
    return set.Value() ? CStatus::Ok() : StationNotArchived(Describe(), station);
}

CResult<CStationHistory> CEventArchive::History(const CStationRecord& station,
                                                std::optional<int64_t> fromTime,
                                                std::optional<int64_t> toTime,
                                                EHistoryDetail detail) {
    // A negative count would become a huge size_t, so it is raised to 0 first. The count is that
    // of the whole station, even when a shorter time range is asked for.
    const auto events = static_cast<size_t>(std::max<int64_t>(station.events, 0));
    CResult<std::unique_ptr<IArchiveView>> view = m_store->BeginRead(ReadsInParts(events));
    if (!view) {
        return view.Status();
    }
    const int64_t from = fromTime.value_or(kEarliest);
    const int64_t to = toTime.value_or(kLatest);
    std::vector<CEventRows> parts;
    if (CStatus read =
            ReadEventsInParts(*m_store, *view.Value(), station.id, from, to, events, parts);
        !read) {
        return read;
    }
    // A station whose clock was set back: its parts as one, sorted.
    if (!CEventRows::InRingOrder(parts)) {
        CEventRows rows;
        for (const CEventRows& part : parts) {
            rows.AppendRows(part);
        }
        rows.SortByRingOrder();
        parts.clear();
        parts.push_back(std::move(rows));
    }
    CResult<std::vector<CAnnotationRecord>> annotations = view.Value()->Annotations(station.id);
    if (!annotations) {
        return annotations.Status();
    }
    // Gives one slot per row, counted through all parts, which the annotations and the last add's
    // rows are matched against.
    CArchivedHistory made = ArchivedHistoryOf(station.header, parts);
    CStationHistory history;
    history.station = station;
    history.buffer = std::move(made.buffer);
    // Each annotation at the slot of its event, where the range holds it
    // (the parts lie one after another in ring order).
    for (const CAnnotationRecord& record : annotations.Value()) {
        // The number of rows in the parts already passed. With parts of 100 and 50 rows, row 7 of
        // the second one has its slot at index 107. An annotation whose event lies outside the
        // range finds no row and is left out.
        size_t before = 0;
        for (const CEventRows& part : parts) {
            if (const std::optional<size_t> at = part.IndexOf(record.key)) {
                history.annotations.Set(made.slots[before + *at], record.annotation);
                break;
            }
            before += part.Size();
        }
    }
    // These further queries run just for callers that asked for them, in the same view as the
    // events.
    if (detail == EHistoryDetail::kLastAddAndGaps) {
        if (CStatus read = ReadLastAddAndGaps(*view.Value(), parts, made.slots, from, to, history);
            !read) {
            return read;
        }
    }
    return history;
}

CResult<std::vector<uint8_t>> CEventArchive::EventBytes(const CStationRecord& station,
                                                        const CArchivedEventKey& key) {
    CResult<std::unique_ptr<IArchiveView>> view = m_store->BeginRead();
    if (!view) {
        return view.Status();
    }
    CEventRows rows;
    if (CStatus read = view.Value()->ReadEvent(station.id, key, rows); !read) {
        return read;
    }
    // An event that is not there gives empty bytes and no error, so callers tell the two apart by
    // the status.
    if (rows.Empty()) {
        return std::vector<uint8_t>();
    }
    const std::span<const uint8_t> bytes = rows.Bytes(0);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

namespace {

// What a view of the archive reads, read in a view of its own.
template <class Read>
auto InOneView(IArchiveStore& store, Read&& read) -> decltype(read(std::declval<IArchiveView&>())) {
    // The declared return type is that of read, which lets a failed BeginRead return its status
    // through the same result type. The view lives until read has returned, so read must not hand
    // out references into it.
    CResult<std::unique_ptr<IArchiveView>> view = store.BeginRead();
    if (!view) {
        return view.Status();
    }
    return read(*view.Value());
}

}  // namespace

CResult<std::vector<CAnnotationRecord>> CEventArchive::Annotations(const CStationRecord& station) {
    return InOneView(*m_store, [&](IArchiveView& view) { return view.Annotations(station.id); });
}

CStatus CEventArchive::WriteAnnotations(const std::vector<CAnnotationRecord>& annotations) {
    return m_store->WriteAnnotations(annotations);
}

CResult<std::optional<CArchivedEventKey>> CEventArchive::LastAcknowledged(
    const CStationRecord& station) {
    return InOneView(*m_store,
                     [&](IArchiveView& view) { return view.LastAcknowledged(station.id); });
}

CStatus LoadArchivedStation(CEventArchive& archive, const CStationRecord& station,
                            CEventHistory& history, int64_t loadTime,
                            std::optional<int64_t> fromTime, std::optional<int64_t> toTime,
                            CStationHistory* read, CSlotAnnotations* annotations) {
    // Whether the caller passed read decides how much is fetched. On failure the history and both
    // outputs are left untouched.
    CResult<CStationHistory> got = archive.History(
        station, fromTime, toTime,
        read != nullptr ? EHistoryDetail::kLastAddAndGaps : EHistoryDetail::kEvents);
    if (!got) {
        return got.Status();
    }
    constexpr size_t kFileCodeByte = 9;
    // An archived station has no file to choose, so its name and a byte of its stored header are
    // passed instead.
    ChooseCpuFile(history, Utf8ToCp1252(station.name), station.header[kFileCodeByte]);
    AcceptLoadedBuffer(history, got->buffer, loadTime);
    // Moved out before the rest goes to read: a caller that passes both finds the annotations here
    // and must not look for them in *read.
    if (annotations != nullptr) {
        *annotations = std::move(got->annotations);
    }
    if (read != nullptr) {
        *read = std::move(got).Value();
    }
    return CStatus::Ok();
}
