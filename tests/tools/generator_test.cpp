// The generator keeps the layout it promises: slot count, header, where the
// empty slots are, continuation slots that match their descriptors, and the
// same bytes for the same seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "event_generator.h"
#include "sample_catalog.h"
#include "slot_walk.h"

namespace {

// One row of the table below. The expected parts are literals, not generator output, and must add
// up to options.slots. The name also becomes part of the test's name, so it may hold just letters,
// digits and spaces and has to be unique.
struct CShapeCase {
    const char* name;
    CGeneratorOptions options;
    size_t front, empty, back;  // expected parts
};

// Test listings show the case's name, not its bytes.
void PrintTo(const CShapeCase& shape, std::ostream* out) {
    *out << shape.name;
}

CGeneratorOptions Options(size_t slots) {
    CGeneratorOptions o;
    o.slots = slots;
    return o;
}
CGeneratorOptions Plain(size_t slots, std::optional<size_t> empty) {
    CGeneratorOptions o = Options(slots);
    o.emptySlots = empty;
    return o;
}
CGeneratorOptions Filled(size_t slots, double fraction) {
    CGeneratorOptions o = Options(slots);
    o.fillFraction = fraction;
    return o;
}
CGeneratorOptions Ring(size_t slots, std::optional<size_t> empty, std::optional<size_t> newest) {
    CGeneratorOptions o = Plain(slots, empty);
    o.rollover = true;
    o.newestSlots = newest;
    return o;
}
CGeneratorOptions WithInfo(CGeneratorOptions o, unsigned every) {
    o.infoEvery = every;
    return o;
}
// Sets the count but not the rollover flag: on options that don't come from Ring, the header still
// gets 0 in that byte.
CGeneratorOptions WithHeader(CGeneratorOptions o, uint8_t rollover, uint8_t code,
                             std::array<uint8_t, 4> ip, uint8_t version) {
    o.rolloverCount = rollover;
    o.fileCode = code;
    o.ip = ip;
    o.version = version;
    return o;
}

// Rows without WithInfo keep the default of information on every 8th entry. Sums behind some rows:
// 0.25 of 200 slots is 50 used and 150 empty; a tenth of one slot is 0, raised to 1 empty; 600
// slots less 30 empty are 570 used, of which a third, 190, goes in front and 380 at the back.
const CShapeCase kShapes[] = {
    {"default tenth empty", Options(1000), 900, 100, 0},
    {"fill share", Filled(200, 0.25), 50, 150, 0},
    {"fill all", Filled(40, 1.0), 40, 0, 0},
    {"no empty slot", Plain(300, 0), 300, 0, 0},
    {"all empty", Plain(30, 30), 0, 30, 0},
    {"one slot", Options(1), 0, 1, 0},
    {"header only", Options(0), 0, 0, 0},
    {"ring with gap", Ring(500, 20, 100), 100, 20, 380},
    {"ring default newest", Ring(600, 30, std::nullopt), 190, 30, 380},
    {"ring without empty slot", Ring(64, 0, 10), 10, 0, 54},
    {"ring newest part empty", Ring(50, 5, 0), 0, 5, 45},
    {"ring all newest", Ring(50, 5, 45), 45, 5, 0},
    {"info on every entry", WithInfo(Plain(400, 10), 1), 390, 10, 0},
    {"ring info on every entry", WithInfo(Ring(400, 7, 150), 1), 150, 7, 243},
    {"no info", WithInfo(Ring(300, 3, 100), 0), 100, 3, 197},
    {"header fields", WithHeader(Ring(100, 4, 30), 7, 0x22, {10, 1, 2, 254}, 3), 30, 4, 66},
};

class GeneratorShape : public ::testing::TestWithParam<CShapeCase> {};

TEST_P(GeneratorShape, LaysOutPartsAsPromised) {
    const CShapeCase& c = GetParam();
    const CGeneratorOptions& o = c.options;
    ASSERT_EQ(ValidateGeneratorOptions(o), "");
    CGeneratedLayout layout;
    const std::string bytes = GenerateEventFile(o, &layout);

    // One 16-byte header plus 16 bytes a slot, so 1000 slots make 16016 bytes. A mismatch is
    // fatal, since the lines below index into the bytes directly.
    ASSERT_EQ(bytes.size(), 16 * (o.slots + 1));
    EXPECT_EQ(layout.slots, o.slots);
    EXPECT_EQ(layout.frontSlots, c.front);
    EXPECT_EQ(layout.emptySlots, c.empty);
    EXPECT_EQ(layout.backSlots, c.back);

    // Header: version, rollover, address, file code; the rest zero.
    EXPECT_EQ(uint8_t(bytes[0]), o.version);
    // The default rolloverCount is 1, so a file without rollover must show 0 here although the
    // option is set.
    EXPECT_EQ(uint8_t(bytes[1]), o.rollover ? o.rolloverCount : 0);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(uint8_t(bytes[5 + i]), o.ip[i]);
    }
    EXPECT_EQ(uint8_t(bytes[9]), o.fileCode);
    for (size_t i : {2, 3, 4, 10, 11, 12, 13, 14, 15}) {
        EXPECT_EQ(bytes[i], 0) << "header byte " << i;
    }

    // The walk gets its parts from the table, not from layout, so a layout that is wrong in the
    // same way as the bytes can't hide the error.
    const CWalkResult walk = WalkSlots(bytes, c.front, c.empty, c.back);
    for (const std::string& problem : walk.problems) {
        ADD_FAILURE() << problem;
    }
    EXPECT_EQ(walk.entries.size(), layout.entries);
    size_t withInfo = 0;
    size_t continuation = 0;
    // The walk lists the back part before the front part, the order in which the generator made
    // them. Entry i here is therefore the generator's entry number i + 1, and the information
    // rhythm runs on across the gap instead of starting again in front.
    for (size_t i = 0; i < walk.entries.size(); ++i) {
        const CWalkEntry& e = walk.entries[i];
        continuation += e.Continuation();
        withInfo += e.descriptor != 0;
        // Every M-th entry in time order carries information; only an entry
        // squeezed into the last slot of its part may go without.
        const bool due = o.infoEvery > 0 && (i + 1) % o.infoEvery == 0;
        if (!due) {
            EXPECT_EQ(e.descriptor, 0) << "entry " << i;
        } else if (e.descriptor == 0) {
            // A part ends at slot c.front or at the file's last slot. With 500 slots and 100 in
            // front, only a record in slot 100 or 500 may be due yet bare, as its part has no slot
            // left for continuation.
            const bool lastOfPart = e.slot == c.front || e.slot == o.slots;
            EXPECT_TRUE(lastOfPart) << "entry " << i << " at slot " << e.slot;
        }
        // Strictly less, as the clock moves by at least one tick for each entry. The comparison
        // also crosses from the last back entry to the first front entry, which shows that the
        // back part is the older one.
        if (i > 0) {
            EXPECT_LT(walk.entries[i - 1].SortKey(), e.SortKey()) << "entry " << i;
        }
        EXPECT_TRUE(e.month >= 1 && e.month <= 12 && e.day >= 1 && e.day <= 31 && e.hour < 24 &&
                    e.minute < 60 && e.second < 60 && e.ticks < 50000)
            << "entry " << i;
    }
    EXPECT_EQ(withInfo, layout.entriesWithInfo);
    EXPECT_EQ(continuation, layout.continuationSlots);
    // A used slot is either a record or a continuation slot, so the two counts together must fill
    // the front and back parts with nothing left over.
    EXPECT_EQ(layout.entries + layout.continuationSlots, c.front + c.back);
}

INSTANTIATE_TEST_SUITE_P(Shapes, GeneratorShape, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<CShapeCase>& param) {
                             std::string name = param.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST(Generator, InfoCoversEveryContinuationCountInBothRenderings) {
    // One round of the generator's cycle is 16 informative entries: 1 to 8 slots in each
    // rendering, 72 continuation slots in all. With the 16 bare entries between them come 32
    // record slots, 104 slots in total, so 2000 slots hold about 19 rounds.
    CGeneratorOptions o = WithInfo(Plain(2000, 0), 2);
    const std::string bytes = GenerateEventFile(o);
    const CWalkResult walk = WalkSlots(bytes, 2000, 0, 0);
    ASSERT_TRUE(walk.problems.empty());
    std::set<size_t> charSlots, hexSlots;
    for (const CWalkEntry& e : walk.entries) {
        if (e.descriptor == 0) {
            continue;
        }
        const size_t length = e.descriptor & 0x7F;
        ASSERT_GE(length, 1u);
        (e.Hex() ? hexSlots : charSlots).insert(e.Continuation());
        if (!e.Hex()) {
            // Readable text without an embedded end mark.
            EXPECT_TRUE(std::all_of(e.info.begin(), e.info.end(), [](char ch) {
                return ch >= 0x20 && ch < 0x7F;
            })) << e.info;
        }
    }
    // The descriptor's seven length bits allow 127 bytes, and (127 + 15) / 16 is 8, the largest
    // count there can be.
    const std::set<size_t> all = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(charSlots, all);
    EXPECT_EQ(hexSlots, all);
}

// --odd-every: every kind of odd entry comes, and the file still has the
// layout it promises (each continuation slot where its descriptor says).
TEST(Generator, OddEntriesBringEveryKindInTheirLayout) {
    CGeneratorOptions o = WithInfo(Plain(1200, 0), 5);
    o.oddEvery = 2;
    CGeneratedLayout layout;
    const std::string bytes = GenerateEventFile(o, &layout);
    const CWalkResult walk = WalkSlots(bytes, 1200, 0, 0);
    for (const std::string& problem : walk.problems) {
        ADD_FAILURE() << problem;
    }
    ASSERT_EQ(walk.entries.size(), layout.entries);
    std::set<std::string> times;
    std::set<char> controls;
    std::set<unsigned> priorities, undefinedClasses;
    size_t continuation = 0, hexWithoutBytes = 0, longest = 0, zeros = 0, task255 = 0;
    for (const CWalkEntry& e : walk.entries) {
        continuation += e.Continuation();
        const std::pair<const char*, bool> odd[] = {{"month 13", e.month == 13},
                                                    {"month 0", e.month == 0},
                                                    {"day 0", e.day == 0},
                                                    {"hour 24", e.hour == 24},
                                                    {"minute 60", e.minute == 60},
                                                    {"second 61", e.second == 61},
                                                    {"ticks 50000", e.ticks == 50000},
                                                    {"ticks 65535", e.ticks == 65535}};
        for (const auto& [name, holds] : odd) {
            if (holds) {
                times.insert(name);
            }
        }
        if (!e.Hex()) {
            for (char c : e.info) {
                // The casts matter where char is signed: 0x9B would be negative there and, like
                // any byte from 0x80 up, count as less than 0x20.
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F ||
                    (static_cast<unsigned char>(c) >= 0x80 &&
                     static_cast<unsigned char>(c) < 0xA0)) {
                    controls.insert(c);
                }
            }
            longest = std::max(longest, e.info.size());
            // find_first_not_of returns npos for an empty string too, so the empty check keeps
            // entries without text from counting as all zeros.
            zeros += !e.info.empty() && e.info.find_first_not_of('\0') == std::string::npos;
        }
        priorities.insert(e.eventWord >> 12);
        // Looks for a number whose ten bits are all set, then takes the class from the two bits
        // above. 0x5BFF has priority 5, class 2 and number 0x3FF.
        if ((e.eventWord & 0x3FF) == 0x3FF) {
            undefinedClasses.insert(e.eventWord >> 10 & 3);
        }
        hexWithoutBytes += e.descriptor == 0x80;
        task255 += e.taskId == 255;
    }
    EXPECT_EQ(continuation, layout.continuationSlots);
    EXPECT_EQ(times.size(), 8u);
    for (char c : {'\x1b', '\x07', '\x7f', '\r', '\n', '\t', '\0', '\x9b', '\x81', '\x9d'}) {
        EXPECT_TRUE(controls.count(c)) << "control byte " << int(static_cast<unsigned char>(c));
    }
    for (unsigned unknown : {0u, 1u, 3u, 4u, 6u, 7u, 9u, 10u, 12u, 13u, 15u}) {
        EXPECT_TRUE(priorities.count(unknown)) << "priority " << unknown;
    }
    EXPECT_EQ(undefinedClasses.size(), 4u);
    EXPECT_GE(hexWithoutBytes, 1u);
    EXPECT_EQ(longest, 127u);
    EXPECT_GE(zeros, 1u);
    EXPECT_GE(task255, 1u);
}

TEST(Generator, SameSeedSameBytesOtherSeedOtherBytes) {
    CGeneratorOptions o = Ring(700, 25, 200);
    const std::string first = GenerateEventFile(o);
    // Each call makes its own generator, so no random state carries over from the first run.
    EXPECT_EQ(GenerateEventFile(o), first);
    o.seed = 2;
    const std::string other = GenerateEventFile(o);
    EXPECT_EQ(other.size(), first.size());
    EXPECT_NE(other, first);
}

// The content looks like a station's history: mostly known texts, tasks and
// priorities, with every kind of odd value present.
TEST(Generator, ContentCoversTheFieldsValues) {
    // Large enough for rare draws to turn up: at the default information rhythm eight entries take
    // about 12.5 slots, so 20000 slots hold roughly 12800 entries.
    CGeneratorOptions o = Plain(20000, 0);
    const CWalkResult walk = WalkSlots(GenerateEventFile(o), 20000, 0, 0);
    ASSERT_TRUE(walk.problems.empty());
    std::set<uint16_t> defined;
    for (const CCatalogMessage& m : SampleCatalogMessages()) {
        defined.insert(m.eventCode);
    }
    std::set<unsigned> priorities, addressTypes, modules, cpuNumbers;
    size_t definedCodes = 0, namedTasks = 0, unrepeated = 0, signals = 0;
    for (const CWalkEntry& e : walk.entries) {
        priorities.insert(e.eventWord >> 12);
        definedCodes += defined.count(e.eventWord & 0xFFF);
        namedTasks += e.taskId < Task::kCount;
        unrepeated += e.repeat == 0;
        const unsigned type = e.address >> 12;
        addressTypes.insert(type);
        if (type == 1) {
            modules.insert((e.address >> 8 & 0xF) + 1);
        }
        signals += type == 2;
        if (type == 0) {
            cpuNumbers.insert(e.address >> 8 & 0xF);
        }
    }
    auto share = [&walk](size_t count) {
        return static_cast<double>(count) / static_cast<double>(walk.entries.size());
    };
    EXPECT_EQ(priorities.size(), 16u);
    EXPECT_EQ(addressTypes.size(), 16u);
    EXPECT_EQ(modules.size(), 16u);
    EXPECT_GT(signals, 0u);
    EXPECT_TRUE(cpuNumbers.count(0) && cpuNumbers.count(1) && cpuNumbers.size() > 2);
    // The bounds leave room around the generator's odds: 4 percent of the codes are replaced and
    // about 8 percent of the entries repeat. The paired less-than checks ask for at least one
    // exception of each kind.
    EXPECT_GT(share(definedCodes), 0.9);
    EXPECT_LT(definedCodes, walk.entries.size());
    EXPECT_GT(share(namedTasks), 0.9);
    EXPECT_LT(namedTasks, walk.entries.size());
    EXPECT_GT(share(unrepeated), 0.85);
    EXPECT_LT(unrepeated, walk.entries.size());
}

TEST(Generator, ValidationNamesImpossibleShapes) {
    struct {
        const char* name;
        CGeneratorOptions options;
        bool ok;
    } const cases[] = {
        {"defaults", Options(1000), true},
        {"more empty than slots", Plain(10, 11), false},
        {"share above one", Filled(10, 1.5), false},
        {"negative share", Filled(10, -0.1), false},
        {"newest without rollover",
         [] {
             CGeneratorOptions o = Options(10);
             o.newestSlots = 2;
             return o;
         }(),
         false},
        {"newest beyond used", Ring(100, 10, 91), false},
        {"newest all used", Ring(100, 10, 90), true},
        {"rollover count 0", WithHeader(Ring(100, 10, 5), 0, 0x10, {1, 2, 3, 4}, 2), false},
    };
    for (const auto& c : cases) {
        // Checks only whether a reason came back, not which one, so a bad row should break one
        // rule alone. With 100 slots and 10 empty, 91 newest slots exceed the 90 used, while 90
        // just fit.
        EXPECT_EQ(ValidateGeneratorOptions(c.options).empty(), c.ok) << c.name;
    }
}

}  // namespace
