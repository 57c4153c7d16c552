// Which events two loads of one station share: identity by the record, and
// the comparison on rings that wrapped, stations that were cleared and
// identical events written more than once.
#include "core/events/history_comparison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/events/entry_slots.h"
#include "core/events/event_buffer.h"
#include "core/events/event_identity.h"
#include "core/events/parallel_blocks.h"
#include "event_file_builder.h"
#include "scoped_environment.h"

namespace {

// The nth event the station wrote: every field of it tells n apart.
CRecordSpec Event(int n, std::string info = {}) {
    CRecordSpec fields;
    fields.minute = static_cast<uint8_t>(n / 60);
    fields.second = static_cast<uint8_t>(n % 60);
    fields.ticks = static_cast<uint16_t>(n * 7);
    fields.taskId = static_cast<uint8_t>(n % 5);
    fields.eventWord = static_cast<uint16_t>(0x5000 + n);
    fields.info = std::move(info);
    return fields;
}

CEventBuffer BufferOf(const CEventFileBuilder& file) {
    const std::string& bytes = file.Bytes();
    return CEventBuffer(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

struct CCompared {
    std::vector<uint32_t> fresh, vanished;
    uint64_t both;
};

CCompared Compare(const CEventFileBuilder& older, const CEventFileBuilder& newer) {
    const CEventBuffer a = BufferOf(older), b = BufferOf(newer);
    const CHistoryComparison comparison = CompareHistories(a, b);
    for (const uint32_t slot : comparison.NewSlots()) {
        EXPECT_TRUE(comparison.IsNew(slot));
    }
    for (const uint32_t slot : comparison.VanishedSlots()) {
        EXPECT_TRUE(comparison.IsVanished(slot));
    }
    return {comparison.NewSlots(), comparison.VanishedSlots(), comparison.BothCount()};
}

TEST(EventIdentity, EveryFieldButByteEightCounts) {
    const CRecordSpec base = Event(3, "FW 4.0");
    const std::vector<std::pair<const char*, CRecordSpec>> others = [&] {
        std::vector<std::pair<const char*, CRecordSpec>> list;
        const auto changed = [&](const char* name, auto change) {
            CRecordSpec fields = base;
            change(fields);
            list.emplace_back(name, fields);
        };
        changed("year", [](CRecordSpec& f) { f.year = 12; });
        changed("one tick later", [](CRecordSpec& f) { f.ticks += 1; });
        changed("task", [](CRecordSpec& f) { f.taskId = 9; });
        changed("sub-signal", [](CRecordSpec& f) { f.address = 0x0001; });
        changed("priority", [](CRecordSpec& f) { f.eventWord = 0x8003; });
        changed("event code", [](CRecordSpec& f) { f.eventWord = 0x5004; });
        changed("repeat counter", [](CRecordSpec& f) { f.repeat = 1; });
        changed("an info byte", [](CRecordSpec& f) { f.info = "FW 4.1"; });
        changed("info shown as hex", [](CRecordSpec& f) { f.infoHex = true; });
        changed("info one byte longer", [](CRecordSpec& f) { f.info += '\0'; });
        return list;
    }();
    const auto identityOf = [](const CEventBuffer& buffer, size_t slot) {
        return CEventIdentity::At(buffer, slot * 16);
    };

    // The same record in another slot of another file, byte 8 set apart.
    CEventFileBuilder file;
    file.Record(base);
    CRecordSpec moved = base;
    moved.byte8 = 0x5A;
    file.Empty(1).Record(moved);
    for (const auto& [name, fields] : others) {
        file.Record(fields);
    }
    const CEventBuffer buffer = BufferOf(file);
    const CEventIdentity first = identityOf(buffer, 1);
    const CEventIdentity same = identityOf(buffer, 4);
    EXPECT_TRUE(first == same);
    EXPECT_EQ(first.Hash(), same.Hash());
    size_t slot = 6;
    for (const auto& [name, fields] : others) {
        SCOPED_TRACE(name);
        const CEventIdentity other = identityOf(buffer, slot);
        EXPECT_FALSE(first == other);
        EXPECT_NE(first.Hash(), other.Hash());
        slot += 1 + (fields.info.size() + 15) / 16;
    }
}

// The slots of a load's entries kept a byte each read back as they were
// added, from any entry on: steps of one to 255 slots, longer ones, the
// wrap back to slot 1, across the blocks a cursor starts at.
TEST(EntrySlots, EverySlotReadsBackFromAnyEntry) {
    std::vector<uint32_t> slots;
    uint32_t slot = 70000;
    for (size_t i = 0; i < 3 * CEntrySlots::kBlock + 100; ++i) {
        slots.push_back(slot);
        const size_t kind = i % 97;
        const uint32_t step = kind == 13   ? 255
                              : kind == 14 ? 256
                              : kind == 50 ? 100000
                                           : 1 + static_cast<uint32_t>(i % 9);
        slot += step;
        if (i == CEntrySlots::kBlock + 7 || i == 2 * CEntrySlots::kBlock) {
            slot = 1 + static_cast<uint32_t>(i % 5);  // the ring wraps
        }
    }
    CEntrySlots kept;
    for (const uint32_t s : slots) {
        kept.Add(s);
    }
    ASSERT_EQ(kept.Count(), slots.size());
    EXPECT_EQ(kept.Slots(0, slots.size()), slots);
    for (const size_t from :
         {size_t{0}, size_t{1}, CEntrySlots::kBlock - 1, CEntrySlots::kBlock,
          CEntrySlots::kBlock + 8, 2 * CEntrySlots::kBlock + 1, slots.size() - 1}) {
        SCOPED_TRACE(from);
        CEntrySlots::CCursor cursor(kept, from);
        for (size_t i = from; i < slots.size(); ++i, cursor.Next()) {
            ASSERT_EQ(cursor.Slot(), slots[i]) << i;
        }
        EXPECT_EQ(kept.Slots(from, std::min(slots.size(), from + 5000)),
                  std::vector<uint32_t>(
                      slots.begin() + static_cast<ptrdiff_t>(from),
                      slots.begin() + static_cast<ptrdiff_t>(std::min(slots.size(), from + 5000))));
    }
}

TEST(HistoryComparison, ARingThatWrappedBetweenTheLoads) {
    // Ten slots. First load: events 1 to 7, three slots free.
    CEventFileBuilder older;
    for (int n = 1; n <= 7; ++n) {
        older.Record(Event(n));
    }
    older.Empty(3);
    // Then the station wrote 8 to 10 into the free slots and 11 over 1,
    // clearing slot 2 for the next one: the ring wrapped.
    CEventFileBuilder newer(2, 1);
    newer.Record(Event(11)).Empty(1);
    for (int n = 3; n <= 10; ++n) {
        newer.Record(Event(n));
    }
    const CCompared compared = Compare(older, newer);
    EXPECT_EQ(compared.fresh, (std::vector<uint32_t>{8, 9, 10, 1}));  // 8, 9, 10, 11
    EXPECT_EQ(compared.vanished, (std::vector<uint32_t>{1, 2}));      // 1 and 2
    EXPECT_EQ(compared.both, 5u);
}

// An event that moved to other slots is the same event: entries with
// continuation slots shift every slot behind them.
TEST(HistoryComparison, EventsThatMovedToOtherSlots) {
    CEventFileBuilder older(2, 1);
    older.Record(Event(5)).Empty(1).Record(Event(2, std::string(20, 'x')));
    older.Record(Event(3)).Record(Event(4, "abc"));
    CEventFileBuilder newer;
    newer.Record(Event(2, std::string(20, 'x'))).Record(Event(3)).Record(Event(4, "abc"));
    newer.Record(Event(5)).Record(Event(6)).Empty(1);
    const CCompared compared = Compare(older, newer);
    EXPECT_EQ(compared.fresh, (std::vector<uint32_t>{8}));
    EXPECT_TRUE(compared.vanished.empty());
    EXPECT_EQ(compared.both, 4u);
}

TEST(HistoryComparison, AClearedStationAndNoChange) {
    CEventFileBuilder older;
    for (int n = 1; n <= 5; ++n) {
        older.Record(Event(n));
    }
    older.Empty(5);
    CEventFileBuilder cleared;
    cleared.Record(Event(20)).Record(Event(21)).Empty(8);
    CCompared compared = Compare(older, cleared);
    EXPECT_EQ(compared.fresh, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(compared.vanished, (std::vector<uint32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(compared.both, 0u);

    compared = Compare(older, older);
    EXPECT_TRUE(compared.fresh.empty());
    EXPECT_TRUE(compared.vanished.empty());
    EXPECT_EQ(compared.both, 5u);
}

// Identical records: the newest of the older load are the oldest of the
// newer one, as the ring keeps them.
TEST(HistoryComparison, IdenticalEventsAreMatchedInOrder) {
    const CRecordSpec same = Event(7);
    const auto file = [&](const std::vector<int>& events) {
        CEventFileBuilder built;
        for (const int n : events) {
            built.Record(n == 7 ? same : Event(n));
        }
        built.Empty(2);
        return built;
    };
    const struct {
        const char* name;
        std::vector<int> older, newer;
        std::vector<uint32_t> fresh, vanished;
    } cases[] = {
        {"one more of them", {7, 7}, {7, 7, 7}, {3}, {}},
        {"the oldest overwritten", {7, 7, 7}, {7, 7, 8}, {3}, {1}},
        {"between others", {1, 7, 2, 7}, {7, 2, 7, 3, 7}, {4, 5}, {1}},
        {"all of them gone", {7, 7}, {8}, {1}, {1, 2}},
    };
    // Large comparisons split the identities between threads by their
    // hashes: the same matches whatever the number of threads.
    for (const char* threads : {"1", "3", "8"}) {
        const CScopedEnvironment chosen(kThreadsVariable, threads);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << threads << " threads");
            const CCompared compared = Compare(file(c.older), file(c.newer));
            EXPECT_EQ(compared.fresh, c.fresh);
            EXPECT_EQ(compared.vanished, c.vanished);
            EXPECT_EQ(compared.both, c.newer.size() - c.fresh.size());
        }
    }
}

// Thousands of events, every tenth of them the same record, the oldest 300
// overwritten between the loads and 400 more written.
// Whatever the number of threads the identities are split between, the
// matches are the same as on one thread, and as the ring says.
TEST(HistoryComparison, AWrappedRingOfManyEventsOnAnyNumberOfThreads) {
    const CRecordSpec same = Event(6000);  // none of the others
    const auto file = [&](int first, int last) {
        CEventFileBuilder built;
        for (int n = first; n < last; ++n) {
            built.Record(n % 10 == 0 ? same : Event(n, n % 97 == 0 ? "info" : ""));
        }
        built.Empty(2);
        return built;
    };
    const CEventFileBuilder older = file(0, 5000);
    const CEventFileBuilder newer = file(300, 5400);
    CCompared single;
    {
        const CScopedEnvironment one(kThreadsVariable, "1");
        single = Compare(older, newer);
    }
    // The 500 same ones of the older load are all among the newer one's
    // 510; of the others, 270 were overwritten and 360 written.
    EXPECT_EQ(single.both, 4730u);
    EXPECT_EQ(single.fresh.size(), 370u);
    EXPECT_EQ(single.vanished.size(), 270u);
    for (const char* threads : {"2", "3", "8", "13"}) {
        SCOPED_TRACE(threads);
        const CScopedEnvironment chosen(kThreadsVariable, threads);
        const CCompared compared = Compare(older, newer);
        EXPECT_EQ(compared.fresh, single.fresh);
        EXPECT_EQ(compared.vanished, single.vanished);
        EXPECT_EQ(compared.both, single.both);
    }
}

// The rule itself, on the events' numbers: with k of an event in the older
// list and m in the newer, the first k - min(k, m) of the older have
// vanished and the newer past the first min(k, m) are new. Slots count from
// 1, one per event.
CCompared ByTheRule(const std::vector<int>& older, const std::vector<int>& newer) {
    std::map<int, size_t> inOlder, inNewer, both, seen;
    for (const int n : older) {
        ++inOlder[n];
    }
    for (const int n : newer) {
        ++inNewer[n];
    }
    for (const auto& [n, count] : inOlder) {
        both[n] = std::min(count, inNewer[n]);
    }
    CCompared expected{{}, {}, 0};
    for (size_t i = 0; i < older.size(); ++i) {
        if (seen[older[i]]++ < inOlder[older[i]] - both[older[i]]) {
            expected.vanished.push_back(static_cast<uint32_t>(i + 1));
        }
    }
    seen.clear();
    for (size_t i = 0; i < newer.size(); ++i) {
        if (seen[newer[i]]++ >= both[newer[i]]) {
            expected.fresh.push_back(static_cast<uint32_t>(i + 1));
        }
    }
    expected.both = newer.size() - expected.fresh.size();
    return expected;
}

CEventFileBuilder FileOf(const std::vector<int>& events) {
    CEventFileBuilder built;
    built.Reserve(events.size() + 2);
    for (const int n : events) {
        built.Record(Event(n));
    }
    built.Empty(2);
    return built;
}

// The run of entries that ends the older load and opens the newer one is
// matched entry by entry, the rest by identity; what it gives is what the
// rule gives, also where the entries outside the run repeat those inside,
// and where repeated records start runs that are none.
TEST(HistoryComparison, TheSharedRunGivesWhatTheRuleGives) {
    const std::vector<int> repeats = [] {
        std::vector<int> events(40, 7);
        events[5] = 1;  // inside every run the repeats would start
        return events;
    }();
    const std::vector<int> repeatsLater = [] {
        std::vector<int> events(40, 7);
        events.push_back(3);
        return events;
    }();
    const struct {
        const char* name;
        std::vector<int> older, newer;
    } cases[] = {
        {"overwritten, then written again", {1, 2, 3}, {2, 3, 1}},
        {"repeats inside the run", {7, 1, 7, 2, 7}, {7, 2, 7, 7, 3}},
        {"repeats before the run", {7, 7, 7, 7, 7, 1, 2}, {7, 7, 1, 2, 7, 7, 7, 3}},
        {"the same event at both ends", {7, 1, 2, 7}, {7, 1, 2, 7, 7}},
        {"only the oldest gone", {1, 2, 3, 4}, {3, 4}},
        {"no run: cleared and rewritten", {1, 2, 3}, {4, 5, 1}},
        {"no run: the newer load is the shorter", {5, 6, 7, 8}, {6}},
        {"every record the same", {7, 7, 7}, {7, 7, 7, 7}},
        {"repeats that start runs in vain", repeats, repeatsLater},
        {"nothing in the older load", {}, {1, 2}},
        {"nothing in the newer load", {1, 2}, {}},
    };
    for (const char* threads : {"1", "8"}) {
        const CScopedEnvironment chosen(kThreadsVariable, threads);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << threads << " threads");
            const CCompared compared = Compare(FileOf(c.older), FileOf(c.newer));
            const CCompared expected = ByTheRule(c.older, c.newer);
            EXPECT_EQ(compared.fresh, expected.fresh);
            EXPECT_EQ(compared.vanished, expected.vanished);
            EXPECT_EQ(compared.both, expected.both);
        }
    }
}

// A run is compared in blocks on several threads: a difference in a later
// block than the first still tells it apart from a shared run.
TEST(HistoryComparison, ADifferenceDeepInsideALongRun) {
    std::vector<int> older(140000);
    for (size_t i = 0; i < older.size(); ++i) {
        older[i] = static_cast<int>(i);
    }
    std::vector<int> newer(older.begin() + 100, older.end());
    newer[130000] = 500000;  // one record changed in place
    for (int n = 1; n <= 10; ++n) {
        newer.push_back(600000 + n);
    }
    const CCompared expected = ByTheRule(older, newer);
    ASSERT_EQ(expected.vanished.size(), 101u);
    ASSERT_EQ(expected.fresh.size(), 11u);
    for (const char* threads : {"1", "8"}) {
        SCOPED_TRACE(threads);
        const CScopedEnvironment chosen(kThreadsVariable, threads);
        const CCompared compared = Compare(FileOf(older), FileOf(newer));
        EXPECT_EQ(compared.fresh, expected.fresh);
        EXPECT_EQ(compared.vanished, expected.vanished);
        EXPECT_EQ(compared.both, expected.both);
    }
}

// A file without a readable header holds no event; the previous load of an
// Update that is none marks nothing as new.
TEST(HistoryComparison, UnreadableFilesAndNoPreviousLoad) {
    CEventFileBuilder good;
    good.Record(Event(1)).Record(Event(2)).Empty(1);
    CEventFileBuilder otherVersion(3);
    otherVersion.Record(Event(1)).Empty(1);
    CCompared compared = Compare(otherVersion, good);
    EXPECT_EQ(compared.fresh, (std::vector<uint32_t>{1, 2}));
    EXPECT_TRUE(compared.vanished.empty());
    compared = Compare(good, otherVersion);
    EXPECT_TRUE(compared.fresh.empty());
    EXPECT_EQ(compared.vanished, (std::vector<uint32_t>{1, 2}));

    const CEventBuffer current = BufferOf(good);
    const CHistoryComparison none = NewSincePreviousLoad(CEventBuffer(), current);
    EXPECT_FALSE(none.HasDifferences());
    EXPECT_FALSE(none.IsNew(1));
    const CHistoryComparison afterUpdate = NewSincePreviousLoad(BufferOf(otherVersion), current);
    EXPECT_TRUE(afterUpdate.IsNew(1) && afterUpdate.IsNew(2));
}

}  // namespace
