/*
 * Splits a station's time range into equal spans and reads them at once, the first through the
 * caller's view on the calling thread and the others through views begun with the same shared
 * state. Both ReadEventsInParts forms rest on VisitEventsInParts: one fills a row container per
 * part, the other joins those containers in time order. Small stations and small ranges go through
 * the given view alone. Threads are joined before their results are looked at.
 */
#include "core/archive/parallel_read.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

#include "core/events/event_record.h"

namespace {

// Below this many events a part is not worth its connection.
constexpr size_t kEventsPerPart = 100'000;
constexpr unsigned kMostParts = 4;

}  // namespace

// Two full parts, 200,000 events, are the least worth splitting. hardware_concurrency may give 0
// when the number of cores is unknown, which counts as one core here.
bool ReadsInParts(size_t stationEvents) {
    return stationEvents >= 2 * kEventsPerPart && std::thread::hardware_concurrency() > 1;
}

CStatus ReadEventsInParts(IArchiveStore& store, IArchiveView& view, int64_t station,
                          int64_t fromTime, int64_t toTime, size_t stationEvents,
                          CEventRows& rows) {
    // Read into containers of their own first, so a failed read leaves rows as the caller gave it.
    std::vector<CEventRows> parts;
    if (CStatus read =
            ReadEventsInParts(store, view, station, fromTime, toTime, stationEvents, parts);
        !read) {
        return read;
    }
    // Starts from what rows already holds, so that one Reserve covers the old and the new events.
    size_t events = rows.Size(), bytes = rows.TotalBytes();
    for (const CEventRows& part : parts) {
        events += part.Size();
        bytes += part.TotalBytes();
    }
    rows.Reserve(events, bytes);
    for (const CEventRows& part : parts) {
        rows.AppendRows(part);
    }
    return CStatus::Ok();
}

CStatus ReadEventsInParts(IArchiveStore& store, IArchiveView& view, int64_t station,
                          int64_t fromTime, int64_t toTime, size_t stationEvents,
                          std::vector<CEventRows>& read) {
    read.clear();
    return VisitEventsInParts(store, view, station, fromTime, toTime, stationEvents,
                              [&read](size_t part, size_t parts, size_t expected) -> CEventVisitor {
                                  // Only the first call resizes, as every call of one read passes
                                  // the same parts. The visitors keep references into this vector,
                                  // and a later resize could leave them dangling.
                                  if (read.size() < parts) {
                                      read.resize(parts);
                                  }
                                  CEventRows& rows = read[part];
                                  // Only a guess at the room needed: one slot per event and a
                                  // quarter more for continuation slots.
                                  rows.Reserve(expected, expected * kSlotSize * 5 / 4);
                                  return [&rows](const CArchivedEventKey& key,
                                                 std::span<const uint8_t> bytes) {
                                      rows.Append(key, bytes.data(), bytes.size());
                                      return true;
                                  };
                              });
}

CStatus VisitEventsInParts(IArchiveStore& store, IArchiveView& view, int64_t station,
                           int64_t fromTime, int64_t toTime, size_t stationEvents,
                           const CPartVisitorOf& visitorOf) {
    if (!ReadsInParts(stationEvents)) {
        return view.VisitEvents(station, fromTime, toTime, visitorOf(0, 1, stationEvents));
    }
    // An empty span to begin with: should TimeSpan leave it untouched, lowest is at least 0 and
    // highest at most -1, and nothing is read.
    int64_t first = 0, last = -1;
    if (CStatus span = view.TimeSpan(station, first, last); !span) {
        return span;
    }
    const int64_t lowest = std::max(first, fromTime);
    const int64_t highest = std::min(last, toTime);
    if (lowest > highest) {
        // Nothing to read: one part, and it stays empty.
        visitorOf(0, 1, 0);
        return CStatus::Ok();
    }
    // About as many events in the range as its share of the station's time.
    const double share = (static_cast<double>(highest) - static_cast<double>(lowest) + 1) /
                         (static_cast<double>(last) - static_cast<double>(first) + 1);
    const auto expected = static_cast<size_t>(share * static_cast<double>(stationEvents));
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // For example, a quarter of the time of a station with 1,000,000 events gives 250,000 expected
    // events and so two parts. The inner max keeps a thin range from giving zero parts.
    const auto parts = static_cast<unsigned>(
        std::min<size_t>({kMostParts, cores, std::max<size_t>(1, expected / kEventsPerPart)}));
    if (parts <= 1) {
        return view.VisitEvents(station, lowest, highest, visitorOf(0, 1, expected));
    }
    CResult<std::string> shared = store.ShareView(view);
    if (!shared) {
        return shared.Status();
    }
    // Equal spans of time: a station's events spread over its history.
    std::vector<int64_t> bounds(parts + 1);
    // Unsigned, because the distance between two far apart signed keys may not fit in int64_t.
    const uint64_t width = static_cast<uint64_t>(highest) - static_cast<uint64_t>(lowest) + 1;
    for (unsigned i = 0; i <= parts; ++i) {
        // Quotient and remainder are multiplied apart, so that width times i cannot overflow. Keys
        // 0 to 9 in four parts give the bounds 0, 2, 5, 7 and 10, read as 0-1, 2-4, 5-6 and 7-9:
        // no key is left out or read twice.
        bounds[i] = lowest + static_cast<int64_t>(width / parts * i + width % parts * i / parts);
    }
    // Every part's visitor made here, on the calling thread, before any reads.
    std::vector<CEventVisitor> visitors;
    for (unsigned part = 0; part < parts; ++part) {
        visitors.push_back(visitorOf(part, parts, expected / parts + 1));
    }
    // One element per part, sized before the threads start: each thread writes only its own, so no
    // lock is needed, and they are read after the join.
    std::vector<CStatus> statuses(parts);
    std::vector<std::exception_ptr> thrown(parts);
    const auto readPart = [&](unsigned part, IArchiveView& partView) {
        statuses[part] =
            partView.VisitEvents(station, bounds[part], bounds[part + 1] - 1, visitors[part]);
    };
    std::vector<std::thread> threads;
    for (unsigned part = 1; part < parts; ++part) {
        threads.emplace_back([&, part] {
            try {
                CResult<std::unique_ptr<IArchiveView>> beside = store.BeginReadWith(shared.Value());
                if (!beside) {
                    statuses[part] = beside.Status();
                    return;
                }
                readPart(part, *beside.Value());
            } catch (...) {
                // An exception leaving a thread's function would end the process, so it is kept
                // here and rethrown on the calling thread.
                thrown[part] = std::current_exception();
            }
        });
    }
    readPart(0, view);
    for (std::thread& thread : threads) {
        thread.join();
    }
    // The earliest part in time that failed decides the outcome. By then the visitors of other
    // parts may have taken their events, so after a failure their results are incomplete.
    for (unsigned part = 0; part < parts; ++part) {
        if (thrown[part]) {
            std::rethrow_exception(thrown[part]);
        }
        if (!statuses[part]) {
            return statuses[part];
        }
    }
    return CStatus::Ok();
}
