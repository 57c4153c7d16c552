// The query on one crafted file: each filter criterion alone gives the
// filter panel's rows, criteria together their intersection, time bounds
// hold to the microsecond, and the text search looks where it is told.
#include "core/events/query.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/events/refresh.h"
#include "core/events/regex_matcher.h"
#include "event_file_builder.h"
#include "history_fixture.h"

namespace {

// Slot numbers below are the record slots of the file (one slot per entry
// but for the entries with additional information, which take two).
CRecordSpec At(uint8_t hour, uint8_t minute, uint8_t second, uint16_t ticks) {
    CRecordSpec fields;
    // All entries lie on 2013-09-17, so time of day alone orders them; the year is stored without
    // its century.
    fields.year = 13;
    fields.month = 9;
    fields.day = 17;
    fields.hour = hour;
    fields.minute = minute;
    fields.second = second;
    // A tick is 20 microseconds: tick 1 is .000020 and tick 49999, the last of a second, is
    // .999980. The time bounds below are built on these two.
    fields.ticks = ticks;
    return fields;
}

class QueryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Entries are numbered 1 to 9 in the order they are added, and the expected lists below
        // use these numbers. In the event words the first hex digit goes with the priority and the
        // other three are the event code: 0x8805 is a Warn and 0xB805 an Error of the same code
        // 0x805. Adding or moving an entry changes the expected rows of nearly every test.
        CEventFileBuilder file;
        Add(file, At(10, 0, 0, 0), 0, 0x0000, 0x5001, "FW 4.0");       // Info, Cpu own
        Add(file, At(10, 0, 0, 1), 1, 0x1200, 0xB407, "Watchdog OK");  // Error, module 3
        Add(file, At(10, 0, 1, 0), 2, 0x2250, 0x8805);                 // Warn, signal 5 of 3
        Add(file, At(10, 0, 2, 0), 1, 0x2130, 0xB805);                 // Error, signal 3 of 2
        Add(file, At(10, 0, 3, 0), 7, 0x0000, 0x2001);                 // Debug
        // \xC9 is a capital E with acute accent in code page 1252, the encoding of texts in the
        // file. The search test looks for it with patterns in UTF-8.
        Add(file, At(10, 1, 0, 0), 3, 0x3000, 0xEC05, "Link \xC9T\xC9 down");  // Fatal
        CRecordSpec hex = At(10, 2, 0, 0);
        // Marks the two bytes as hex data; the list shows them as hex digits, which the pattern "^
        // 12 ab$" finds.
        hex.infoHex = true;
        hex.info = "\x12\xAB";
        Add(file, hex, 1, 0x1200, 0x8407);                  // Warn, module 3
        Add(file, At(10, 2, 0, 49999), 0, 0x4000, 0xF001);  // unknown priority
        CRecordSpec repeated = At(11, 0, 0, 0);
        repeated.repeat = 3;
        Add(file, repeated, 2, 0x2250, 0xB805);  // Error, signal 5 of 3
        file.Empty(2);
        ASSERT_TRUE(fixture.Open(file.Bytes()).IsOk());
    }

    void Add(CEventFileBuilder& file, CRecordSpec fields, uint8_t task, uint16_t address,
             uint16_t eventWord, const std::string& info = {}) {
        fields.taskId = task;
        fields.address = address;
        fields.eventWord = eventWord;
        // The hex entry arrives with its information already in the fields and passes no text.
        // Without this check the empty default would overwrite it.
        if (!info.empty()) {
            fields.info = info;
        }
        // Taken before Record, which moves the count on: the entry starts at the next slot. Entry
        // 1 has additional information and fills two slots, so entry 2 starts two slots after it,
        // and slot numbers and entry numbers drift apart from there.
        const size_t slot = file.SlotCount() + 1;
        file.Record(fields);
        entrySlots.push_back(static_cast<uint32_t>(slot));
    }

    // The slots of the rows, oldest first, as entry numbers (1 = first entry).
    std::vector<int> Entries(const CQuery& query) {
        CNoProgress progress;
        // The whole result stays in the fixture, so a test can look at the info lines after
        // comparing the entries. Each call replaces the one before.
        result = RefreshEventList(fixture.history, query, fixture.catalog, progress);
        std::vector<int> entries;
        // Rows come newest first, so walking them backwards gives ascending entry numbers.
        // Counting down to 1 and using row - 1 keeps the unsigned index from wrapping, and an
        // empty list skips the loop.
        for (size_t row = result.rows.RowCount(); row > 0; --row) {
            const uint32_t slot = result.rows.Row(row - 1).slot;
            const auto at = std::find(entrySlots.begin(), entrySlots.end(), slot);
            // A slot that no entry starts at gives the end iterator and so the number 10, which no
            // expected list contains.
            entries.push_back(static_cast<int>(at - entrySlots.begin()) + 1);
        }
        return entries;
    }

    std::vector<int> PanelEntries(const CFilterState& panel) {
        // Only the panel part is set; the combined criteria, time bounds and search keep their
        // defaults.
        CQuery query;
        query.panel = panel;
        return Entries(query);
    }

    CQuery Search(const std::string& pattern, ESearchKind kind, bool matchCase,
                  const CColumnFlags& columns) {
        CResult<CTextSearch> search = CTextSearch::Make(pattern, kind, matchCase, columns);
        // For patterns that must be accepted, since the value is taken right after. The test of
        // invalid patterns calls CTextSearch::Make itself.
        EXPECT_TRUE(search.IsOk()) << search.Message().text;
        CQuery query;
        query.search = std::move(search).Value();
        return query;
    }

    static CColumnFlags Columns(std::initializer_list<EColumn> columns) {
        // The braces set every flag to 0, so only the listed columns are searched.
        CColumnFlags flags{};
        for (const EColumn column : columns) {
            flags[column] = 1;
        }
        return flags;
    }

    CHistoryFixture fixture;
    std::vector<uint32_t> entrySlots;
    CRefreshResult result;
};

// One criterion of each kind: the filter panel's state with its mode chosen,
// given to the query or set as the panel.
struct CCriterion {
    const char* name;
    CFilterState state;
};

std::vector<CCriterion> Criteria() {
    const auto address = [](int32_t value, int32_t flags) {
        return CCriterion{"address",
                          {.mode = kFilterAddress, .addressValue = value, .addressFlags = flags}};
    };
    const auto event = [](int32_t code) {
        return CCriterion{"event", {.mode = kFilterEventCode, .eventCode = code}};
    };
    const auto priorities = [](CPriorityFlags flags) {
        return CCriterion{"priorities", {.mode = kFilterPriority, .priorityFlags = flags}};
    };
    return {
        address(0x1200, 0),                // module 3 and its signals
        address(0x2050, kAnyCpuOrModule),  // signal 5 of any module
        address(0x0000, kAnyCpuOrModule),  // any CPU
        address(0x3000, 0),                // Ethernet
        address(-1, 0),                    // no type chosen: nothing
        event(0x805),
        event(0x407),
        priorities({0, 0, 1, 1, 0, 0}),  // Warn, Error
        priorities({1, 0, 0, 0, 0, 1}),  // Debug, unknown
        {"task", {.mode = kFilterTaskId, .taskId = 1}},
    };
}

TEST_F(QueryTest, NothingAddedIsThePanelAndNoFilterHidesDebug) {
    // Entry 5, the Debug one, is missing, while entry 8 with its unknown priority is shown.
    EXPECT_EQ(Entries(CQuery{}), (std::vector<int>{1, 2, 3, 4, 6, 7, 8, 9}));
    // The fixture opened the file already: nothing is new since.
    EXPECT_EQ(result.infoLines.back(), "  Events : 8 / new: 0");
}

TEST_F(QueryTest, EachCriterionAloneGivesThePanelsRows) {
    for (const CCriterion& criterion : Criteria()) {
        SCOPED_TRACE(criterion.name);
        CQuery query;
        query.combined.Add(criterion.state);
        EXPECT_EQ(Entries(query), PanelEntries(criterion.state));
    }
}

TEST_F(QueryTest, CriteriaTogetherShowWhatEachShows) {
    const std::vector<CCriterion> criteria = Criteria();
    for (size_t a = 0; a < criteria.size(); ++a) {
        for (size_t b = a + 1; b < criteria.size(); ++b) {
            if (std::string_view(criteria[a].name) == criteria[b].name) {
                continue;  // one criterion of a kind at a time
            }
            SCOPED_TRACE(std::string(criteria[a].name) + " and " + criteria[b].name);
            const std::vector<int> rowsA = PanelEntries(criteria[a].state),
                                   rowsB = PanelEntries(criteria[b].state);
            std::vector<int> both;
            std::set_intersection(rowsA.begin(), rowsA.end(), rowsB.begin(), rowsB.end(),
                                  std::back_inserter(both));
            CQuery query;
            query.combined.Add(criteria[a].state);
            query.combined.Add(criteria[b].state);
            EXPECT_EQ(Entries(query), both);
        }
    }
    // Three at once: module 3 (with its signals), Error, task 2.
    CQuery query;
    query.combined.Add({.mode = kFilterAddress, .addressValue = 0x1200});
    query.combined.Add({.mode = kFilterPriority, .priorityFlags = {0, 0, 0, 1, 0, 0}});
    query.combined.Add({.mode = kFilterTaskId, .taskId = 2});
    EXPECT_EQ(Entries(query), std::vector<int>{9});
    // The events' line counts what the query shows.
    EXPECT_EQ(result.infoLines.back().rfind("  Events : 1 / new: ", 0), 0u);
    EXPECT_EQ(result.rows.Row(0).counter, 1u);
}

TEST_F(QueryTest, TimeBoundsHoldToTheMicrosecond) {
    // A nullptr leaves that side open. Entry 5 is in none of the lists, as no filter is set and
    // Debug stays hidden. Relative bounds are exact instants: 58 minutes before 11:00:00 is
    // 10:02:00.000000, so with it on both sides only entry 7 fits, while "10:02" as a clock time
    // covers the whole minute and entry 8 too.
    const struct {
        const char* since;
        const char* until;
        std::vector<int> entries;
    } cases[] = {
        {"2013-09-17 10:00:00.000020", nullptr, {2, 3, 4, 6, 7, 8, 9}},
        {"2013-09-17 10:00:00.000001", nullptr, {2, 3, 4, 6, 7, 8, 9}},
        {"2013-09-17 10:00:00.000000", nullptr, {1, 2, 3, 4, 6, 7, 8, 9}},
        {nullptr, "2013-09-17 10:00:00.000019", {1}},
        {nullptr, "2013-09-17T10:00:00.000020", {1, 2}},
        // 10:02:00.999980 is the last tick of its second.
        {"2013/09/17 10:02", "2013-09-17 10:02:00.999979", {7}},
        {"2013/09/17 10:02", "2013-09-17 10:02:00.99998", {7, 8}},
        // A bound to the minute or the day takes in all of it.
        {"2013-09-17 10:02", "2013-09-17 10:02", {7, 8}},
        {"2013-09-17", "2013-09-17", {1, 2, 3, 4, 6, 7, 8, 9}},
        {"2013-09-18", nullptr, {}},
        {nullptr, "2013-09-16", {}},
        // Back from the newest event (11:00:00), shown or not.
        {"-1h", nullptr, {1, 2, 3, 4, 6, 7, 8, 9}},
        {"-3599s", nullptr, {3, 4, 6, 7, 8, 9}},
        {"-58min", "-58min", {7}},
        {nullptr, "-1d", {}},
    };
    for (const auto& c : cases) {
        // A std::string must not be built from a null pointer, so an open side is traced as "-".
        SCOPED_TRACE(std::string(c.since ? c.since : "-") + " to " + (c.until ? c.until : "-"));
        CQuery query;
        if (c.since) {
            // The side decides how a coarse text is filled up: "2013-09-17 10:02" starts at
            // 10:02:00 as a lower bound and reaches to the end of that minute as an upper one.
            // Only text and side are passed in, so "-1h" can't be resolved here; that has to wait
            // until the query meets the history's newest event.
            query.since = ParseTimeBound(c.since, EBoundSide::kFrom);
            ASSERT_TRUE(query.since.has_value());
        }
        if (c.until) {
            query.until = ParseTimeBound(c.until, EBoundSide::kTo);
            ASSERT_TRUE(query.until.has_value());
        }
        EXPECT_EQ(Entries(query), c.entries);
    }
}

TEST_F(QueryTest, SearchLooksInTheColumnsItIsGiven) {
    CColumnFlags all;
    all.fill(1);
    const struct {
        const char* name;
        const char* pattern;
        ESearchKind kind;
        bool matchCase;
        CColumnFlags columns;
        std::vector<int> entries;
    } cases[] = {
        {"any letter case", "wIRE", ESearchKind::kSubstring, false, all, {3, 4, 9}},
        {"case matters", "wire", ESearchKind::kSubstring, true, all, {}},
        {"additional information",
         "watchdog",
         ESearchKind::kSubstring,
         false,
         Columns({kColAddInfo}),
         {2}},
        {"not in the text", "watchdog", ESearchKind::kSubstring, false, Columns({kColText}), {}},
        // The pattern is typed in UTF-8; letters of code page 1252 fold too.
        {"accented letters", "\xC3\xA9t\xC3\xA9", ESearchKind::kSubstring, false, all, {6}},
        {"accented, case matters", "\xC3\xA9t\xC3\xA9", ESearchKind::kSubstring, true, all, {}},
        {"a character no text can hold", "\xE2\x86\x92", ESearchKind::kSubstring, false, all, {}},
        {"date and time", "10:02:00", ESearchKind::kSubstring, false, Columns({kColTime}), {7, 8}},
        {"the counter is no text", "1", ESearchKind::kSubstring, false, Columns({kColCntr}), {}},
        {"empty pattern",
         "",
         ESearchKind::kSubstring,
         false,
         Columns({kColText}),
         {1, 2, 3, 4, 6, 7, 8, 9}},
        {"regex over addresses",
         "^Mod 0[23], Sig",
         ESearchKind::kRegex,
         false,
         Columns({kColAdr}),
         {3, 4, 9}},
        {"regex in any letter case",
         "^mod 02",
         ESearchKind::kRegex,
         false,
         Columns({kColAdr}),
         {4}},
        {"regex, case matters", "^mod 02", ESearchKind::kRegex, true, Columns({kColAdr}), {}},
        {"regex over hex information",
         "^ 12 ab$",
         ESearchKind::kRegex,
         false,
         Columns({kColAddInfo}),
         {7}},
        {"regex over UTF-8 text",
         "\xC3\x89T.$|^Link \xC3\x89",
         ESearchKind::kRegex,
         true,
         Columns({kColAddInfo}),
         {6}},
        {"regex over repeat and task",
         "^(3|Ethernet)$",
         ESearchKind::kRegex,
         false,
         Columns({kColRep, kColName}),
         {3, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.kind == ESearchKind::kRegex && !RegexesAvailable()) {
            continue;  // the build without RE2: refused, see below
        }
        EXPECT_EQ(Entries(Search(c.pattern, c.kind, c.matchCase, c.columns)), c.entries);
    }
    // Search and criteria together.
    CQuery query = Search("wire", ESearchKind::kSubstring, false, all);
    query.combined.Add({.mode = kFilterTaskId, .taskId = 1});
    EXPECT_EQ(Entries(query), std::vector<int>{4});
}

TEST_F(QueryTest, AnInvalidRegexIsAUsageErrorWithRe2sReason) {
    // The group opened before 0 is never closed. Make has to report this itself, before any query
    // is run.
    const CResult<CTextSearch> search =
        CTextSearch::Make("Mod (0[34]", ESearchKind::kRegex, false, DefaultColumnFlags());
    ASSERT_FALSE(search.IsOk());
    EXPECT_EQ(search.Kind(), EStatusKind::kUsage);
    // The expected reason depends on the build, but the kind of error is the same in both, so
    // callers can treat them alike.
    const char* reason = RegexesAvailable() ? "missing )" : "not available in this build";
    EXPECT_NE(search.Message().text.find(reason), std::string::npos) << search.Message().text;
    if (!RegexesAvailable()) {
        // Without RE2 a valid pattern is refused the same way.
        EXPECT_EQ(CTextSearch::Make("Mod", ESearchKind::kRegex, false, DefaultColumnFlags()).Kind(),
                  EStatusKind::kUsage);
    }
}

// Chosen slots (a user's bookmarks, one station's events of several): the
// rows are those of the slots that every other criterion shows too, and
// their counters count what is shown; per station they count anew.
TEST_F(QueryTest, ChosenSlotsNarrowWhatTheRestShowsAndCountersFollow) {
    auto chosen = std::make_shared<std::vector<bool>>(entrySlots.back() + 2, false);
    for (const int entry : {2, 4, 5, 6, 9}) {
        (*chosen)[entrySlots[static_cast<size_t>(entry - 1)]] = true;
    }
    CQuery query;
    query.slots = chosen;
    // The Debug event (5) stays hidden, as without the slots.
    EXPECT_EQ(Entries(query), (std::vector<int>{2, 4, 6, 9}));
    EXPECT_EQ(result.rows.Row(0).counter, 4u);
    query.combined.Add({.mode = kFilterPriority, .priorityFlags = {0, 0, 0, 1, 0, 0}});  // Error
    EXPECT_EQ(Entries(query), (std::vector<int>{2, 4, 9}));
    query.combined = {};
    query.until = CTimeBound{CStationTime{2013, 9, 17, 10, 30, 0, 0}, std::nullopt};
    EXPECT_EQ(Entries(query), (std::vector<int>{2, 4, 6}));

    // Entries 1 to 9 as two stations: the odd ones and the even ones.
    CQuery everything;
    everything.panel.mode = kFilterPriority;
    everything.panel.priorityFlags.fill(1);
    Entries(everything);
    std::vector<uint16_t> stationOf(entrySlots.back() + 2, 0);
    for (size_t entry = 0; entry < entrySlots.size(); ++entry) {
        stationOf[entrySlots[entry]] = static_cast<uint16_t>(entry % 2);
    }
    result.rows.CountPerGroup(stationOf);
    std::vector<uint32_t> counters;
    for (size_t row = result.rows.RowCount(); row > 0; --row) {
        counters.push_back(result.rows.Row(row - 1).counter);
    }
    EXPECT_EQ(counters, (std::vector<uint32_t>{1, 1, 2, 2, 3, 3, 4, 4, 5}));
}

}  // namespace
