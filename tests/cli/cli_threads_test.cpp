// quellon-cli writes the same bytes with one thread as with eight, in every
// format, under filters and searches, on a generated file of many blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "core/events/parallel_blocks.h"
#include "event_generator.h"

namespace {

class CliThreads : public CliFixture {
  protected:
    void SetUp() override {
        CliFixture::SetUp();
        CGeneratorOptions options;
        options.slots = 50'000;
        options.rollover = true;
        options.emptySlots = 500;
        options.infoEvery = 4;
        generated = dir.File("generated.bin");
        WriteBytes(generated, GenerateEventFile(options));
        // Another station, and the same station after its ring moved on.
        options.ip = {192, 168, 0, 11};
        options.seed = 2;
        other = dir.File("other.bin");
        WriteBytes(other, GenerateEventFile(options));
        options.ip = {192, 168, 0, 10};
        options.seed = 1;
        options.emptySlots = 300;
        later = dir.File("later.bin");
        WriteBytes(later, GenerateEventFile(options));
    }

    // What the command writes to standard output with the threads.
    std::string Output(const std::vector<std::string>& args, const std::string& threads) {
        std::vector<std::string> command = {program};
        command.insert(command.end(), args.begin(), args.end());
        const CProcessResult result =
            RunProcess(command, {std::string(kThreadsVariable) + "=" + threads});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return result.out;
    }

    // What export writes to OUT (standard output or a file) with the threads.
    std::string Export(std::vector<std::string> args, const std::string& threads,
                       const std::string& out) {
        args.insert(args.begin(), {program, "export", generated});
        args.push_back(out);
        const CProcessResult result =
            RunProcess(args, {std::string(kThreadsVariable) + "=" + threads});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return out == "-" ? result.out : ReadBytes(out);
    }

    std::string generated;
    std::string other;
    std::string later;
};

TEST_F(CliThreads, OneThreadWritesTheBytesOfEight) {
    const std::vector<std::vector<std::string>> queries = {
        {"--columns", "all"},
        {"--priority", "Error,Warn", "--task", "1"},
        {"--regex", "Mod 0[3-5]|[0-9A-F]{2} FF", "--in", "all", "--columns", "all"},
        {"--grep", "b", "--in", "AddInfo,Name", "--sep", " | "},
        {"--since", "2000-01-01", "--columns", "Cntr,Text,AddInfo"},
    };
    const std::vector<std::string> formats = {"--csv", "--ascii", "--jsonl", "--tsv", "--sheet"};
    for (const std::vector<std::string>& query : queries) {
        for (const std::string& format : formats) {
            std::vector<std::string> args = query;
            const bool station = format == "--csv" || format == "--ascii";
            if (!station && std::find(args.begin(), args.end(), "--sep") != args.end()) {
                args.resize(args.size() - 2);  // a separator is for CSV and ASCII only
            }
            args.push_back(format);
            SCOPED_TRACE(testing::Message() << format << " " << query.front());
            const std::string one = Export(args, "1", "-");
            const std::string eight = Export(args, "8", "-");
            // The first line of the station's formats holds the time of the load.
            EXPECT_TRUE((station ? WithoutTimeLine(one) : one) ==
                        (station ? WithoutTimeLine(eight) : eight));
            EXPECT_GT(one.size(), 1000u);
        }
    }
    // Into a file, through its temporary file, the same.
    const std::string file = dir.File("out.csv");
    const std::string one = Export({"--columns", "all", "--csv"}, "1", file);
    const std::string eight = Export({"--columns", "all", "--csv"}, "8", file);
    EXPECT_TRUE(WithoutTimeLine(one) == WithoutTimeLine(eight));
}

// Several histories in one order: their lines are made in blocks as well.
TEST_F(CliThreads, MergedAndComparedHistoriesWriteTheBytesOfEight) {
    const std::vector<std::vector<std::string>> commands = {
        {"export", generated, other, "--jsonl", "-"},
        {"export", generated, other, "--tsv", "-", "--columns", "all"},
        {"export", generated, other, "--sheet", "-", "--priority", "Error,Warn"},
        {"diff", generated, later, "--all", "--tsv", "-", "--columns", "all"},
        {"diff", generated, later, "--vanished", "--jsonl", "-"},
    };
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(testing::Message() << command[0] << " " << command[3] << " " << command[4]);
        const std::string one = Output(command, "1");
        EXPECT_TRUE(one == Output(command, "8"));
        EXPECT_GT(one.size(), 1000u);
    }
}

}  // namespace
