// One thread gives what eight give: the rows, counters, widths, the texts a
// measure sees, the steps of the progress and the bytes of every export and
// of the table, for filters and searches on a generated file of many blocks.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/events/parallel_blocks.h"
#include "core/events/refresh.h"
#include "core/events/regex_matcher.h"
#include "core/view/data_export.h"
#include "core/view/export.h"
#include "core/view/table_lines.h"
#include "event_generator.h"
#include "history_fixture.h"
#include "scoped_environment.h"

namespace {

// Sees the rows' texts block by block and keeps them in the order merged.
class CRecordingMeasure final : public IRowTextsMeasure {
  public:
    // Holds the texts of one block only. Since no other block writes to it, observing needs no
    // lock, and the texts meet only in MergeBlock.
    class CBlock final : public IBlock {
      public:
        // Writes a bar after each text and a line feed after each row, so a text that moved to
        // another column or row changes the result even if the characters are the same.
        void Observe(const std::array<std::string_view, kColumnCount>& texts) override {
            for (const std::string_view text : texts) {
                seen += text;
                seen += '|';
            }
            seen += '\n';
        }
        std::string seen;
    };
    // Gives each block an object of its own and is const, so starting a block cannot touch the
    // merged text.
    std::unique_ptr<IBlock> StartBlock() const override { return std::make_unique<CBlock>(); }
    // The cast holds because StartBlock makes no other type. Blocks are appended in the order of
    // the calls, so merging them out of turn would change seen and fail the comparison.
    void MergeBlock(IBlock& block) override { seen += static_cast<CBlock&>(block).seen; }
    std::string seen;
};

// Counts the steps and keeps the announced range; -1 means that StartProgress was not called. The
// count is a plain integer, so these calls must not come from several threads at once.
class CStepCount final : public IProgressSink {
  public:
    void SetAccessText(const std::string&) override {}
    void SetDbSize(const std::string&) override {}
    void SetRecordCount(const std::string&) override {}
    void StartProgress(int64_t count) override { range = count; }
    void StepProgress() override { ++steps; }
    int64_t range = -1;
    int64_t steps = 0;
};

// Everything a refresh and its exports give.
struct COutcome {
    // The first two lists follow the rows, newest first; observedCounters follows the record
    // observer, oldest first.
    std::vector<uint32_t> slots, counters, observedCounters;
    CColumnWidths widths{};
    std::vector<std::string> infoLines;
    std::string measured;
    int64_t steps = 0, range = 0;
    // Seven entries in a fixed order: CSV with all and with the default columns, ASCII with the
    // same two, then JSON Lines, TSV and sheet. Two outcomes are compared by index.
    std::vector<std::string> exports;
};

struct CQueryCase {
    const char* name;
    // The query is built only when the case runs. A regex case can so be skipped before its
    // pattern is compiled, where taking the value of a failed Make would go wrong.
    std::function<void(CQuery&)> make;
    bool needsRegex = false;
};

std::vector<CQueryCase> QueryCases() {
    return {
        {"no filter", [](CQuery&) {}},
        {"priorities",
         [](CQuery& q) {
             q.panel.mode = kFilterPriority;
             q.panel.priorityFlags = {0, 0, 1, 1, 0, 0};
         }},
        {"substring in Name and AddInfo",
         [](CQuery& q) {
             CColumnFlags in{};
             in[kColName] = in[kColAddInfo] = 1;
             q.search = CTextSearch::Make("b", ESearchKind::kSubstring, false, in).Value();
         }},
        {"regex over all columns with a task",
         [](CQuery& q) {
             CColumnFlags in;
             in.fill(1);
             q.combined.Add({.mode = kFilterTaskId, .taskId = 1});
             q.search = CTextSearch::Make("0[1-3]:|A[0-9]", ESearchKind::kRegex, true, in).Value();
         },
         true},
        {"a search that shows nothing",
         [](CQuery& q) {
             CColumnFlags in;
             in.fill(1);
             q.search =
                 CTextSearch::Make("no text holds this", ESearchKind::kSubstring, true, in).Value();
         }},
    };
}

class ThreadsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CGeneratorOptions options;
        options.slots = 60'000;  // some fifteen blocks of rows
        options.rollover = true;
        options.emptySlots = 600;
        options.infoEvery = 3;
        ASSERT_TRUE(fixture.Open(GenerateEventFile(options)).IsOk());
    }

    COutcome Run(const CQuery& query, const std::string& threads) {
        const CScopedEnvironment variable(kThreadsVariable, threads);
        // As after an earlier refresh that showed a thousand events.
        fixture.history.newEventMark = 1001;
        COutcome outcome;
        CRecordingMeasure measure;
        CWalkObservers observers;
        observers.measure = &measure;
        observers.records = [&](const CEventRecord&, uint32_t counter) {
            outcome.observedCounters.push_back(counter);
        };
        CStepCount progress;
        const CRefreshResult result =
            RefreshEventList(fixture.history, query, fixture.catalog, progress, observers);
        EXPECT_TRUE(result.status.IsOk());
        for (size_t i = 0; i < result.rows.RowCount(); ++i) {
            outcome.slots.push_back(result.rows.Row(i).slot);
            outcome.counters.push_back(result.rows.Row(i).counter);
        }
        outcome.widths = result.widths;
        outcome.infoLines = result.infoLines;
        outcome.measured = std::move(measure.seen);
        outcome.steps = progress.steps;
        outcome.range = progress.range;

        CColumnFlags all;
        all.fill(1);
        const std::string separator = ";";
        const auto collect = [&outcome](const std::function<bool(const CByteSink&)>& write) {
            std::string bytes;
            EXPECT_TRUE(write([&bytes](std::string_view chunk) {
                bytes += chunk;
                return true;
            }));
            outcome.exports.push_back(std::move(bytes));
        };
        for (const EExportFormat format : {EExportFormat::kCsv, EExportFormat::kAscii}) {
            for (const CColumnFlags& flags : {all, DefaultColumnFlags()}) {
                const CExportView view{result.infoLines, result.rows, result.widths, flags,
                                       separator};
                collect([&](const CByteSink& sink) { return WriteExport(format, view, sink); });
            }
        }
        for (const EDataFormat format :
             {EDataFormat::kJsonLines, EDataFormat::kTsv, EDataFormat::kSheet}) {
            collect([&](const CByteSink& sink) {
                return WriteDataExport(format, result.rows, all, sink);
            });
        }
        // The table show prints, coloured and trimmed as on a terminal.
        CTableLayout layout;
        layout.columns = all;
        layout.separator = separator;
        layout.widths = result.widths;
        CTableShape shape;
        shape.trimBlanks = true;
        shape.levelColor[kPrioWarn] = "\x1b[33m";
        shape.colorEnd = "\x1b[0m";
        const std::vector<const CEventList*> lists = {&result.rows};
        collect([&](const CByteSink& sink) {
            return WriteTable(layout, shape, {}, {lists, nullptr, {}}, sink);
        });
        return outcome;
    }

    CHistoryFixture fixture;
};

TEST_F(ThreadsTest, OneThreadGivesWhatEightGive) {
    // The baseline for the progress: a walk with no filter, no widths and no observers. Its steps
    // and range must come out of every query below, whatever the filter shows.
    CStepCount plain;
    CWalkObservers none;
    none.measureWidths = false;
    static_cast<void>(RefreshEventList(fixture.history, CQuery{}, fixture.catalog, plain, none));
    const int64_t plainSteps = plain.steps;
    const int64_t plainRange = plain.range;
    // Without this a walk that never reported progress would pass, as zero would equal zero.
    ASSERT_GT(plainSteps, 0);
    for (const CQueryCase& c : QueryCases()) {
        SCOPED_TRACE(c.name);
        if (c.needsRegex && !RegexesAvailable()) {
            continue;
        }
        CQuery query;
        c.make(query);
        // The run on one thread is the reference for its query; the runs with two and eight
        // threads are held against it.
        const COutcome one = Run(query, "1");
        for (const std::string threads : {"2", "8"}) {
            SCOPED_TRACE(threads + " threads");
            const COutcome many = Run(query, threads);
            EXPECT_EQ(many.slots, one.slots);
            EXPECT_EQ(many.counters, one.counters);
            EXPECT_EQ(many.observedCounters, one.observedCounters);
            EXPECT_EQ(many.widths, one.widths);
            EXPECT_EQ(many.infoLines, one.infoLines);
            // Compared as a plain truth value, because a failing EXPECT_EQ would print both texts
            // with all their rows.
            EXPECT_TRUE(many.measured == one.measured);
            EXPECT_EQ(many.steps, one.steps);
            // Stops here if the counts differ, since the loop below indexes both lists by the size
            // of one of them.
            ASSERT_EQ(many.exports.size(), one.exports.size());
            for (size_t i = 0; i < one.exports.size(); ++i) {
                EXPECT_TRUE(many.exports[i] == one.exports[i]) << "export " << i;
            }
        }
        // Counters count the shown rows, the oldest 1; the record observer
        // sees them oldest first, and the measure each row once.
        const size_t shown = one.slots.size();
        for (size_t i = 0; i < shown; ++i) {
            // With three rows shown the counters read 3, 2, 1 from the top, while the observer saw
            // 1, 2, 3. ASSERT ends the test at the first wrong row instead of reporting thousands.
            ASSERT_EQ(one.counters[i], shown - i);
            ASSERT_EQ(one.observedCounters[i], i + 1);
        }
        // Each observed row ends in one line feed, so their number is the number of rows as long
        // as no text contains one itself.
        EXPECT_EQ(static_cast<size_t>(std::count(one.measured.begin(), one.measured.end(), '\n')),
                  shown);
        // As many steps as the walk takes without anything to do in blocks.
        EXPECT_EQ(one.steps, plainSteps);
        EXPECT_EQ(one.range, plainRange);
    }
}

// The texts the measure sees are the rows' own, oldest first, and the
// widths their longest, as a single pass over the rows finds them.
TEST_F(ThreadsTest, TheMeasureSeesEveryRowsTextsOnceInTimeOrder) {
    const CScopedEnvironment variable(kThreadsVariable, std::string("8"));
    std::string serial;
    // Starts from the header widths because a column is never narrower than its header, even if
    // all its texts are shorter.
    CColumnWidths longest = HeaderTextWidths();
    CRecordingMeasure measure;
    CWalkObservers observers;
    observers.measure = &measure;
    // Builds the same layout as CBlock::Observe, a bar after each text and a line feed after each
    // row. The two have to change together, or the comparison below fails for correct texts.
    observers.texts = [&](const CRowTexts& texts) {
        for (size_t column = 0; column < kColumnCount; ++column) {
            serial += texts[column];
            serial += '|';
            longest[column] = std::max(longest[column], static_cast<int>(texts[column].size()));
        }
        serial += '\n';
    };
    CNoProgress progress;
    const CRefreshResult result =
        RefreshEventList(fixture.history, CFilterState{}, fixture.catalog, progress, observers);
    // More than four blocks of rows are needed for the merge order to matter; in a single block it
    // could not go wrong.
    ASSERT_GT(result.rows.RowCount(), 4 * kRowsPerBlock);
    EXPECT_TRUE(measure.seen == serial);
    EXPECT_EQ(result.widths, longest);
}

// Without widths to measure or texts to see the walk makes no texts, and
// the widths stay those of the headers.
TEST_F(ThreadsTest, WithoutMeasureTheWidthsAreTheHeaders) {
    CWalkObservers observers;
    observers.measureWidths = false;
    CNoProgress progress;
    const CRefreshResult result =
        RefreshEventList(fixture.history, CFilterState{}, fixture.catalog, progress, observers);
    // Rows must be shown here, otherwise header widths would be the right result for any walk.
    EXPECT_GT(result.rows.RowCount(), 0u);
    EXPECT_EQ(result.widths, HeaderTextWidths());
}

}  // namespace
