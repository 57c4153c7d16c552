// The details of one record: every field with its label, the time stamp to
// the microsecond, the address decoded, the additional information in full
// and as a hex dump, for character and hex information.
#include "core/view/event_details.h"

#include <gtest/gtest.h>

#include "event_file_builder.h"
#include "history_fixture.h"

namespace {

// Builds a small event file in memory, opens it through the history fixture and compares the
// details made for a row with literal texts. One test takes a character record and a hex record
// all the way from bytes to fields and dump; the other hands address words straight to the
// decoder, without a file. Values drops the labels, so that the field values can be compared as
// one list or by index, in the order of kDetailLabels.
std::vector<std::string> Values(const CEventDetails& details) {
    std::vector<std::string> values;
    for (const CDetailField& field : details.fields) {
        values.push_back(field.value);
    }
    return values;
}

TEST(EventDetails, EveryFieldOfACharacterAndAHexRecord) {
    CEventFileBuilder file;
    CRecordSpec chars;
    chars.year = 13;
    chars.month = 9;
    chars.day = 17;
    chars.hour = 17;
    chars.minute = 10;
    chars.second = 45;
    chars.ticks = 44035;  // 880.700 ms
    chars.taskId = 1;
    chars.address = 0x2253;
    chars.eventWord = 0xB407;
    chars.repeat = 3;
    // The length of 5 keeps the leading zero byte, at which a plain C string would end. 51 visible
    // characters and these 5 bytes make the 56 bytes expected below.
    chars.info = std::string("Slot 3: wire break on channel 12, check the cabling") +
                 std::string("\0tail", 5);
    file.Record(chars);
    CRecordSpec hex = chars;
    hex.ticks = 1;
    hex.address = 0x0100;
    hex.eventWord = 0xF001;
    hex.repeat = 0;
    hex.infoHex = true;
    hex.info = std::string("\x00\x41\xFF\x7F\x20", 5) + std::string(14, 'z');
    file.Record(hex);
    file.Empty(1);
    CHistoryFixture fixture;
    ASSERT_TRUE(fixture.Open(file.Bytes()).IsOk());
    const CEventList& rows = fixture.Refresh().rows;
    ASSERT_EQ(rows.RowCount(), 2u);

    // Rows run newest first: row 1 is the record written first, row 0 the one added after it.
    const CEventDetails older = MakeEventDetails(rows, 1);
    ASSERT_EQ(older.fields.size(), std::size(kDetailLabels));
    for (size_t i = 0; i < older.fields.size(); ++i) {
        EXPECT_EQ(older.fields[i].label, kDetailLabels[i]);
    }
    // 0x2253 splits into type 2, module 2 + 1 = 3, signal 5 and sub-signal 3. 0xB407 splits into
    // priority 0xB = 11 and code 0x0407, where 0x0407 >> 10 gives class 1 and the low bits message
    // 7.
    EXPECT_EQ(Values(older),
              (std::vector<std::string>{
                  "1", "2013/09/17 17:10:45.880700", "0x01 IoScan",
                  "Mod 03, Sig 05 (0x2253: signal 5 of module 3, sub-signal 3)",
                  "Error (priority code 11)", "0x0407 (class 1, message 7): Module missing", "3",
                  "characters, 56 bytes"}));
    // The list's text stops at the zero byte; the dump shows every byte.
    EXPECT_EQ(older.addInfo, "Slot 3: wire break on channel 12, check the cabling");
    ASSERT_EQ(older.hexDump.size(), 4u);
    EXPECT_EQ(older.hexDump[0],
              "0000  53 6C 6F 74 20 33 3A 20 77 69 72 65 20 62 72 65  Slot 3: wire bre");
    // The last line holds 56 - 48 = 8 bytes. The 26 blanks are three for each of the 8 missing
    // bytes and two before the text column.
    EXPECT_EQ(older.hexDump[3],
              "0030  69 6E 67 00 74 61 69 6C" + std::string(26, ' ') + "ing.tail");

    const CEventDetails newer = MakeEventDetails(rows, 0);
    // One tick is 20 microseconds, so 1 tick gives .000020 and the 44035 of the older record
    // .880700.
    EXPECT_EQ(Values(newer)[1], "2013/09/17 17:10:45.000020");
    EXPECT_EQ(Values(newer)[3], "Cpu other (0x0100: the other CPU)");
    EXPECT_EQ(Values(newer)[4], "0x0F (priority code 15)");
    EXPECT_EQ(Values(newer)[6], "-");
    EXPECT_EQ(Values(newer)[7], "hex, 19 bytes");
    EXPECT_EQ(newer.addInfo.substr(0, 15), " 00 41 FF 7F 20");
    ASSERT_EQ(newer.hexDump.size(), 2u);
    EXPECT_EQ(newer.hexDump[0],
              "0000  00 41 FF 7F 20 7A 7A 7A 7A 7A 7A 7A 7A 7A 7A 7A  .A.. zzzzzzzzzzz");
    EXPECT_EQ(newer.hexDump[1], "0010  7A 7A 7A" + std::string(41, ' ') + "zzz");
}

// Under the event the cause and the remedy, each only where the catalogue
// gives it.
TEST(EventDetails, CauseAndRemedyFollowTheEventWhereTheCatalogueGivesThem) {
    CHistoryFixture fixture;
    WriteBytes(fixture.dir.File("Class1.ini"),
               "[EventClass1]\r\nmsg7=Module missing\r\ncause7=Not plugged in\r\n"
               "remedy7=Plug it in\r\nmsg8=Module silent\r\nremedy8=Re-seat it\r\n");
    CEventFileBuilder file;
    CRecordSpec record;
    record.address = 0x1200;
    for (const uint16_t word : {uint16_t{0xB407}, uint16_t{0xB408}, uint16_t{0xB409}}) {
        record.eventWord = word;
        file.Record(record);
    }
    file.Empty(1);
    ASSERT_TRUE(fixture.Open(file.Bytes()).IsOk());
    const CEventList& rows = fixture.last.rows;
    ASSERT_EQ(rows.RowCount(), 3u);
    // The fields from "Event" to before "Repeat".
    const auto underEvent = [&rows](size_t row) {
        std::vector<std::string> fields;
        for (const CDetailField& field : MakeEventDetails(rows, row).fields) {
            fields.push_back(field.label + "=" + field.value);
        }
        return std::vector<std::string>(fields.begin() + 5, fields.end() - 2);
    };
    EXPECT_EQ(underEvent(2),
              (std::vector<std::string>{"Event=0x0407 (class 1, message 7): Module missing",
                                        "Cause=Not plugged in", "Remedy=Plug it in"}));
    EXPECT_EQ(underEvent(1),
              (std::vector<std::string>{"Event=0x0408 (class 1, message 8): Module silent",
                                        "Remedy=Re-seat it"}));
    EXPECT_EQ(underEvent(0),
              (std::vector<std::string>{"Event=0x0409 (class 1, message 9): msg not defined"}));
}

// The top hex digit picks the kind of address. Module digits count from zero, so the F of 0x1F00
// is module 16, while signal digits are taken as they are. An unknown type is reported by its
// digit.
TEST(EventDetails, TheAddressWordDecoded) {
    const std::pair<uint16_t, const char*> cases[] = {
        {0x0000, "0x0000: this CPU"},
        {0x0500, "0x0500: CPU, selector 5"},
        {0x1F00, "0x1F00: module 16"},
        {0x2130, "0x2130: signal 3 of module 2, sub-signal 0"},
        {0x3000, "0x3000: Ethernet interface"},
        {0x4000, "0x4000: system"},
        {0x9ABC, "0x9ABC: unknown address type 9"},
    };
    for (const auto& [address, text] : cases) {
        EXPECT_EQ(DecodedAddressText(address), text);
    }
}

}  // namespace
