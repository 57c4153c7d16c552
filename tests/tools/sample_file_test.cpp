// The committed sample event file is the one the scenario makes, and it has
// the shape the README promises: a wrapped ring with a gap, every priority,
// repeated events and additional information of both renderings.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "sample_catalog.h"
#include "sample_scenario.h"
#include "slot_walk.h"

namespace {

// Binary mode keeps line-end bytes unchanged on every platform. A file that cannot be opened
// yields an empty string, which then fails the comparison in the test.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class SampleFile : public ::testing::Test {
  protected:
    // Runs before each test, so every test gets freshly built bytes. The build has to come first
    // because it fills m_shape, which tells the walk where the parts lie. Walk problems are
    // reported as non-fatal failures and the test body still runs.
    void SetUp() override {
        m_bytes = BuildSampleEventFile(&m_shape);
        m_walk = WalkSlots(m_bytes, m_shape.newestSlots, m_shape.emptySlots, m_shape.oldestSlots);
        for (const std::string& problem : m_walk.problems) {
            ADD_FAILURE() << problem;
        }
    }
    std::string m_bytes;
    CSampleShape m_shape;
    CWalkResult m_walk;
};

TEST_F(SampleFile, CommittedBytesMatchTheScenario) {
    // Comparing with == inside EXPECT_TRUE keeps a mismatch to one short message instead of a dump
    // of two binary files.
    const std::string committed = ReadFile(std::string(QUELLON_DATA_DIR) + "/sample/Sample_AR.bin");
    // Rewrite with: quellon-make-sample data/sample/Sample_AR.bin
    EXPECT_TRUE(committed == m_bytes) << "data/sample/Sample_AR.bin is out of date";
}

TEST_F(SampleFile, IsAWrappedRingWithAGap) {
    ASSERT_EQ(m_bytes.size(), 16 * (m_shape.slots + 1));
    // The length is given explicitly because the literal contains zero bytes; without it the
    // string would end after the first two.
    EXPECT_EQ(m_bytes.substr(0, 10), std::string("\x02\x01\0\0\0\xC0\xA8\x00\x0A\x10", 10));
    EXPECT_GE(m_shape.slots, 60u);
    EXPECT_LE(m_shape.slots, 150u);
    EXPECT_GT(m_shape.newestSlots, 0u);
    EXPECT_GT(m_shape.emptySlots, 1u);
    EXPECT_EQ(m_walk.entries.size(), m_shape.newestEntries + m_shape.oldestEntries);
    for (size_t i = 1; i < m_walk.entries.size(); ++i) {
        EXPECT_LT(m_walk.entries[i - 1].SortKey(), m_walk.entries[i].SortKey()) << i;
    }
}

TEST_F(SampleFile, ShowsEveryKindOfField) {
    std::set<unsigned> priorities, continuation;
    size_t repeated = 0, chars = 0, hex = 0, emptyHex = 0, undefined = 0, unnamedTasks = 0;
    std::set<uint16_t> defined;
    for (const CCatalogMessage& m : SampleCatalogMessages()) {
        defined.insert(m.eventCode);
    }
    for (const CWalkEntry& e : m_walk.entries) {
        priorities.insert(e.eventWord >> 12);
        repeated += e.repeat > 0;
        chars += e.descriptor != 0 && !e.Hex();
        // A set hex flag with length zero is counted separately as emptyHex, so this count covers
        // only entries that really carry hex bytes.
        hex += e.Hex() && (e.descriptor & 0x7F) > 0;
        emptyHex += e.descriptor == 0x80;
        continuation.insert(static_cast<unsigned>(e.Continuation()));
        undefined += defined.count(e.eventWord & 0xFFF) == 0;
        unnamedTasks += e.taskId >= Task::kCount;
    }
    for (unsigned level : {Prio::kDebug, Prio::kInfo, Prio::kWarn, Prio::kError, Prio::kFatal}) {
        EXPECT_TRUE(priorities.count(level)) << level;
    }
    // The five named levels are already required above, so a sixth distinct value must be a code
    // without a name.
    EXPECT_GT(priorities.size(), 5u) << "no unknown priority code";
    EXPECT_GE(repeated, 2u);
    EXPECT_GE(chars, 5u);
    EXPECT_GE(hex, 3u);
    EXPECT_EQ(emptyHex, 1u);
    // Eight continuation slots need at least 113 bytes: (113 + 15) / 16 is 8, while 112 bytes
    // still fit in 7.
    EXPECT_TRUE(continuation.count(1) && continuation.count(2) && continuation.count(8));
    EXPECT_GE(undefined, 1u);
    // The upper limit keeps most of the sample readable through the catalogue, while the lower one
    // demands at least one code it lacks.
    EXPECT_LE(undefined, 4u);
    EXPECT_GE(unnamedTasks, 1u);
}

// The next visit (quellon-make-sample --later): the same ring, the seven new
// entries in the erased slots and over the oldest entries, which give way
// whole, one slot still erased ahead of the newest, and every other entry
// where and as it was.
TEST_F(SampleFile, TheNextVisitContinuesTheRing) {
    CSampleShape later;
    const std::string bytes = BuildLaterSampleEventFile(&later);
    const CWalkResult walk =
        WalkSlots(bytes, later.newestSlots, later.emptySlots, later.oldestSlots);
    for (const std::string& problem : walk.problems) {
        ADD_FAILURE() << problem;
    }
    EXPECT_EQ(later.slots, m_shape.slots);
    EXPECT_EQ(bytes.substr(0, 16), m_bytes.substr(0, 16));
    EXPECT_GE(later.emptySlots, 1u);
    ASSERT_EQ(later.newestEntries, m_shape.newestEntries + 7);
    ASSERT_EQ(later.oldestEntries, m_shape.oldestEntries - 2);
    ASSERT_EQ(walk.entries.size(), m_walk.entries.size() + 5);
    for (size_t i = 0; i + 2 < m_walk.entries.size(); ++i) {
        EXPECT_EQ(walk.entries[i].SortKey(), m_walk.entries[i + 2].SortKey()) << i;
        EXPECT_EQ(walk.entries[i].info, m_walk.entries[i + 2].info) << i;
    }
    // The unchanged slots: the newest part, and the oldest entries that stay.
    EXPECT_EQ(bytes.substr(16, 16 * m_shape.newestSlots),
              m_bytes.substr(16, 16 * m_shape.newestSlots));
    EXPECT_EQ(bytes.substr(bytes.size() - 16 * later.oldestSlots),
              m_bytes.substr(m_bytes.size() - 16 * later.oldestSlots));
    for (size_t i = m_walk.entries.size() - 2; i < walk.entries.size(); ++i) {
        EXPECT_LT(walk.entries[i - 1].SortKey(), walk.entries[i].SortKey()) << i;
    }
}

}  // namespace
