// CEventArchive::Check: the engine's own check, then the archive's rules,
// read in one view, station by station.
#include <algorithm>
#include <limits>
#include <map>

#include "core/archive/archive_time.h"
#include "core/archive/event_archive.h"
#include "core/archive/load_entries.h"
#include "core/events/event_buffer.h"
#include "core/events/event_record.h"
#include "core/events/station_time.h"
#include "core/text/format.h"

namespace {

std::string KeyText(const CArchivedEventKey& key) {
    return StrFormat("(time %lld, seq %lld, add %lld)", static_cast<long long>(key.time),
                     static_cast<long long>(key.seq), static_cast<long long>(key.add));
}

// The rules one station's records keep.
class CStationCheck {
  public:
    // Both arguments are kept as references, so the station and the problem list must outlive this
    // object.
    CStationCheck(const CStationRecord& station, std::vector<std::string>& problems)
        : m_station(station), m_problems(problems) {}

    // A broken rule is only noted and the checks go on, so one run can report several problems of
    // a station.
    void Fail(const std::string& text) {
        m_problems.push_back("station " + m_station.name + ": " + text);
    }

    // Every event: whole record bytes, the time key its record gives, an
    // add of its station that brought it.
    void CheckEvents(CEventRows& rows, const std::map<int64_t, CAddRecord>& adds) {
        // Events found for each add id, to be held against the number each add says it brought.
        std::map<int64_t, int64_t> perAdd;
        const CEventBuffer all(rows.AllBytes());
        CEventRecord record(all);
        for (size_t i = 0; i < rows.Size(); ++i) {
            const std::span<const uint8_t> bytes = rows.Bytes(i);
            const CArchivedEventKey& key = rows.Key(i);
            // Too short to be read as a record, so the other rules are skipped. The row is not
            // counted for its add either: an add that brought 3 events, one of them cut like this,
            // is also reported as holding 2.
            if (bytes.size() < kSlotSize) {
                Fail("event " + KeyText(key) + " holds less than a record slot");
                continue;
            }
            record.Seek(rows.Offset(i));
            record.ReadNext();
            if (record.IsEmpty()) {
                Fail("event " + KeyText(key) + " is an empty slot");
            }
            // One slot for the record itself plus its continuation slots: with 2 of these, up to 3
            // * kSlotSize bytes pass. Only the upper bound is checked here, so an event with fewer
            // bytes than its slots is accepted.
            if (bytes.size() > kSlotSize * (1u + record.ContinuationSlots())) {
                Fail("event " + KeyText(key) + " holds more bytes than its continuation slots");
            }
            // The time key is worked out again from the record's own station time, so a key that
            // drifted from its bytes shows up.
            if (ArchiveTimeOf(StationTimeOf(record)) != key.time) {
                Fail("event " + KeyText(key) + " has a time key its record does not give");
            }
            const auto add = adds.find(key.add);
            if (add == adds.end()) {
                Fail("event " + KeyText(key) + " names an add the station does not have");
            }
            ++perAdd[key.add];
        }
        for (const auto& [id, add] : adds) {
            const auto counted = perAdd.find(id);
            // An add without an event in the rows counts as 0, which is right for one whose
            // newEvents is 0. Ids that no add has were reported above and are not visited here.
            const int64_t events = counted == perAdd.end() ? 0 : counted->second;
            if (events != add.newEvents) {
                Fail(StrFormat("add %lld brought %lld new events, the archive holds %lld of them",
                               static_cast<long long>(id), static_cast<long long>(add.newEvents),
                               static_cast<long long>(events)));
            }
        }
        // Sorts the caller's rows in place. The neighbour and end comparisons below need this
        // order, and so do the lookups of the later checks.
        rows.SortByRingOrder();
        for (size_t i = 1; i < rows.Size(); ++i) {
            // In sorted rows, two keys that tie in ring order lie side by side, so comparing
            // neighbours is enough to find them.
            if (!rows.Key(i - 1).ComesBefore(rows.Key(i))) {
                Fail("two events share the place " + KeyText(rows.Key(i)));
            }
        }
        if (static_cast<int64_t>(rows.Size()) != m_station.events) {
            Fail(StrFormat("counts %lld events, holds %lld",
                           static_cast<long long>(m_station.events),
                           static_cast<long long>(rows.Size())));
        }
        // The emptiness test comes first because Key(0) needs a row; for a station without events
        // the two named ends are not compared.
        if (!rows.Empty() &&
            (!(rows.Key(0) == m_station.first) || !(rows.Key(rows.Size() - 1) == m_station.last))) {
            Fail("its first or last event is not the one the station names");
        }
    }

    void CheckAdds(const std::map<int64_t, CAddRecord>& adds) {
        int64_t count = 0;
        for (const auto& [id, add] : adds) {
            // One record stands for the first add and its repeats: a record with repeats 2 counts
            // as 3 adds.
            count += 1 + add.repeats;
        }
        if (count != m_station.adds) {
            Fail(StrFormat("counts %lld adds, holds %lld", static_cast<long long>(m_station.adds),
                           static_cast<long long>(count)));
        }
    }

    void CheckGaps(const std::vector<CGapRecord>& gaps, const CEventRows& rows) {
        int64_t count = 0;
        // The rows are in ring order (CheckEvents sorted them).
        const auto holds = [&rows](const CArchivedEventKey& key) { return Holds(rows, key); };
        for (const CGapRecord& gap : gaps) {
            // The list holds the gaps of all stations, so those of others are passed over and not
            // counted.
            if (gap.station != m_station.id) {
                continue;
            }
            ++count;
            // Both ends must be events the station holds, in strict order: a gap whose before and
            // after are the same event is reported too.
            if (!holds(gap.before) || !holds(gap.after) || !gap.before.ComesBefore(gap.after)) {
                Fail(StrFormat("gap %lld does not lie between two of its events",
                               static_cast<long long>(gap.id)));
            }
        }
        if (count != m_station.gaps) {
            Fail(StrFormat("counts %lld gaps, holds %lld", static_cast<long long>(m_station.gaps),
                           static_cast<long long>(count)));
        }
    }

    // Every annotation names one of the station's events, and only a Fatal
    // or an Error event is acknowledged.
    void CheckAnnotations(const std::vector<CAnnotationRecord>& annotations,
                          const CEventRows& rows) {
        for (const CAnnotationRecord& record : annotations) {
            // The index found here also leads to the event's bytes, from which the priority is
            // taken; the annotation itself is not asked for it.
            const std::optional<size_t> at = IndexIn(rows, record.key);
            if (!at) {
                Fail("an annotation names no event of the station: " + KeyText(record.key));
            } else if (record.annotation.acknowledged &&
                       !IsAcknowledgeable(QueryFieldsOf(rows.Bytes(*at).data()).priority)) {
                Fail("event " + KeyText(record.key) +
                     " is acknowledged but no Fatal or Error event");
            }
        }
    }

  private:
    // The rows are in ring order (CheckEvents sorted them).
    static std::optional<size_t> IndexIn(const CEventRows& rows, const CArchivedEventKey& key) {
        return rows.IndexOf(key);
    }
    static bool Holds(const CEventRows& rows, const CArchivedEventKey& key) {
        return IndexIn(rows, key).has_value();
    }

    const CStationRecord& m_station;
    std::vector<std::string>& m_problems;
};

// Every outbox counts what it holds.
CStatus CheckOutboxes(IArchiveView& view, std::vector<std::string>& problems) {
    CResult<std::vector<COutboxRecord>> kept = view.Outboxes();
    // The count runs only if the first read succeeded; otherwise its failure is carried over, so
    // the one test below covers both reads.
    CResult<std::vector<COutboxRecord>> counted =
        kept ? view.CountOutboxes() : CResult<std::vector<COutboxRecord>>(kept.Status());
    if (!counted) {
        return counted.Status();
    }
    for (const COutboxRecord& outbox : kept.Value()) {
        for (const COutboxRecord& holds : counted.Value()) {
            // Outboxes are paired by id, so the two lists need not come in the same order.
            if (holds.id == outbox.id &&
                (holds.messages != outbox.messages || holds.bytes != outbox.bytes)) {
                problems.push_back(StrFormat(
                    "outbox of %s for %s: counts %lld messages (%lld bytes), holds %lld (%lld "
                    "bytes)",
                    outbox.receiver.c_str(), outbox.station.c_str(),
                    static_cast<long long>(outbox.messages), static_cast<long long>(outbox.bytes),
                    static_cast<long long>(holds.messages), static_cast<long long>(holds.bytes)));
            }
        }
    }
    return CStatus::Ok();
}

}  // namespace

// Broken rules come back as text in the list, while a failed read ends the check at once with its
// status, and the problems gathered so far are dropped. An empty list means that no rule was found
// broken.
CResult<std::vector<std::string>> CEventArchive::Check(std::string* note) {
    CResult<CEngineCheck> engine = m_store->CheckEngine();
    if (!engine) {
        return engine.Status();
    }
    // Problems the engine reports open the list and do not stop the archive's own checks.
    std::vector<std::string> problems = engine->problems;
    if (note != nullptr) {
        *note = engine->note;
    }
    CResult<std::unique_ptr<IArchiveView>> begun = m_store->BeginRead();
    if (!begun) {
        return begun.Status();
    }
    // The view is owned by begun, which has to stay in scope for as long as this reference is
    // used.
    IArchiveView& view = *begun.Value();
    CResult<std::vector<CStationRecord>> stations = view.Stations();
    if (!stations) {
        return stations.Status();
    }
    CResult<std::vector<CGapRecord>> gaps = view.Gaps();
    if (!gaps) {
        return gaps.Status();
    }
    for (const CStationRecord& station : stations.Value()) {
        CResult<std::vector<CAddRecord>> adds = view.Adds(station.id);
        if (!adds) {
            return adds.Status();
        }
        // Keyed by id, so that each event's add is found without a search through the list.
        std::map<int64_t, CAddRecord> addsById;
        for (const CAddRecord& add : adds.Value()) {
            addsById[add.id] = add;
        }
        CEventRows rows;
        // The full int64 range leaves out no event, whatever its time key. The rows are made anew
        // for each station, so no event is carried over to the next one.
        if (CStatus read = view.ReadEvents(station.id, std::numeric_limits<int64_t>::min(),
                                           std::numeric_limits<int64_t>::max(), rows);
            !read) {
            return read;
        }
        CStationCheck check(station, problems);
        // Has to run before the gap and annotation checks, which look keys up in the rows it
        // sorts.
        check.CheckEvents(rows, addsById);
        check.CheckAdds(addsById);
        check.CheckGaps(gaps.Value(), rows);
        CResult<std::vector<CAnnotationRecord>> annotations = view.Annotations(station.id);
        if (!annotations) {
            return annotations.Status();
        }
        check.CheckAnnotations(annotations.Value(), rows);
    }
    // Outboxes are checked once for the whole archive, after the stations, as their records are
    // not read station by station.
    if (CStatus outboxes = CheckOutboxes(view, problems); !outboxes) {
        return outboxes;
    }
    return problems;
}
