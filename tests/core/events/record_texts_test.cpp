// The thirteen texts of a record, from its bytes.
#include <gtest/gtest.h>

#include "core/events/event_record.h"
#include "event_file_builder.h"

namespace {

// A buffer of one record (with its continuation slots) behind a header.
struct CSingleRecord {
    explicit CSingleRecord(const CRecordSpec& fields)
        : buffer(ToVector(CEventFileBuilder().Record(fields).Bytes())), record(buffer) {
        // The header fills bytes 0 to 15, so the record starts at 16. This one read makes it
        // current, and a test can ask for its fields right after construction.
        record.Seek(16);
        record.ReadNext();
    }
    static std::vector<uint8_t> ToVector(const std::string& bytes) {
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }
    // Must stay declared before record: members are initialised in this order, and record is built
    // from buffer.
    CEventBuffer buffer;
    CEventRecord record;
};

TEST(RecordFields, SixteenBitFieldsAreBigEndian) {
    CRecordSpec fields;
    fields.address = 0x2031;
    fields.eventWord = 0xB407;
    fields.ticks = 0x1234;
    CSingleRecord one(fields);
    // Looks at the stored bytes directly, so a byte order swapped in both the writing and the
    // reading would still show.
    const uint8_t* slot = one.buffer.Data() + 16;
    EXPECT_EQ(slot[10], 0x20);
    EXPECT_EQ(slot[11], 0x31);
    EXPECT_EQ(one.record.Address(), 0x2031);
    EXPECT_EQ(one.record.EventWord(), 0xB407);
    // The event word splits into one high hex digit and three low ones: 0xB407 gives priority code
    // 0xB and event code 0x407.
    EXPECT_EQ(one.record.EventCode(), 0x407u);
    EXPECT_EQ(one.record.PriorityCode(), 0xBu);
    EXPECT_EQ(one.record.Ticks(), 0x1234);
    // Digit by digit, 0x2031 reads: 2 for a signal, 0 for module 01 as modules count from one, 3
    // for signal 03 as it stands; the last digit does not appear.
    EXPECT_EQ(one.record.GetAddressText(), "Mod 01, Sig 03");
    EXPECT_EQ(one.record.GetPriorityText(), "Error");
}

TEST(RecordFields, EmptyOnlyWhenAllSixteenBytesAreZero) {
    const std::vector<uint8_t> bytes = [] {
        // Header, an all-zero slot and a nearly zero one. The 1 goes to index 47, the very last
        // byte, so an emptiness check that stops short of it would fail.
        std::string file(16 * 3, '\0');
        file[16 + 16 + 15] = 1;  // slot 2: only the repeat counter set
        return std::vector<uint8_t>(file.begin(), file.end());
    }();
    CEventBuffer buffer(bytes);
    CEventRecord record(buffer);
    record.Seek(16);
    ASSERT_EQ(record.ReadNext(), 16);
    EXPECT_TRUE(record.IsEmpty());
    ASSERT_EQ(record.ReadNext(), 16);
    EXPECT_FALSE(record.IsEmpty());
    EXPECT_EQ(record.GetDateText(), "2000/00/00");
    EXPECT_EQ(record.ReadNext(), 0);
}

struct CTimeCase {
    uint8_t year, month, day, hour, minute, second;
    // A tick is 20 microseconds: 49999 ticks are 999980, shown as 999 and 980. 65535 ticks are
    // 1310700, and the ms part grows to four digits rather than carry into the seconds.
    uint16_t ticks;
    const char *date, *time, *ms, *us;
};

TEST(RecordTexts, DateTimeAndSubSecondParts) {
    const CTimeCase cases[] = {
        {11, 6, 30, 14, 5, 9, 0, "2011/06/30", "14:05:09", "000", "000"},
        {11, 6, 30, 14, 5, 9, 49999, "2011/06/30", "14:05:09", "999", "980"},
        {11, 6, 30, 14, 5, 9, 50, "2011/06/30", "14:05:09", "001", "000"},
        // Ticks a valid record never holds still format.
        {255, 0, 0, 0, 0, 0, 65535, "2255/00/00", "00:00:00", "1310", "700"},
        // Bytes out of their range are shown as stored.
        {0, 123, 7, 200, 99, 60, 1, "2000/123/07", "200:99:60", "000", "020"},
    };
    for (const CTimeCase& c : cases) {
        CRecordSpec fields;
        fields.year = c.year;
        fields.month = c.month;
        fields.day = c.day;
        fields.hour = c.hour;
        fields.minute = c.minute;
        fields.second = c.second;
        fields.ticks = c.ticks;
        CSingleRecord one(fields);
        SCOPED_TRACE(c.date);
        EXPECT_EQ(one.record.GetDateText(), c.date);
        EXPECT_EQ(one.record.GetTimeText(), c.time);
        EXPECT_EQ(one.record.GetMsText(), c.ms);
        EXPECT_EQ(one.record.GetUsText(), c.us);
    }
}

TEST(RecordTexts, AddressOfEveryType) {
    // The first hex digit picks the kind and the second the module less one, so 0x1F00 is Mod 16.
    // Under kind 0 the second digit tells own from other, and 2 is already unknown.
    const std::pair<uint16_t, const char*> cases[] = {
        {0x0000, "Cpu own"},        {0x000F, "Cpu own"},        {0x0100, "Cpu other"},
        {0x0200, "unknown"},        {0x1000, "Mod 01"},         {0x1F00, "Mod 16"},
        {0x2150, "Mod 02, Sig 05"}, {0x2FFF, "Mod 16, Sig 15"}, {0x3000, "Ethernet"},
        {0x3ABC, "Ethernet"},       {0x4000, "System"},         {0x5000, "unknown"},
        {0xF123, "unknown"},
    };
    for (const auto& [address, text] : cases) {
        CRecordSpec fields;
        fields.address = address;
        EXPECT_EQ(CSingleRecord(fields).record.GetAddressText(), text) << std::hex << address;
    }
}

TEST(RecordTexts, PriorityTaskCodeAndRepeat) {
    // Codes 2, 5, 8, 0xB and 0xE have names; the others tested appear as two hex digits, as 3 does
    // in 0x3001. A repeat of 0 reads as a dash.
    const struct {
        uint16_t eventWord;
        uint8_t taskId, repeat;
        const char *prio, *taskIdText, *repeatText;
        unsigned code;
    } cases[] = {
        {0x2407, 0, 0, "Debug", "0x00", "-", 0x407},
        {0x5001, 3, 1, "Info", "0x03", "1", 0x001},
        {0x8FFF, 0xAB, 255, "Warn", "0xAB", "255", 0xFFF},
        {0xB000, 255, 17, "Error", "0xFF", "17", 0x000},
        {0xEC05, 1, 0, "Fatal", "0x01", "-", 0xC05},
        {0x0C05, 1, 0, "0x00", "0x01", "-", 0xC05},
        {0x3001, 1, 0, "0x03", "0x01", "-", 0x001},
        {0xF001, 1, 0, "0x0F", "0x01", "-", 0x001},
    };
    for (const auto& c : cases) {
        CRecordSpec fields;
        fields.eventWord = c.eventWord;
        fields.taskId = c.taskId;
        fields.repeat = c.repeat;
        CSingleRecord one(fields);
        SCOPED_TRACE(c.prio);
        EXPECT_EQ(one.record.GetPriorityText(), c.prio);
        EXPECT_EQ(one.record.GetTaskIdText(), c.taskIdText);
        EXPECT_EQ(one.record.GetRepeatText(), c.repeatText);
        EXPECT_EQ(one.record.EventCode(), c.code);
    }
}

TEST(RecordTexts, CounterIsRightAlignedInFiveCharacters) {
    const std::pair<uint32_t, const char*> cases[] = {
        {1, "    1"}, {12345, "12345"}, {123456, "123456"}};
    for (const auto& [counter, text] : cases) {
        std::string out;
        // The call appends, so out starts empty in each pass. Five is a least width: six digits
        // are kept whole.
        AppendCounterText(out, counter);
        EXPECT_EQ(out, text);
    }
}

struct CInfoCase {
    bool hex;
    std::string bytes;
    std::optional<uint8_t> descriptor;
    std::string text;
    // The bytes rounded up to whole slots of 16: 16 bytes take 1, 17 take 2 and 127 take 8.
    unsigned continuationSlots;
};

TEST(RecordTexts, AdditionalInformation) {
    // Plain text stops at a zero byte, so AB is shown though five bytes are stored; the explicit
    // length keeps the literal itself from ending there. Hex puts a blank before each byte, the
    // first included.
    const CInfoCase cases[] = {
        {false, "ABCDE", {}, "ABCDE", 1},
        {true, std::string("\x01\xA0\xFF", 3), {}, " 01 A0 FF", 1},
        {false, std::string("AB\0DE", 5), {}, "AB", 1},
        {true, "", 0x80, "", 0},
        {false, std::string(16, 'x'), {}, std::string(16, 'x'), 1},
        {false, std::string(17, 'y'), {}, std::string(17, 'y'), 2},
        {true,
         std::string(127, '\x5A'),
         {},
         [] {
             std::string hex;
             for (int i = 0; i < 127; ++i)
                 hex += " 5A";
             return hex;
         }(),
         8},
        // Characters of code page 1252 pass unchanged.
        {false, "\xB5s", {}, "\xB5s", 1},
    };
    for (const CInfoCase& c : cases) {
        CRecordSpec fields;
        fields.infoHex = c.hex;
        fields.info = c.bytes;
        fields.descriptor = c.descriptor;
        CSingleRecord one(fields);
        EXPECT_EQ(one.record.ContinuationSlots(), c.continuationSlots);
        EXPECT_EQ(one.record.GetAddInfoText(), c.text);
        // The position lies behind the entry's continuation slots.
        EXPECT_EQ(one.record.GetPosition(), 32u + 16u * c.continuationSlots);
    }
}

TEST(RecordTexts, AdditionalInformationCutShortByTheEndOfTheFile) {
    CRecordSpec fields;
    fields.descriptor = 0x14;  // 20 characters announced
    // Header, record and 18 of the 20 bytes make 50. Neither the text nor the position may run on
    // to 64, where the second continuation slot would end.
    std::string bytes = CEventFileBuilder().Record(fields).Bytes() + "ABCDEFGHIJKLMNOP" + "QR";
    CEventBuffer buffer(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    CEventRecord record(buffer);
    record.Seek(16);
    record.ReadNext();
    EXPECT_EQ(record.GetAddInfoText(), "ABCDEFGHIJKLMNOPQR");
    EXPECT_EQ(record.GetPosition(), buffer.GetLength());
    // The leftover QR belongs to the entry before and must not be taken for another record.
    EXPECT_EQ(record.ReadNext(), 0);
}

}  // namespace
