// The machine-readable lines: every field of a record in JSON Lines, the
// shown columns in TSV and the spreadsheet CSV, and hostile texts (quotes,
// backslashes, separators, control bytes, letters of code page 1252) made
// safe for each format's reader.
#include "core/view/data_lines.h"

#include <gtest/gtest.h>

#include "core/view/data_export.h"
#include "event_file_builder.h"
#include "history_fixture.h"
#include "hostile_texts.h"

namespace {

CColumnFlags OnlyColumns(std::initializer_list<size_t> shown) {
    CColumnFlags flags{};
    for (size_t column : shown) {
        flags[column] = 1;
    }
    return flags;
}

// An event file with one entry, opened with the test catalogue.
class DataLines : public ::testing::Test {
  protected:
    std::string Export(EDataFormat format, const CRecordSpec& fields, const CColumnFlags& columns,
                       const CSlotAnnotations* annotations = nullptr) {
        CEventFileBuilder file;
        file.Record(fields).Empty(1);
        EXPECT_TRUE(fixture.Open(file.Bytes()).IsOk());
        std::string out;
        EXPECT_TRUE(WriteDataExport(
            format, fixture.last.rows, columns,
            [&](std::string_view b) {
                out += b;
                return true;
            },
            nullptr, annotations));
        return out;
    }

    CHistoryFixture fixture;
};

TEST_F(DataLines, JsonLinesHoldEveryFieldUnderItsKey) {
    CRecordSpec fields;  // 2011/06/30 14:05:09
    fields.ticks = 44035;
    fields.taskId = 1;
    fields.address = 0x2251;  // signal 5 of module 3, sub-signal 1
    fields.eventWord = 0xB805;
    fields.repeat = 4;
    fields.info = std::string("open\0tail", 9);
    EXPECT_EQ(Export(EDataFormat::kJsonLines, fields, OnlyColumns({kColCntr})),
              "{\"counter\":1,\"time\":\"2011-06-30T14:05:09.880700\",\"task_id\":1,"
              "\"task\":\"IoScan\",\"address\":{\"kind\":\"signal\",\"module\":3,\"signal\":5,"
              "\"text\":\"Mod 03, Sig 05\"},\"priority\":{\"code\":11,\"name\":\"Error\"},"
              "\"code\":2053,\"text\":\"Wire break\",\"repeat\":4,\"info\":\"open\","
              "\"info_hex\":\"6F70656E007461696C\"}\n");

    CRecordSpec other;
    other.address = 0x1F00;  // module 16
    other.eventWord = 0x0FFF;
    other.taskId = 200;
    other.infoHex = true;
    other.info = "\x01\xFE";
    EXPECT_EQ(Export(EDataFormat::kJsonLines, other, OnlyColumns({})),
              "{\"counter\":1,\"time\":\"2011-06-30T14:05:09.000000\",\"task_id\":200,"
              "\"task\":\"unknown\",\"address\":{\"kind\":\"module\",\"module\":16,"
              "\"text\":\"Mod 16\"},\"priority\":{\"code\":0,\"name\":\"0x00\"},"
              "\"code\":4095,\"text\":\"msg not defined\",\"repeat\":0,\"info\":\" 01 FE\","
              "\"info_hex\":\"01FE\"}\n");
}

// The cause and the remedy follow the text where the catalogue gives them,
// escaped as every text; a code without them keeps its line as it was.
TEST_F(DataLines, JsonLinesCarryCauseAndRemedyOnlyWhereTheCatalogueGivesThem) {
    WriteBytes(fixture.dir.File("Class2.ini"),
               "[EventClass2]\r\nmsg5=Wire break\r\ncause5=Cable \"cut\" \\ or \x1B loose \xFC\r\n"
               "remedy5=Check it\r\nmsg6=Only a cause\r\ncause6=Why\r\nmsg7=Neither\r\n");
    CRecordSpec fields;
    fields.address = 0x2250;
    const auto line = [&](uint16_t eventWord) {
        fields.eventWord = eventWord;
        return Export(EDataFormat::kJsonLines, fields, OnlyColumns({}));
    };
    const std::string prefix =
        "{\"counter\":1,\"time\":\"2011-06-30T14:05:09.000000\",\"task_id\":0,"
        "\"task\":\"Supervisor\",\"address\":{\"kind\":\"signal\",\"module\":3,\"signal\":5,"
        "\"text\":\"Mod 03, Sig 05\"},\"priority\":{\"code\":8,\"name\":\"Warn\"},";
    const std::string suffix = ",\"repeat\":0,\"info\":\"\",\"info_hex\":\"\"}\n";
    EXPECT_EQ(line(0x8805),
              prefix +
                  "\"code\":2053,\"text\":\"Wire break\",\"cause\":\"Cable \\\"cut\\\" "
                  "\\\\ or \\u001B loose \xC3\xBC\",\"remedy\":\"Check it\"" +
                  suffix);
    EXPECT_EQ(line(0x8806),
              prefix + "\"code\":2054,\"text\":\"Only a cause\",\"cause\":\"Why\"" + suffix);
    EXPECT_EQ(line(0x8807), prefix + "\"code\":2055,\"text\":\"Neither\"" + suffix);
}

// With the station's zone a line tells its instant in UTC after the
// station time; a time that is none has no instant and no key. The identity
// key leads the event's own fields.
TEST_F(DataLines, JsonLinesWithTheZoneAndTheIdentity) {
    const CStationZone zone = CStationZone::Parse("+02:00").Value();
    const auto line = [&](const CRecordSpec& fields, const CJsonExtras& extras) {
        CEventFileBuilder file;
        file.Record(fields).Empty(1);
        EXPECT_TRUE(fixture.Open(file.Bytes()).IsOk());
        std::string out;
        AppendDataLine(EDataFormat::kJsonLines, fixture.last.rows.RecordAt(0), 1,
                       fixture.last.rows.Texts(), OnlyColumns({}), out, {true, false},
                       {"10.1.2.3", {}}, extras);
        return out;
    };
    CRecordSpec fields;  // 2011/06/30 14:05:09
    fields.ticks = 25;
    const std::string zoned = line(fields, {&zone, "00ff00ff00ff00ff"});
    EXPECT_EQ(zoned.rfind("{\"station\":\"10.1.2.3\",\"id\":\"00ff00ff00ff00ff\",\"counter\":1,"
                          "\"time\":\"2011-06-30T14:05:09.000500\","
                          "\"time_utc\":\"2011-06-30T12:05:09.000500Z\",\"task_id\":0,",
                          0),
              0u)
        << zoned;
    const std::string plain = line(fields, {});
    EXPECT_EQ(plain.rfind(
                  "{\"station\":\"10.1.2.3\",\"counter\":1,\"time\":\"2011-06-30T14:05:09.000500\","
                  "\"task_id\":0,",
                  0),
              0u)
        << plain;
    fields.month = 2;
    fields.day = 30;  // no such day
    const std::string none = line(fields, {&zone, {}});
    EXPECT_NE(none.find("\"time\":null,\"time_text\":\"2011/02/30 14:05:09.000500\",\"task_id\""),
              std::string::npos)
        << none;

    // The export's blocks write the same key.
    fields.day = 28;
    CEventFileBuilder file;
    file.Record(fields).Empty(1);
    ASSERT_TRUE(fixture.Open(file.Bytes()).IsOk());
    std::string out;
    ASSERT_TRUE(WriteDataExport(
        EDataFormat::kJsonLines, fixture.last.rows, OnlyColumns({}),
        [&](std::string_view b) {
            out += b;
            return true;
        },
        &zone));
    EXPECT_NE(out.find("\"time_utc\":\"2011-02-28T12:05:09.000500Z\""), std::string::npos) << out;
}

TEST_F(DataLines, TsvAndSheetHoldTheShownColumnsWithAHeader) {
    CRecordSpec fields;
    fields.address = 0x2250;
    fields.eventWord = 0x8805;
    const CColumnFlags columns = OnlyColumns({kColCntr, kColUs, kColAdr, kColText, kColRep});
    EXPECT_EQ(Export(EDataFormat::kTsv, fields, columns),
              "Cntr\t\xC2\xB5s\tAdr\tText\tRep\n"
              "1\t000\tMod 03, Sig 05\tWire break\t-\n");
    EXPECT_EQ(Export(EDataFormat::kSheet, fields, columns),
              "\xEF\xBB\xBF"
              "Cntr,\xC2\xB5s,Adr,Text,Rep\r\n"
              "1,000,\"Mod 03, Sig 05\",Wire break,-\r\n");
}

// A line of one empty field is "" in both: a blank line is no row at all to
// Python's csv module (its DictReader skips it).
TEST_F(DataLines, ALineOfOneEmptyFieldIsQuoted) {
    CRecordSpec fields;  // no additional information
    EXPECT_EQ(Export(EDataFormat::kTsv, fields, OnlyColumns({kColAddInfo})), "AddInfo\n\"\"\n");
    EXPECT_EQ(Export(EDataFormat::kSheet, fields, OnlyColumns({kColAddInfo})),
              "\xEF\xBB\xBF"
              "AddInfo\r\n\"\"\r\n");
    fields.info = "x";
    EXPECT_EQ(Export(EDataFormat::kTsv, fields, OnlyColumns({kColAddInfo})), "AddInfo\nx\n");
    EXPECT_EQ(Export(EDataFormat::kTsv, CRecordSpec{}, OnlyColumns({kColRep, kColAddInfo})),
              "Rep\tAddInfo\n-\t\n");
}

// "time" is ISO 8601 only where the fields are a calendar time; otherwise
// null, with the list's Date, Time, ms and µs texts beside it.
TEST_F(DataLines, JsonTimeIsAValidTimeOrNullWithTheListsTexts) {
    const struct {
        const char* name;
        uint8_t year, month, day, hour, minute, second;
        uint16_t ticks;
        const char* time;
    } cases[] = {
        {"last tick of a second", 11, 6, 30, 23, 59, 59, 49999, "\"2011-06-30T23:59:59.999980\""},
        {"leap day", 12, 2, 29, 0, 0, 0, 0, "\"2012-02-29T00:00:00.000000\""},
        {"ticks past the second", 11, 6, 30, 14, 5, 9, 50000,
         "null,\"time_text\":\"2011/06/30 14:05:09.1000000\""},
        {"most ticks", 11, 6, 30, 14, 5, 9, 65535,
         "null,\"time_text\":\"2011/06/30 14:05:09.1310700\""},
        {"month 13", 11, 13, 30, 14, 5, 9, 0, "null,\"time_text\":\"2011/13/30 14:05:09.000000\""},
        {"month 0", 11, 0, 30, 14, 5, 9, 0, "null,\"time_text\":\"2011/00/30 14:05:09.000000\""},
        {"day 0", 11, 6, 0, 14, 5, 9, 0, "null,\"time_text\":\"2011/06/00 14:05:09.000000\""},
        {"June 31", 11, 6, 31, 14, 5, 9, 0, "null,\"time_text\":\"2011/06/31 14:05:09.000000\""},
        {"no leap day", 11, 2, 29, 14, 5, 9, 0,
         "null,\"time_text\":\"2011/02/29 14:05:09.000000\""},
        {"hour 24", 11, 6, 30, 24, 0, 0, 0, "null,\"time_text\":\"2011/06/30 24:00:00.000000\""},
        {"minute 60", 11, 6, 30, 14, 60, 0, 0, "null,\"time_text\":\"2011/06/30 14:60:00.000000\""},
        {"second 60", 11, 6, 30, 14, 5, 60, 0, "null,\"time_text\":\"2011/06/30 14:05:60.000000\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordSpec fields;
        fields.year = c.year;
        fields.month = c.month;
        fields.day = c.day;
        fields.hour = c.hour;
        fields.minute = c.minute;
        fields.second = c.second;
        fields.ticks = c.ticks;
        const std::string line = Export(EDataFormat::kJsonLines, fields, OnlyColumns({}));
        EXPECT_EQ(line.substr(0, line.find(",\"task_id\"")),
                  std::string("{\"counter\":1,\"time\":") + c.time);
    }
}

// One hostile text per format: what a reader of the format gets back is the
// text, never a broken line, a shifted field or a formula.
TEST(DataFields, HostileTextsAreEscapedForEachFormat) {
    const std::string hostile =
        std::string("=\"a\"\\b;c,d\te\r\nf\x01\x1F\x7F\x80\x81\xE9\xFF", 22);
    const struct {
        const char* name;
        void (*append)(std::string&, std::string_view);
        std::string expected;
    } cases[] = {
        {"json", AppendJsonString,
         "\"=\\\"a\\\"\\\\b;c,"
         "d\\te\\r\\nf\\u0001\\u001F\\u007F\xE2\x82\xAC\\u0081\xC3\xA9\xC3\xBF\""},
        {"tsv", AppendTsvField,
         "=\"a\"\\\\b;c,d\\te\\r\\nf\\x01\\x1F\\x7F\xE2\x82\xAC\\x81\xC3\xA9\xC3\xBF"},
        {"sheet", AppendSheetField,
         "\"'=\"\"a\"\"\\b;c,d\te\r\nf\x01\x1F\x7F\xE2\x82\xAC\xC2\x81\xC3\xA9\xC3\xBF\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out;
        c.append(out, hostile);
        EXPECT_EQ(out, c.expected);
    }
}

// Only a quote that begins a field is escaped: it would begin a quoted field
// for a quote-aware reader; elsewhere quotes are plain characters to it.
TEST(DataFields, TsvEscapesAQuoteThatBeginsAField) {
    const struct {
        const char* text;
        const char* field;
    } cases[] = {
        {"\"quoted\" start", "\\x22quoted\" start"},
        {"\"", "\\x22"},
        {"\"\"", "\\x22\""},
        {"say \"hi\"", "say \"hi\""},
        {"\\x22", "\\\\x22"},
    };
    for (const auto& c : cases) {
        std::string out;
        AppendTsvField(out, c.text);
        EXPECT_EQ(out, c.field) << c.text;
    }
}

TEST(DataFields, EveryFormulaStartIsDisarmedAndNothingElse) {
    const struct {
        const char* text;
        const char* cell;
    } cases[] = {
        {"=1+1", "'=1+1"},
        {"+1", "'+1"},
        {"-", "-"},
        {"-1", "'-1"},
        {"--", "'--"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tx", "'\tx"},
        {"\rx", "\"'\rx\""},
        {"a=b", "a=b"},
        {" =x", " =x"},
        {"", ""},
        {"x,y", "\"x,y\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
    };
    for (const auto& c : cases) {
        std::string out;
        AppendSheetField(out, c.text);
        EXPECT_EQ(out, c.cell) << c.text;
    }
}

// Every byte of the code page stands for its character in the JSON text: the
// printable ones as UTF-8, the control ones as \u escapes (the five bytes the
// code page leaves undefined are the C1 controls of the same number).
TEST(DataFields, JsonOfEveryByte) {
    for (unsigned byte = 0; byte < 256; ++byte) {
        std::string out;
        AppendJsonString(out, std::string(1, static_cast<char>(byte)));
        const std::string inner = out.substr(1, out.size() - 2);
        SCOPED_TRACE(byte);
        ASSERT_EQ(out.front(), '"');
        ASSERT_EQ(out.back(), '"');
        const bool control = byte < 0x20 || byte == 0x7F || byte == 0x81 || byte == 0x8D ||
                             byte == 0x8F || byte == 0x90 || byte == 0x9D;
        if (control) {
            EXPECT_EQ(inner[0], '\\');
        } else if (byte == '"' || byte == '\\') {
            EXPECT_EQ(inner, std::string("\\") + static_cast<char>(byte));
        } else if (byte < 0x80) {
            EXPECT_EQ(inner, std::string(1, static_cast<char>(byte)));
        } else {
            // A UTF-8 sequence of two or three bytes, never a raw byte of the code page.
            EXPECT_GE(inner.size(), 2u);
            EXPECT_EQ(static_cast<unsigned char>(inner[0]) & 0xC0u, 0xC0u);
        }
    }
}

// A user's bookmark, note and acknowledgement close the event's JSON line,
// each only where set: a line without them is the line as before, and a
// note typed with quotes, control characters or broken UTF-8 stays JSON.
TEST_F(DataLines, AnnotationsCloseAJsonLineOnlyWhereTheyAreSet) {
    CRecordSpec fields;
    fields.eventWord = 0xB805;
    const std::string plain = Export(EDataFormat::kJsonLines, fields, DefaultColumnFlags());
    ASSERT_EQ(plain.substr(plain.size() - 3), "\"}\n");
    const std::string stem = plain.substr(0, plain.size() - 2);
    CAcknowledgement acknowledged{"o'brien \"b\"", 1'700'000'000'123'456};
    struct Case {
        const char* name;
        CEventAnnotation annotation;
        std::string tail;
    } cases[] = {
        {"nothing", {}, ""},
        {"bookmark", {true, "", "", 0, std::nullopt}, ",\"bookmark\":true"},
        {"note",
         {false, "K7 \"relay\"\n\ttab \\ \xC3\xA4 \xFF\x7F", "alice", 5, std::nullopt},
         ",\"note\":\"K7 \\\"relay\\\"\\n\\ttab \\\\ \xC3\xA4 \\ufffd\\u007F\""},
        {"all three",
         {true, "seen", "", 0, acknowledged},
         ",\"bookmark\":true,\"note\":\"seen\",\"acknowledged\":{\"by\":\"o'brien "
         "\\\"b\\\"\",\"at\":\"2023-11-14T22:13:20Z\"}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSlotAnnotations annotations;
        annotations.Set(1, c.annotation);
        EXPECT_EQ(Export(EDataFormat::kJsonLines, fields, DefaultColumnFlags(), &annotations),
                  stem + c.tail + "}\n");
    }
    // The other formats have no field for them.
    CSlotAnnotations marked;
    marked.Set(1, cases[3].annotation);
    EXPECT_EQ(Export(EDataFormat::kTsv, fields, DefaultColumnFlags(), &marked),
              Export(EDataFormat::kTsv, fields, DefaultColumnFlags()));
}

// The exports write the lines of many rows with what the catalogue's texts
// need found once per snapshot: the bytes are those of each row's line made
// on its own, for hostile texts too.
using DataExports = CHostileTexts;
TEST_F(DataExports, ManyRowsAreTheLinesOfEachRow) {
    const CEventList& rows = fixture.last.rows;
    ASSERT_GT(rows.RowCount(), 500u);
    CColumnFlags all;
    all.fill(1);
    for (const EDataFormat format : {EDataFormat::kTsv, EDataFormat::kSheet}) {
        for (const CColumnFlags& columns : {all, DefaultColumnFlags()}) {
            SCOPED_TRACE(format == EDataFormat::kTsv ? "tsv" : "sheet");
            std::string exported;
            ASSERT_TRUE(WriteDataExport(format, rows, columns, [&](std::string_view bytes) {
                exported += bytes;
                return true;
            }));
            std::string expected;
            AppendDataHeader(format, columns, expected);
            for (size_t row = 0; row < rows.RowCount(); ++row) {
                AppendDataLine(format, rows.RecordAt(row), rows.Row(row).counter, rows.Texts(),
                               columns, expected);
            }
            EXPECT_TRUE(exported == expected);
        }
    }
}

}  // namespace
