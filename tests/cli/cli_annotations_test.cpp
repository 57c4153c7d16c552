// The desktop program's bookmarks, notes and acknowledgements as quellon-cli
// reads them from the user's annotations file: show --bookmarked and
// --unacknowledged, and JSON Lines with the keys where they are set (a line
// without any exactly as before).
#include "cli_fixture.h"
#include "core/events/event_file_header.h"
#include "core/events/identity_key.h"
#include "core/session/annotation_file.h"

namespace {

class CliAnnotations : public CliFixture {
  protected:
    // The identity key of the fixture's entry at the record slot.
    std::string KeyAt(uint32_t slot) const {
        const std::string bytes = ReadBytes(eventFile);
        const CEventBuffer buffer(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        return IdentityKeysOfSlots(buffer, false, {slot}).front();
    }

    void Annotate(uint32_t slot, const CEventAnnotation& annotation) {
        CAnnotationFile file(dir.File("annotations.tsv"));
        ASSERT_TRUE(file.Apply({{"10.1.2.3", KeyAt(slot), annotation}}));
    }
};

// Slots: 1 the Info event ("FW 4.0", two slots), 3 the Error, 4 the Warn.
TEST_F(CliAnnotations, ShowTheBookmarkedAndTheUnacknowledged) {
    const std::string before =
        WithoutTimeLine(Run({"show", eventFile, "--columns", "Prio,Rep"}).out);
    CEventAnnotation bookmark;
    bookmark.bookmark = true;
    Annotate(4, bookmark);
    // Nothing asked: the same output with the user's marks around.
    EXPECT_EQ(WithoutTimeLine(Run({"show", eventFile, "--columns", "Prio,Rep"}).out), before);
    const struct {
        std::vector<std::string> options;
        std::vector<std::string> priorities;
    } cases[] = {
        {{"--bookmarked"}, {"Warn"}},
        {{"--unacknowledged"}, {"Error"}},
        {{"--bookmarked", "--unacknowledged"}, {}},
        {{"--bookmarked", "--priority", "Info"}, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"show", eventFile, "--columns", "Prio"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CProcessResult shown = Run(args);
        ASSERT_EQ(shown.exitCode, 0) << shown.err;
        std::vector<std::string> priorities;
        for (const std::string& line : Lines(WithoutTimeLine(shown.out))) {
            for (const char* name : {"Info", "Warn", "Error"}) {
                if (line == name || line.rfind(std::string(name) + " ", 0) == 0) {
                    priorities.push_back(name);
                }
            }
        }
        EXPECT_EQ(priorities, c.priorities) << c.options.front();
    }
    // Acknowledged: no Error left open.
    CEventAnnotation acknowledged;
    acknowledged.acknowledged = CAcknowledgement{"bob", 1'700'000'000'000'000};
    Annotate(3, acknowledged);
    const CProcessResult open = Run({"show", eventFile, "--unacknowledged", "--columns", "Prio"});
    EXPECT_EQ(open.out.find("Error"), std::string::npos) << open.out;
}

TEST_F(CliAnnotations, JsonLinesCarryTheMarksWhereTheyAreSet) {
    const CProcessResult before = Run({"export", eventFile, "--jsonl", "-"});
    ASSERT_EQ(before.exitCode, 0) << before.err;
    CEventAnnotation both;
    both.bookmark = true;
    both.acknowledged = CAcknowledgement{"bob", 1'700'000'000'000'000};
    Annotate(3, both);
    const CProcessResult after = Run({"export", eventFile, "--jsonl", "-"});
    const std::vector<std::string> old = Lines(before.out), now = Lines(after.out);
    ASSERT_EQ(now.size(), old.size());
    ASSERT_EQ(now.size(), 3u);
    // Newest first: the Warn, the Error, the Info.
    EXPECT_EQ(now[0], old[0]);
    EXPECT_EQ(now[2], old[2]);
    EXPECT_EQ(now[1], old[1].substr(0, old[1].size() - 1) +
                          ",\"bookmark\":true,\"acknowledged\":{\"by\":\"bob\",\"at\":"
                          "\"2023-11-14T22:13:20Z\"}}");
}

}  // namespace
