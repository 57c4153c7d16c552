// The filter predicate in every mode, and the address filter the combo
// selections give.
#include "core/events/filter.h"

#include <gtest/gtest.h>

#include "core/events/address_selection.h"
#include "core/events/parse_number.h"
#include "event_file_builder.h"

namespace {

// Builds a file with a single record and asks the filter about it, so a test names just the fields
// it cares about. The record starts at byte 16, and ReadNext must load it before the filter can
// look at it. Only a result of exactly 1 counts as visible.
bool Visible(const CFilterState& filter, int address, int eventWord, int taskId = 0) {
    CRecordSpec fields;
    fields.address = static_cast<uint16_t>(address);
    fields.eventWord = static_cast<uint16_t>(eventWord);
    fields.taskId = static_cast<uint8_t>(taskId);
    const std::string bytes = CEventFileBuilder().Record(fields).Bytes();
    CEventBuffer buffer(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    CEventRecord record(buffer);
    record.Seek(16);
    record.ReadNext();
    return IsEventVisible(filter, record) == 1;
}

TEST(Filter, NoFilterHidesDebugOnly) {
    CFilterState filter;
    EXPECT_FALSE(Visible(filter, 0, 0x2001));
    // The top four bits of the event word are the priority code. 0 and 15 are not among the known
    // codes, yet they are shown; only code 2, Debug, is hidden.
    for (int word : {0x0001, 0x5001, 0x8001, 0xB001, 0xE001, 0xF001}) {
        EXPECT_TRUE(Visible(filter, 0, word)) << word;
    }
    // An unknown mode hides even 0x5001, which was visible just above.
    filter.mode = 9;  // no such mode
    EXPECT_FALSE(Visible(filter, 0, 0x5001));
}

TEST(Filter, EventCodeIgnoresThePriorityBits) {
    CFilterState filter;
    filter.mode = kFilterEventCode;
    filter.eventCode = 0x407;
    // Only the low twelve bits are compared: 0x2407, 0xB407 and 0xE407 all give 0x407. The first
    // is a Debug event, which this mode does not hide.
    for (int word : {0x2407, 0xB407, 0xE407}) {
        EXPECT_TRUE(Visible(filter, 0, word));
    }
    EXPECT_FALSE(Visible(filter, 0, 0xB408));
    // The filter's own code is not cut to twelve bits; if it were, 0x1407 would become 0x407 and
    // match 0xB407.
    filter.eventCode = 0x1407;  // above 0xFFF: nothing
    EXPECT_FALSE(Visible(filter, 0, 0xB407));
}

TEST(Filter, PriorityFlags) {
    CFilterState filter;
    filter.mode = kFilterPriority;
    filter.priorityFlags = {0, 0, 0, 0, 0, 0};
    // Shifting by 12 puts the code into the priority bits, so the loop covers all sixteen values;
    // with every flag off none may show.
    for (unsigned code = 0; code < 16; ++code) {
        EXPECT_FALSE(Visible(filter, 0, static_cast<int>(code << 12)));
    }
    filter.priorityFlags[kPrioUnknown] = 1;
    for (unsigned code = 0; code < 16; ++code) {
        // These five codes have flags of their own. The other eleven share kPrioUnknown, so that
        // flag alone shows exactly those.
        const bool known = code == 2 || code == 5 || code == 8 || code == 11 || code == 14;
        EXPECT_EQ(Visible(filter, 0, static_cast<int>(code << 12)), !known) << code;
    }
    // The first flag belongs to code 2: a Debug event shows once it is asked for by priority.
    filter.priorityFlags = {1, 0, 0, 0, 0, 0};
    EXPECT_TRUE(Visible(filter, 0, 0x2000));
}

TEST(Filter, TaskId) {
    CFilterState filter;
    filter.mode = kFilterTaskId;
    filter.taskId = 3;
    EXPECT_TRUE(Visible(filter, 0, 0x2001, 3));  // Debug too
    EXPECT_FALSE(Visible(filter, 0, 0x5001, 4));
}

// The address filter made from the combos, then the records it shows.
struct CAddressCase {
    const char* name;
    int type;
    std::array<int, 3> indexes;  // -1: keep the default selection of the type
    std::vector<uint16_t> shown, hidden;
};

TEST(Filter, AddressSelections) {
    // The first hex digit of an address is its type, the second the Cpu or module, the third the
    // signal. Module 3 has index 2 and gives 0x1200; its filter also takes in the module's
    // signals, 0x2200 to 0x22FF, but not 0x1201. With signal 5 of module 2 and sub-signal 0
    // picked, 0x2153 is still expected to show.
    const CAddressCase cases[] = {
        {"Cpu own", 0, {0, -1, -1}, {0x0000}, {0x000F, 0x0100, 0x1000, 0x2000}},
        {"Cpu other", 0, {1, -1, -1}, {0x0100}, {0x0000, 0x0101}},
        {"any Cpu", 0, {2, -1, -1}, {0x0000, 0x0100, 0x0F3C}, {0x1000}},
        {"module 3", 1, {2, -1, -1}, {0x1200, 0x2200, 0x22FF}, {0x1201, 0x1300, 0x2300}},
        {"any module", 1, {16, -1, -1}, {0x1000, 0x1F00, 0x2345}, {0x0000, 0x3000}},
        {"signals of module 2", 2, {1, 16, 4}, {0x2100, 0x21FF}, {0x2200, 0x1100}},
        {"signal 5 of any module", 2, {16, 5, 4}, {0x2050, 0x2F5F}, {0x2040, 0x1050}},
        {"signal 5 of module 2", 2, {1, 5, 0}, {0x2150, 0x2153}, {0x2160, 0x2250}},
        {"signal 5 of module 2, sub-signal none", 2, {1, 5, 5}, {0x2150}, {0x2250}},
        {"every signal", 2, {16, 16, 4}, {0x2000, 0x2FFF}, {0x1000}},
        {"Ethernet", 3, {-1, -1, -1}, {0x3000}, {0x3001, 0x4000}},
        {"System", 4, {-1, -1, -1}, {0x4000}, {0x4100, 0x3000}},
    };
    for (const CAddressCase& c : cases) {
        SCOPED_TRACE(c.name);
        CAddressSelection selection = DefaultAddressSelection(c.type);
        const CAddressComboSetup setup = AddressComboSetup(c.type);
        for (size_t i = 0; i < 3; ++i) {
            if (c.indexes[i] >= 0) {
                // A combo's selection is its index together with the text at that index, so both
                // are replaced together. The index must lie within the item list of the type, as
                // the access is not checked.
                selection.combos[i] = {c.indexes[i],
                                       setup.items[i][static_cast<size_t>(c.indexes[i])]};
            }
        }
        CFilterState filter;
        // The mode has to be set before ReadAddressFilter, which gives -1 in any mode but the
        // address one.
        filter.mode = kFilterAddress;
        ReadAddressFilter(filter, selection, true);
        for (uint16_t address : c.shown) {
            EXPECT_TRUE(Visible(filter, address, 0x5001)) << std::hex << address;
        }
        for (uint16_t address : c.hidden) {
            EXPECT_FALSE(Visible(filter, address, 0x5001)) << std::hex << address;
        }
    }
}

TEST(Filter, AddressValueAndFlagsOfTheCombos) {
    CFilterState filter;
    filter.mode = kFilterAddress;
    ReadAddressFilter(filter, DefaultAddressSelection(1), true);
    EXPECT_EQ(filter.addressValue, 0x1000);  // "<< all >>" leaves bits 11-8 zero
    // A zero digit can also be a real choice, as in "Cpu own" at 0x0000, so the flags and not the
    // value say that any module matches.
    EXPECT_EQ(filter.addressFlags, kAnyCpuOrModule);
    ReadAddressFilter(filter, DefaultAddressSelection(2), true);
    EXPECT_EQ(filter.addressValue, 0x2000);
    EXPECT_EQ(filter.addressFlags, kAnyCpuOrModule | kAnySignal | kAnySubSignal);
    ReadAddressFilter(filter, DefaultAddressSelection(4), true);
    EXPECT_EQ(filter.addressValue, 0x4000);
    // The same filter held three flags a moment ago; each call must replace them, not add to them.
    EXPECT_EQ(filter.addressFlags, 0);

    // No type chosen: -1, which shows nothing.
    ReadAddressFilter(filter, CAddressSelection{}, true);
    // A record's address has 16 bits without a sign, so it can never equal -1.
    EXPECT_EQ(filter.addressValue, -1);
    EXPECT_FALSE(Visible(filter, 0x0000, 0x5001));
    // Another mode: -1 as well; without a known file the value stays.
    filter.mode = kFilterNone;
    // A value that is neither -1 nor an address of this selection shows whether the call touched
    // it.
    filter.addressValue = 0x1234;
    ReadAddressFilter(filter, DefaultAddressSelection(0), false);
    EXPECT_EQ(filter.addressValue, 0x1234);
    ReadAddressFilter(filter, DefaultAddressSelection(0), true);
    EXPECT_EQ(filter.addressValue, -1);
}

TEST(Filter, ComboSetupPerAddressType) {
    const CAddressComboSetup cpu = AddressComboSetup(0);
    EXPECT_EQ(cpu.items[0], (std::vector<std::string>{"Cpu own", "Cpu other", "<< all >>"}));
    EXPECT_TRUE(cpu.items[1].empty());
    const CAddressComboSetup signal = AddressComboSetup(2);
    EXPECT_EQ(signal.items[0].front(), "Module 1");
    // Sixteen modules and "<< all >>" behind them at index 16. Modules count from 1 and signals
    // from 0, so index 1 is module 2 but signal 1.
    EXPECT_EQ(signal.items[0].size(), 17u);
    EXPECT_EQ(signal.items[1].front(), "Signal 0");
    EXPECT_EQ(signal.items[2], (std::vector<std::string>{"SubSig 0", "SubSig 1", "SubSig 2",
                                                         "SubSig 3", "<< all >>", "none"}));
    // The defaults are the "<< all >>" entries; in the third list that is index 4, with "none"
    // behind it.
    EXPECT_EQ(signal.selected, (std::array<int, 3>{16, 16, 4}));
    const CAddressComboSetup ethernet = AddressComboSetup(3);
    EXPECT_EQ(ethernet.items[0], std::vector<std::string>{"<< no option >>"});
    EXPECT_EQ(ethernet.enabled, (std::array<bool, 3>{false, false, false}));
}

TEST(ParseNumber, DecimalHexAndClamping) {
    // Reading stops at the first character that does not fit: "4D2" gives 4, and "0X4D2" gives 0
    // at the X. Values out of range go to the nearest limit instead of wrapping, so "0x80000000"
    // is the largest int32_t and not a negative number. The smallest is written as a subtraction
    // because 2147483648 does not fit a 32-bit int.
    const std::pair<const char*, int32_t> cases[] = {
        {"1234", 1234},
        {"0x4D2", 0x4D2},
        {"0x4d2", 0x4D2},
        {"4D2", 4},    // no "0x": decimal
        {"0X4D2", 0},  // capital X is not "0x"
        {"  -17", -17},
        {"+5", 5},
        {"", 0},
        {"abc", 0},
        {" 0x10", 16},     // "0x" further in: white space, then the prefix
        {"0x0x1F", 0x1F},  // a second prefix is accepted
        {"0x-5", -5},
        {"0xg", 0},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"99999999999999999999", 2147483647},
        {"-2147483649", -2147483647 - 1},
        {"0xFFFFFFFF", 2147483647},
        {"0x80000000", 2147483647},
        {"-0x80000001", -2147483647 - 1},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(ParseNumber(text), value) << '"' << text << '"';
    }
}

}  // namespace
