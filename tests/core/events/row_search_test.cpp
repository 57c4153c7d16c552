// The find bar's search in the core: the rows a search finds in a list are
// those a refresh with the same search shows, with one thread or many, a
// cancelled search gives nothing, the marks lie where the text matches, and
// the row nearest a time is found.
#include "core/events/row_search.h"

#include <gtest/gtest.h>

#include "core/events/refresh.h"
#include "core/events/regex_matcher.h"
#include "core/events/station_time.h"
#include "event_file_builder.h"
#include "event_generator.h"
#include "history_fixture.h"

namespace {

CTextSearch Search(const std::string& pattern, ESearchKind kind, bool matchCase = false) {
    CResult<CTextSearch> made = CTextSearch::Make(pattern, kind, matchCase, DefaultColumnFlags());
    EXPECT_TRUE(made.IsOk()) << made.Message().text;
    return std::move(made).Value();
}

TEST(RowSearch, FindsTheRowsARefreshWithTheSearchShows) {
    CGeneratorOptions options;
    options.slots = 120'000;
    options.rollover = true;
    options.emptySlots = 1000;
    CHistoryFixture fixture;
    ASSERT_TRUE(fixture.Open(GenerateEventFile(options)).IsOk());
    const CEventList all = fixture.Refresh().rows;
    // Guards against a hollow pass: on an empty list the search and the refresh would agree on
    // nothing.
    ASSERT_GT(all.RowCount(), 50'000u);

    struct CCase {
        const char* pattern;
        ESearchKind kind;
    };
    for (const CCase& c :
         {CCase{"mod 0", ESearchKind::kSubstring}, CCase{"Error", ESearchKind::kSubstring},
          CCase{"^Mod 1[0-6]", ESearchKind::kRegex},
          CCase{"no text holds this", ESearchKind::kSubstring}}) {
        SCOPED_TRACE(c.pattern);
        // Where regexes are not available the case is skipped rather than failed.
        if (c.kind == ESearchKind::kRegex && !RegexesAvailable()) {
            continue;
        }
        const CTextSearch search = Search(c.pattern, c.kind);
        // The rows of the list the search finds, as slots...
        std::vector<uint32_t> expected;
        CQuery query;
        query.search = search;
        CNoProgress progress;
        const CRefreshResult filtered =
            RefreshEventList(fixture.history, query, fixture.catalog, progress);
        for (size_t row = 0; row < filtered.rows.RowCount(); ++row) {
            // Row numbers differ between the filtered list and the full one, so rows are compared
            // by slot: row 0 here may be row 7 of all.
            expected.push_back(filtered.rows.Row(row).slot);
        }
        // This is the cancel flag, despite its name: false lets the search run to its end, while
        // the next test passes true.
        const std::atomic<bool> running{false};
        for (const unsigned threads : {1u, 4u}) {
            const std::optional<std::vector<uint32_t>> found =
                FindMatchingRows(all, search, running, threads);
            // A pattern that no row holds must give an empty vector, not an empty optional, which
            // stands for a cancelled search.
            ASSERT_TRUE(found);
            std::vector<uint32_t> slots;
            for (const uint32_t row : *found) {
                slots.push_back(all.Row(row).slot);
            }
            // The vectors are compared in order, so four threads must deliver their rows in the
            // same order as one.
            EXPECT_EQ(slots, expected) << threads << " threads";
        }
    }
}

TEST(RowSearch, ACancelledSearchGivesNothing) {
    CGeneratorOptions options;
    options.slots = 50'000;
    CHistoryFixture fixture;
    ASSERT_TRUE(fixture.Open(GenerateEventFile(options)).IsOk());
    const CEventList& rows = fixture.Refresh().rows;
    // Set before the call, so no value comes back at all, rather than an empty or partial list of
    // rows.
    const std::atomic<bool> cancelled{true};
    EXPECT_FALSE(FindMatchingRows(rows, Search("mod", ESearchKind::kSubstring), cancelled, 2));
}

TEST(RowSearch, SpansMarkEveryMatchOfTheText) {
    struct CCase {
        const char* pattern;
        ESearchKind kind;
        bool matchCase;
        std::string text;
        // Offsets in bytes of the text, the end exclusive: {8, 11} covers MOD at bytes 8 to 10.
        std::vector<CTextSpan> spans;
    };
    // Matches do not overlap: aa in aaaaa marks 0 and 2, and the fifth a stays bare. Matches of no
    // length, which x* allows, leave no span. Patterns are UTF-8 while the texts hold one byte a
    // character, so a pattern of five bytes can mark three, 5 to 8.
    const CCase cases[] = {
        {"mod", ESearchKind::kSubstring, false, "Mod 03, MOD mod", {{0, 3}, {8, 11}, {12, 15}}},
        {"mod", ESearchKind::kSubstring, true, "Mod 03, MOD mod", {{12, 15}}},
        {"aa", ESearchKind::kSubstring, false, "aaaaa", {{0, 2}, {2, 4}}},
        {"\xC3\xA9t\xC3\xA9", ESearchKind::kSubstring, false, "Link \xC9T\xC9 down", {{5, 8}}},
        {"", ESearchKind::kSubstring, false, "anything", {}},
        {"[0-9]+", ESearchKind::kRegex, false, "\xB5s 12 and 345", {{3, 5}, {10, 13}}},
        {"x*", ESearchKind::kRegex, false, "axxb", {{1, 3}}},
        {"t\xC3\xA9 d", ESearchKind::kRegex, false, "Link \xC9T\xC9 down", {{6, 10}}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pattern);
        if (c.kind == ESearchKind::kRegex && !RegexesAvailable()) {
            continue;
        }
        const CTextSearch search = Search(c.pattern, c.kind, c.matchCase);
        EXPECT_EQ(search.Spans(c.text), c.spans);
        // An empty pattern matches the text yet marks nothing, so here a match and its spans part.
        EXPECT_EQ(search.TextMatches(c.text), !c.spans.empty() || std::string(c.pattern).empty());
    }
}

TEST(RowSearch, TheNearestRowToATime) {
    CEventFileBuilder file;
    for (const int minute : {0, 10, 20, 30}) {
        CRecordSpec fields;
        fields.minute = static_cast<uint8_t>(minute);
        file.Record(fields);
    }
    file.Empty(1);
    CHistoryFixture fixture;
    ASSERT_TRUE(fixture.Open(file.Bytes()).IsOk());
    const CEventList& rows = fixture.Refresh().rows;  // newest first: 30, 20, 10, 0
    // Takes date and hour from the spec's defaults, which the file's records keep too, so the
    // times differ from them in minute and second alone.
    const auto at = [&](uint8_t minute, uint8_t second) {
        CRecordSpec fields;
        CStationTime time;
        time.year = static_cast<uint16_t>(2000 + fields.year);
        time.month = fields.month;
        time.day = fields.day;
        time.hour = fields.hour;
        time.minute = minute;
        time.second = second;
        return MicrosecondsOf(time);
    };
    EXPECT_EQ(NearestRowToTime(rows, at(0, 0)), 3u);
    // Minute 14 lies 4 from 10 and 6 from 20, so row 2 wins; 16 is nearer to 20, row 1. A time
    // past the newest event, as 59, takes row 0.
    EXPECT_EQ(NearestRowToTime(rows, at(14, 0)), 2u);
    EXPECT_EQ(NearestRowToTime(rows, at(16, 0)), 1u);
    EXPECT_EQ(NearestRowToTime(rows, at(59, 0)), 0u);
    EXPECT_FALSE(NearestRowToTime(CEventList(), at(0, 0)));
}

}  // namespace
