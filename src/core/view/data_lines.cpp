#include "core/view/data_lines.h"

#include <array>
#include <cassert>
#include <cstring>

#include "core/events/address_kind.h"
#include "core/events/column_text_put.h"
#include "core/events/priority.h"
#include "core/events/row_fields.h"
#include "core/events/station_time.h"
#include "core/text/cp1252.h"
#include "core/text/decimal_digits.h"
#include "core/text/hex_digits.h"
#include "core/text/plain_ascii.h"
#include "core/text/visible_text.h"

namespace {

// The UTF-8 bytes of each code page 1252 byte, made once.
struct CUtf8Table {
    // Three bytes are enough: every code point of the code page lies below 0x10000. Byte 0x80, for
    // example, is U+20AC and becomes E2 82 AC.
    std::array<std::array<char, 3>, 256> bytes{};
    std::array<uint8_t, 256> length{};
    CUtf8Table() {
        for (unsigned b = 0; b < 256; ++b) {
            const std::string utf8 = Cp1252ToUtf8(std::string(1, static_cast<char>(b)));
            length[b] = static_cast<uint8_t>(utf8.size());
            std::memcpy(bytes[b].data(), utf8.data(), utf8.size());
        }
    }
};
const CUtf8Table& Utf8Table() {
    // A local static is initialised once even when several threads arrive together, so no lock is
    // needed here.
    static const CUtf8Table table;
    return table;
}

void AppendHexPair(std::string& out, unsigned char byte) {
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0xF];
}

// The form of each code page 1252 byte in a field of TSV or of the sheet,
// made once: its UTF-8 bytes, or its escape where special() holds. A field
// that needs a change writes every byte through it, four bytes at a time
// and the pointer moved by the form's length.
struct CFieldForms {
    std::array<std::array<char, 4>, 256> bytes{};
    std::array<uint8_t, 256> length{};

    template <typename Special, typename Escape>
    CFieldForms(Special special, Escape escape) {
        const CUtf8Table& utf8 = Utf8Table();
        for (unsigned b = 0; b < 256; ++b) {
            const auto byte = static_cast<unsigned char>(b);
            char* const form = bytes[b].data();
            if (special(byte)) {
                length[b] = static_cast<uint8_t>(escape(form, byte) - form);
            } else {
                length[b] = utf8.length[b];
                std::memcpy(form, utf8.bytes[b].data(), utf8.length[b]);
            }
        }
    }

    char* Put(char* p, std::string_view text) const {
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            std::memcpy(p, bytes[byte].data(), 4);
            p += length[byte];
        }
        return p;
    }
};

// The most bytes a field's form takes: four per byte (an escape), what
// comes before and after it (a TSV quote escaped, the sheet's quotes and
// apostrophe), and the room the last byte's four-byte copy reaches into.
constexpr size_t FieldRoom(size_t textBytes) {
    return 4 * textBytes + 8;
}

// The bytes TSV escapes: the separator, the line breaks, the escape itself
// and every other control character (a TSV file is read on terminals too).
inline bool IsTsvSpecial(unsigned char byte) {
    return byte == '\\' || IsControlByte(byte);
}

const CFieldForms& TsvForms() {
    static const CFieldForms forms(IsTsvSpecial, [](char* p, unsigned char byte) {
        const char* const named = byte == '\t'   ? "\\t"
                                  : byte == '\n' ? "\\n"
                                  : byte == '\r' ? "\\r"
                                  : byte == '\\' ? "\\\\"
                                                 : nullptr;
        return named != nullptr ? nsColumnText::PutChars(p, named) : PutHexEscape(p, byte);
    });
    return forms;
}

// Inside the sheet's cells a quote is doubled; nothing else is escaped.
const CFieldForms& SheetForms() {
    static const CFieldForms forms([](unsigned char byte) { return byte == '"'; },
                                   [](char* p, unsigned char) {
                                       *p++ = '"';
                                       *p++ = '"';
                                       return p;
                                   });
    return forms;
}

// A field that begins with a quote would begin a quoted field for a
// quote-aware reader (Python's csv, sqlite3's .import), which then runs on
// over tabs and lines to the next quote: that quote is escaped.
inline bool BeginsWithQuote(std::string_view text) {
    return !text.empty() && text[0] == '"';
}

bool NeedsSheetQuotes(std::string_view text) {
    return text.find_first_of(",\"\r\n") != std::string_view::npos;
}

// A cell of "-" alone (the Rep column of an event never repeated) is no
// formula to any spreadsheet: it keeps its text.
bool LooksLikeFormula(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    switch (text[0]) {
        case '=':
        case '+':
        case '@':
        case '\t':
        case '\r':
            return true;
        case '-':
            return text != "-";
        default:
            return false;
    }
}

// The field of a code page 1252 text at p; room: FieldRoom.
char* PutTsvField(char* p, std::string_view text) {
    if (BeginsWithQuote(text)) {
        p = nsColumnText::PutChars(p, "\\x22");
        text.remove_prefix(1);
    }
    return TsvForms().Put(p, text);
}

char* PutSheetField(char* p, std::string_view text) {
    const bool quoted = NeedsSheetQuotes(text);
    if (quoted) {
        *p++ = '"';
    }
    if (LooksLikeFormula(text)) {
        *p++ = '\'';
    }
    p = SheetForms().Put(p, text);
    if (quoted) {
        *p++ = '"';
    }
    return p;
}

// Whether a raw text may need a change to be a field: it holds more than
// printable ASCII or a byte the format escapes. A text that needs none is
// its own field, so a text this holds for by mistake (a control character
// the sheet keeps) only costs time.
bool TsvNeedsChange(std::string_view raw) {
    return BeginsWithQuote(raw) || PlainAsciiPrefix(raw, '\\') < raw.size();
}

bool SheetNeedsChange(std::string_view raw) {
    return LooksLikeFormula(raw) || PlainAsciiPrefix(raw, ',', '"') < raw.size();
}

// The columns whose raw texts may need a change in a format. The texts
// from outside (task names, event texts, additional information) may hold
// anything; the others are made from digits, "0x", "/", ":", "-" alone and
// the fixed words of addresses and priorities, printable ASCII that TSV
// never escapes, and of which only the address ("Mod 03, Sig 07") holds a
// byte the sheet quotes.
constexpr CColumnFlags MayNeedChange(bool sheet) {
    CColumnFlags columns{};
    columns[kColName] = columns[kColText] = columns[kColAddInfo] = 1;
    columns[kColAdr] = sheet ? 1 : 0;
    return columns;
}

// The list's text of a column, in code page 1252, written raw at p; the
// counter without the list's padding. Room: as PutColumnText's.
char* PutRawColumnText(char* p, size_t column, const CEventRecord& record, uint32_t counter,
                       const CEventTextSnapshot& texts) {
    if (column == kColCntr) {
        return PutDecimal(p, counter);
    }
    return PutColumnText(p, static_cast<EColumn>(column), record, counter, texts);
}

// A format of separated fields: its separator and line end, the columns
// whose texts it checks, and how it tells and writes a field.
struct CSeparatedFormat {
    char separator;
    std::string_view lineEnd;
    CColumnFlags checked;
    bool (*needsChange)(std::string_view raw);
    char* (*putField)(char* p, std::string_view text);
};
constexpr CSeparatedFormat kTsvFormat{'\t', "\n", MayNeedChange(false), TsvNeedsChange,
                                      PutTsvField};
constexpr CSeparatedFormat kSheetFormat{',', "\r\n", MayNeedChange(true), SheetNeedsChange,
                                        PutSheetField};

template <const CSeparatedFormat& kFormat>
CCatalogueChanges ChangesOf(const CEventTextSnapshot& texts) {
    CCatalogueChanges changes;
    changes.tasks.resize(256);
    changes.events.resize(kEventTextCodeCount);
    for (unsigned task = 0; task < changes.tasks.size(); ++task) {
        changes.tasks[task] = kFormat.needsChange(texts.GetTaskName(static_cast<uint8_t>(task)));
    }
    for (unsigned code = 0; code < kEventTextCodeCount; ++code) {
        changes.events[code] = kFormat.needsChange(texts.GetEventText(code));
    }
    return changes;
}

// A line of separated fields: the lead fields, then each shown column's
// text, written raw and rewritten as a field (quoted, escaped, made UTF-8)
// only where needsChange finds a byte that asks for it.
template <const CSeparatedFormat& kFormat>
void PutSeparatedLine(COutputBlock& out, const CEventRecord& record, uint32_t counter,
                      const CEventTextSnapshot& texts, const CColumnFlags& columns,
                      const CLeadFields& lead, const CLeadValues& values,
                      const CCatalogueChanges* changes = nullptr) {
    constexpr char separator = kFormat.separator;
    constexpr std::string_view lineEnd = kFormat.lineEnd;
    constexpr auto putField = kFormat.putField;
    // The texts of the catalogue and the lead values are the only ones of
    // no fixed bound.
    const size_t room = FieldRoom(kFormattedRowRoom) + FieldRoom(values.station.size()) +
                        FieldRoom(values.change.size()) +
                        FieldRoom(texts.GetTaskName(record.TaskId()).size()) +
                        FieldRoom(texts.GetEventText(record.EventCode()).size()) +
                        kColumnCount * FieldRoom(0) + lineEnd.size();
    char* const lineStart = out.Room(room);
    char* p = lineStart;
    const bool hasLead = lead.station || lead.change;
    if (lead.station) {
        p = putField(p, values.station);
        *p++ = separator;
    }
    if (lead.change) {
        p = putField(p, values.change);
        *p++ = separator;
    }
    bool firstField = true;
    for (size_t column = 0; column < kColumnCount; ++column) {
        if (columns[column] != 1) {
            continue;
        }
        if (!firstField) {
            *p++ = separator;
        }
        firstField = false;
        char* const start = p;
        p = PutRawColumnText(p, column, record, counter, texts);
        const std::string_view written(start, static_cast<size_t>(p - start));
        const bool change = changes != nullptr && column == kColName
                                ? changes->tasks[record.TaskId()] != 0
                            : changes != nullptr && column == kColText
                                ? changes->events[record.EventCode()] != 0
                                : kFormat.checked[column] == 1 && kFormat.needsChange(written);
        if (change) {
            thread_local std::string raw;
            raw.assign(written);
            p = putField(start, raw);
        }
    }
    // Lead fields and no column: no separator after the last field.
    if (hasLead && firstField && p > lineStart) {
        --p;
    }
    // A line of one empty field would be a blank line, which the csv
    // readers take for no row at all: the field is written quoted, as
    // Python's csv module writes it.
    if (p == lineStart && !firstField && !hasLead) {
        *p++ = '"';
        *p++ = '"';
    }
    out.Commit(nsColumnText::PutChars(p, lineEnd));
}

// The line of TSV or of the sheet.
void PutSeparatedLine(EDataFormat format, COutputBlock& out, const CEventRecord& record,
                      uint32_t counter, const CEventTextSnapshot& texts,
                      const CColumnFlags& columns, const CLeadFields& lead,
                      const CLeadValues& values, const CCatalogueChanges* changes) {
    if (format == EDataFormat::kSheet) {
        PutSeparatedLine<kSheetFormat>(out, record, counter, texts, columns, lead, values, changes);
    } else {
        PutSeparatedLine<kTsvFormat>(out, record, counter, texts, columns, lead, values, changes);
    }
}

// A field appended to a string.
template <typename PutField>
void AppendField(std::string& out, std::string_view text, PutField putField) {
    const size_t start = out.size();
    out.resize(start + FieldRoom(text.size()));
    char* const end = putField(out.data() + start, text);
    out.resize(static_cast<size_t>(end - out.data()));
}

// The JSON string form of each code page 1252 byte, made once: its UTF-8
// bytes, or its escape. A line writes every byte of its texts through it,
// eight bytes at a time and the pointer moved by the form's length.
struct CJsonByteTable {
    std::array<std::array<char, 8>, 256> bytes{};
    std::array<uint8_t, 256> length{};
    CJsonByteTable();
};
const CJsonByteTable& JsonByteTable() {
    static const CJsonByteTable table;
    return table;
}

// The most bytes a text's JSON string takes: six per byte ("\u00XX"), the
// quotes, and the room the last byte's eight-byte copy reaches into.
constexpr size_t JsonStringRoom(size_t textBytes) {
    // For three bytes of text this gives 18 + 2 + 8 = 28.
    return 6 * textBytes + 2 + 8;
}

// Writes without any bounds check; the caller must have JsonStringRoom(text.size()) bytes free at
// p. The return value is the position after the closing quote.
char* PutJsonString(char* p, std::string_view text) {
    const CJsonByteTable& table = JsonByteTable();
    *p++ = '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Eight bytes are copied but p moves by the form's length only. For "A" it moves by 1, and
        // the next form or the closing quote overwrites the surplus.
        std::memcpy(p, table.bytes[byte].data(), 8);
        p += table.length[byte];
    }
    *p++ = '"';
    return p;
}

char* PutUnsigned(char* p, unsigned value) {
    return PutDecimal(p, value);
}

// The ISO 8601 time with microseconds ("2013-09-17T17:10:45.880700").
char* PutIsoTime(char* p, const CEventRecord& record) {
    using namespace nsColumnText;
    p = Put4(p, record.Year());
    *p++ = '-';
    p = Put2(p, record.Month());
    *p++ = '-';
    p = Put2(p, record.Day());
    *p++ = 'T';
    p = Put2(p, record.Hour());
    *p++ = ':';
    p = Put2(p, record.Minute());
    *p++ = ':';
    p = Put2(p, record.Second());
    *p++ = '.';
    return PutDecimal(p, uint32_t{record.Ticks()} * 20u, 6);
}

// The keys, the numbers, the address, the priority and the time of a line:
// less than this, whatever the record holds.
constexpr size_t kJsonFixedRoom = 512;

// A cause's or a remedy's key and string; nothing where the catalogue has none.
size_t ExplanationRoom(std::string_view text) {
    constexpr size_t kKeyRoom = 16;
    return text.empty() ? 0 : kKeyRoom + JsonStringRoom(text.size());
}

// A user's annotation: the note's escapes take at most six bytes per byte
// (U+FFFD for one byte that is no UTF-8), the acknowledgement its name's and a time.
size_t AnnotationRoom(const CEventAnnotation* annotation) {
    constexpr size_t kKeysRoom = 128;
    if (annotation == nullptr) {
        return 0;
    }
    const size_t by = annotation->acknowledged ? annotation->acknowledged->by.size() : 0;
    return kKeysRoom + 6 * (annotation->note.size() + by);
}

size_t JsonLineRoom(const CEventRecord& record, const CEventTextSnapshot& texts,
                    const CLeadValues& values, const CJsonExtras& extras) {
    // The information: its JSON string or hex text, and its hex bytes.
    const size_t info = record.InfoDescriptor() != 0 ? record.InfoLength() : 0;
    return kJsonFixedRoom + AnnotationRoom(extras.annotation) + JsonStringRoom(extras.id.size()) +
           JsonStringRoom(values.station.size()) + JsonStringRoom(values.change.size()) +
           JsonStringRoom(texts.GetTaskName(record.TaskId()).size()) +
           JsonStringRoom(texts.GetEventText(record.EventCode()).size()) +
           ExplanationRoom(texts.GetCause(record.EventCode())) +
           ExplanationRoom(texts.GetRemedy(record.EventCode())) + JsonStringRoom(info) + 2 * info;
}

template <size_t N>
char* PutLiteral(char* p, const char (&text)[N]) {
    // N includes the literal's terminating zero, which must not reach the line: "station" with its
    // quotes and colon has N = 11 and writes 10 bytes.
    std::memcpy(p, text, N - 1);
    return p + N - 1;
}

bool IsJsonSpecial(unsigned char byte);
std::string JsonEscape(unsigned char byte);

// The JSON string of a UTF-8 text at p, within 2 + 6 bytes per byte.
char* PutJsonUtf8String(char* p, std::string_view text) {
    *p++ = '"';
    for (size_t i = 0; i < text.size();) {
        char32_t character = 0;
        const size_t length = DecodeUtf8(text, i, character);
        if (length == 0) {
            p = PutLiteral(p, "\\ufffd");
            ++i;
            continue;
        }
        // The escapes of the code page's strings: the same JSON for the same character.
        if (character < 0x80 && IsJsonSpecial(static_cast<unsigned char>(character))) {
            const std::string escape = JsonEscape(static_cast<unsigned char>(character));
            std::memcpy(p, escape.data(), escape.size());
            p += escape.size();
        } else if (character >= 0x80 && character < 0xA0) {
            std::string escape = "\\u00";
            AppendHexPair(escape, static_cast<unsigned char>(character));
            std::memcpy(p, escape.data(), escape.size());
            p += escape.size();
        } else {
            std::memcpy(p, text.data() + i, length);
            p += length;
        }
        i += length;
    }
    *p++ = '"';
    return p;
}

char* PutAnnotation(char* p, const CEventAnnotation& annotation) {
    if (annotation.bookmark) {
        p = PutLiteral(p, ",\"bookmark\":true");
    }
    if (!annotation.note.empty()) {
        p = PutLiteral(p, ",\"note\":");
        p = PutJsonUtf8String(p, annotation.note);
    }
    if (annotation.acknowledged) {
        p = PutLiteral(p, ",\"acknowledged\":{\"by\":");
        p = PutJsonUtf8String(p, annotation.acknowledged->by);
        const std::string at = AnnotationUtcText(annotation.acknowledged->at);
        p = PutLiteral(p, ",\"at\":\"");
        std::memcpy(p, at.data(), at.size());
        p += at.size();
        p = PutLiteral(p, "\"}");
    }
    return p;
}

// The key "time" with the ISO 8601 time; where the fields are no calendar
// time (month 13, ticks past the second) null, and "time_text" with the
// list's Date, Time, ms and µs texts ("2011/13/30 14:05:09.000000"), so a
// reader's date parser never meets a time that is none.
char* PutJsonTime(char* p, const CEventRecord& record) {
    using namespace nsColumnText;
    if (IsCalendarTime(StationTimeOf(record))) {
        p = PutLiteral(p, ",\"time\":\"");
        p = PutIsoTime(p, record);
    } else {
        p = PutLiteral(p, ",\"time\":null,\"time_text\":\"");
        p = PutDate(p, record);
        *p++ = ' ';
        p = PutTime(p, record);
        *p++ = '.';
        p = PutMs(p, record);
        p = PutUs(p, record);
    }
    *p++ = '"';
    return p;
}

// ",\"time_utc\":\"...Z\"" where the zone gives the record's time an instant.
char* PutUtcTime(char* p, const CEventRecord& record, const CStationZone& zone) {
    const std::optional<CZonedInstant> instant = zone.ToUtc(StationTimeOf(record));
    if (!instant) {
        return p;
    }
    std::string text;
    AppendUtcTime(text, instant->utcMicros);
    p = PutLiteral(p, ",\"time_utc\":\"");
    std::memcpy(p, text.data(), text.size());
    p += text.size();
    *p++ = '"';
    return p;
}

// The key and its string, only for a text that is not empty.
template <size_t N>
char* PutExplanation(char* p, const char (&key)[N], std::string_view text) {
    return text.empty() ? p : PutJsonString(PutLiteral(p, key), text);
}

// The line of one event at p, within room bytes (JsonLineRoom); returns its
// end.
char* PutJsonLine(char* p, [[maybe_unused]] size_t room, const CEventRecord& record,
                  uint32_t counter, const CEventTextSnapshot& texts, const CLeadFields& lead,
                  const CLeadValues& values, const CJsonExtras& extras) {
    using namespace nsColumnText;
    [[maybe_unused]] const char* const begin = p;
    *p++ = '{';
    if (lead.station) {
        p = PutLiteral(p, "\"station\":");
        p = PutJsonString(p, values.station);
        *p++ = ',';
    }
    if (lead.change) {
        p = PutLiteral(p, "\"change\":");
        p = PutJsonString(p, values.change);
        *p++ = ',';
    }
    if (!extras.id.empty()) {
        p = PutLiteral(p, "\"id\":");
        p = PutJsonString(p, extras.id);
        *p++ = ',';
    }
    p = PutLiteral(p, "\"counter\":");
    p = PutUnsigned(p, counter);
    p = PutJsonTime(p, record);
    if (extras.zone != nullptr) {
        p = PutUtcTime(p, record, *extras.zone);
    }
    p = PutLiteral(p, ",\"task_id\":");
    p = PutUnsigned(p, record.TaskId());
    p = PutLiteral(p, ",\"task\":");
    p = PutJsonString(p, texts.GetTaskName(record.TaskId()));

    const uint16_t address = record.Address();
    const EAddressKind kind = AddressKindOf(address);
    p = PutLiteral(p, ",\"address\":{\"kind\":\"");
    p = PutChars(p, AddressKindName(kind));
    *p++ = '"';
    if (AddressHasModule(kind)) {
        p = PutLiteral(p, ",\"module\":");
        p = PutUnsigned(p, AddressModuleOf(address));
    }
    if (kind == EAddressKind::kSignal) {
        p = PutLiteral(p, ",\"signal\":");
        p = PutUnsigned(p, AddressSignalOf(address));
    }
    p = PutLiteral(p, ",\"text\":\"");
    p = PutAddressWord(p, address);  // letters, digits, blanks and commas only

    p = PutLiteral(p, "\"},\"priority\":{\"code\":");
    p = PutUnsigned(p, record.PriorityCode());
    p = PutLiteral(p, ",\"name\":\"");
    p = PutPriorityCode(p, record.PriorityCode());
    p = PutLiteral(p, "\"},\"code\":");
    p = PutUnsigned(p, record.EventCode());
    p = PutLiteral(p, ",\"text\":");
    p = PutJsonString(p, texts.GetEventText(record.EventCode()));
    // Only where the catalogue explains the event, so that the lines of a
    // catalogue of texts alone stay as they were.
    p = PutExplanation(p, ",\"cause\":", texts.GetCause(record.EventCode()));
    p = PutExplanation(p, ",\"remedy\":", texts.GetRemedy(record.EventCode()));
    p = PutLiteral(p, ",\"repeat\":");
    p = PutUnsigned(p, record.RepeatCounter());

    // The list's text and the bytes as stored, from one read of the slots.
    const std::string_view info = InfoOf(record);
    p = PutLiteral(p, ",\"info\":");
    if (record.InfoIsHex()) {
        *p++ = '"';
        p = PutHexBytes(p, info);
        *p++ = '"';
    } else {
        p = PutJsonString(p, AddInfoCharacters(info));
    }
    p = PutLiteral(p, ",\"info_hex\":\"");
    for (const char byte : info) {
        p = PutHex2(p, static_cast<unsigned char>(byte));
    }
    *p++ = '"';
    if (extras.annotation != nullptr) {
        p = PutAnnotation(p, *extras.annotation);
    }
    p = PutLiteral(p, "}\n");
    // The room is reckoned, not measured: a key or text that outgrew
    // kJsonFixedRoom would have written past it.
    assert(static_cast<size_t>(p - begin) <= room);
    return p;
}

void AppendJsonLineText(const CEventRecord& record, uint32_t counter,
                        const CEventTextSnapshot& texts, std::string& out, const CLeadFields& lead,
                        const CLeadValues& values, const CJsonExtras& extras) {
    const size_t start = out.size();
    const size_t room = JsonLineRoom(record, texts, values, extras);
    out.resize(start + room);
    char* const end =
        PutJsonLine(out.data() + start, room, record, counter, texts, lead, values, extras);
    out.resize(static_cast<size_t>(end - out.data()));
}

// The escapes of JSON: '"', '\\', and the control characters, C0 and C1
// (the five bytes the code page leaves undefined stand for C1 controls),
// and DEL.
bool IsJsonSpecial(unsigned char byte) {
    return byte == '"' || byte == '\\' || IsControlByte(byte);
}

std::string JsonEscape(unsigned char byte) {
    switch (byte) {
        case '"':
            return "\\\"";
        case '\\':
            return "\\\\";
        case '\b':
            return "\\b";
        case '\f':
            return "\\f";
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        case '\t':
            return "\\t";
        default: {
            std::string escape = "\\u00";
            AppendHexPair(escape, byte);
            return escape;
        }
    }
}

CJsonByteTable::CJsonByteTable() {
    // This call builds the UTF-8 table if nothing has used it yet, so the order in which the two
    // tables are first needed does not matter.
    const CUtf8Table& utf8 = Utf8Table();
    for (unsigned b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        const std::string form = IsJsonSpecial(byte)
                                     ? JsonEscape(byte)
                                     : std::string(utf8.bytes[b].data(), utf8.length[b]);
        length[b] = static_cast<uint8_t>(form.size());
        // At most six bytes are copied; the rest of the entry stays zero and is never counted in
        // length.
        std::memcpy(bytes[b].data(), form.data(), form.size());
    }
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
    // Text already in out is kept; the string is written behind it.
    const size_t start = out.size();
    out.resize(start + JsonStringRoom(text.size()));
    char* const end = PutJsonString(out.data() + start, text);
    out.resize(static_cast<size_t>(end - out.data()));
}

void AppendJsonUtf8String(std::string& out, std::string_view text) {
    const size_t start = out.size();
    out.resize(start + 2 + 6 * text.size());
    char* const end = PutJsonUtf8String(out.data() + start, text);
    out.resize(static_cast<size_t>(end - out.data()));
}

void AppendJsonLine(COutputBlock& out, const CEventRecord& record, uint32_t counter,
                    const CEventTextSnapshot& texts, const CLeadFields& lead,
                    const CLeadValues& values, const CJsonExtras& extras) {
    const size_t room = JsonLineRoom(record, texts, values, extras);
    out.Commit(PutJsonLine(out.Room(room), room, record, counter, texts, lead, values, extras));
}

void AppendTsvField(std::string& out, std::string_view text) {
    AppendField(out, text, PutTsvField);
}

void AppendSheetField(std::string& out, std::string_view text) {
    AppendField(out, text, PutSheetField);
}

void AppendDataHeader(EDataFormat format, const CColumnFlags& columns, std::string& out,
                      const CLeadFields& lead) {
    // JSON Lines have no header because every line names its own fields.
    if (format == EDataFormat::kJsonLines) {
        return;
    }
    const bool sheet = format == EDataFormat::kSheet;
    if (sheet) {
        // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding. It has
        // to be the very first bytes of the output, so the header is appended to an empty opening.
        out += "\xEF\xBB\xBF";
    }
    // Shared by the lead headers and the column loop, so the first column gets a separator exactly
    // when a lead header stands before it.
    bool firstField = true;
    const auto appendLeadHeader = [&](const char* name) {
        if (!firstField) {
            out += sheet ? ',' : '\t';
        }
        firstField = false;
        out += name;  // plain ASCII: the same in every format
    };
    if (lead.station) {
        appendLeadHeader(kStationHeader);
    }
    if (lead.change) {
        appendLeadHeader(kChangeHeader);
    }
    for (size_t column = 0; column < kColumnCount; ++column) {
        if (columns[column] != 1) {
            continue;
        }
        if (!firstField) {
            out += sheet ? ',' : '\t';
        }
        firstField = false;
        const std::string_view header = kListColumns[column].header;
        // Header texts take the same conversion as the fields below them, so a separator or high
        // byte in one cannot shift the columns.
        sheet ? AppendSheetField(out, header) : AppendTsvField(out, header);
    }
    out += sheet ? "\r\n" : "\n";
}

void AppendDataLine(EDataFormat format, const CEventRecord& record, uint32_t counter,
                    const CEventTextSnapshot& texts, const CColumnFlags& columns, std::string& out,
                    const CLeadFields& lead, const CLeadValues& values, const CJsonExtras& extras) {
    if (format == EDataFormat::kJsonLines) {
        AppendJsonLineText(record, counter, texts, out, lead, values, extras);
        return;
    }
    COutputBlock line;
    PutSeparatedLine(format, line, record, counter, texts, columns, lead, values, nullptr);
    out += line.View();
}

CDataLineWriter::CDataLineWriter(EDataFormat format, const CEventTextSnapshot& texts,
                                 const CColumnFlags& columns)
    : m_format(format), m_texts(&texts), m_columns(columns) {
    if (format == EDataFormat::kTsv) {
        m_changes = ChangesOf<kTsvFormat>(texts);
    } else if (format == EDataFormat::kSheet) {
        m_changes = ChangesOf<kSheetFormat>(texts);
    }
}

void CDataLineWriter::Append(COutputBlock& out, const CEventRecord& record, uint32_t counter,
                             const CLeadFields& lead, const CLeadValues& values,
                             const CJsonExtras& extras) const {
    if (m_format == EDataFormat::kJsonLines) {
        AppendJsonLine(out, record, counter, *m_texts, lead, values, extras);
        return;
    }
    PutSeparatedLine(m_format, out, record, counter, *m_texts, m_columns, lead, values, &m_changes);
}
