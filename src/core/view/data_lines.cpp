#include "core/view/data_lines.h"

#include <array>
#include <cstring>

#include "core/events/address_kind.h"
#include "core/events/column_text_put.h"
#include "core/events/priority.h"
#include "core/events/station_time.h"
#include "core/text/cp1252.h"
#include "core/text/hex_digits.h"
#include "core/text/visible_text.h"

namespace {

// The UTF-8 bytes of each code page 1252 byte, made once.
struct CUtf8Table {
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
    static const CUtf8Table table;
    return table;
}

void AppendUtf8Byte(std::string& out, unsigned char byte) {
    const CUtf8Table& table = Utf8Table();
    out.append(table.bytes[byte].data(), table.length[byte]);
}

// Appends the text as UTF-8; bytes for which special() holds go to escape()
// instead. Runs of plain ASCII are copied whole.
template <typename Special, typename Escape>
void AppendConverted(std::string& out, std::string_view text, Special special, Escape escape) {
    size_t run = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80 && !special(byte)) {
            continue;
        }
        out.append(text.data() + run, i - run);
        run = i + 1;
        if (special(byte)) {
            escape(byte);
        } else {
            AppendUtf8Byte(out, byte);
        }
    }
    out.append(text.data() + run, text.size() - run);
}

void AppendUnsigned(std::string& out, unsigned value) {
    char digits[12];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0) {
        out += digits[--count];
    }
}

void AppendHexPair(std::string& out, unsigned char byte) {
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0xF];
}

// The list's text of a column, in code page 1252, appended raw; the counter
// without the list's padding.
void AppendColumnText(std::string& out, size_t column, const CEventRecord& record, uint32_t counter,
                      const CEventTextSnapshot& texts) {
    switch (static_cast<EColumn>(column)) {
        case kColCntr:
            AppendUnsigned(out, counter);
            break;
        case kColDate:
            record.AppendDateText(out);
            break;
        case kColTime:
            record.AppendTimeText(out);
            break;
        case kColMs:
            record.AppendMsText(out);
            break;
        case kColUs:
            record.AppendUsText(out);
            break;
        case kColId:
            record.AppendTaskIdText(out);
            break;
        case kColName:
            out += texts.GetTaskName(record.TaskId());
            break;
        case kColAdr:
            record.AppendAddressText(out);
            break;
        case kColPrio:
            record.AppendPriorityText(out);
            break;
        case kColCode:
            record.AppendEventCodeText(out);
            break;
        case kColText:
            out += texts.GetEventText(record.EventCode());
            break;
        case kColRep:
            record.AppendRepeatText(out);
            break;
        case kColAddInfo: {
            CEventRecord reader = record;
            reader.AppendAddInfoText(out);
            break;
        }
    }
}

// Rewrites out's tail from start, a raw text, as a field of the format. The
// raw text is copied aside only when it needs a change.
template <typename NeedsChange, typename AppendField>
void ConvertTail(std::string& out, size_t start, NeedsChange needsChange, AppendField append) {
    const std::string_view tail(out.data() + start, out.size() - start);
    if (!needsChange(tail)) {
        return;
    }
    const std::string raw(tail);
    out.resize(start);
    append(out, raw);
}

// The bytes TSV escapes: the separator, the line breaks, the escape itself
// and every other control character (a TSV file is read on terminals too).
inline bool IsTsvSpecial(unsigned char byte) {
    return byte == '\\' || IsControlByte(byte);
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
    return !text.empty() && std::strchr("=+-@\t\r", text[0]) != nullptr && text[0] != '\0' &&
           text != "-";
}

template <typename Special>
bool HasHighOrSpecial(std::string_view text, Special special) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 || special(byte)) {
            return true;
        }
    }
    return false;
}

inline bool IsSheetSpecial(unsigned char byte) {
    return byte == ',' || byte == '"' || byte == '\r' || byte == '\n';
}

// The lead fields of a TSV or sheet line, each followed by the separator;
// false when there are none.
template <typename AppendField>
bool AppendLeadFields(std::string& out, const CLeadFields& lead, const CLeadValues& values,
                      char separator, AppendField append) {
    if (lead.station) {
        append(out, values.station);
        out += separator;
    }
    if (lead.change) {
        append(out, values.change);
        out += separator;
    }
    return lead.station || lead.change;
}

// A line of separated fields: the lead fields, then each shown column's
// text, converted (quoted, escaped, made UTF-8) only where needsChange finds
// a byte that asks for it.
template <typename NeedsChange, typename AppendField>
void AppendSeparatedLine(const CEventRecord& record, uint32_t counter,
                         const CEventTextSnapshot& texts, const CColumnFlags& columns,
                         std::string& out, const CLeadFields& lead, const CLeadValues& values,
                         char separator, std::string_view lineEnd, NeedsChange needsChange,
                         AppendField appendField) {
    const size_t lineStart = out.size();
    const bool hasLead = AppendLeadFields(out, lead, values, separator, appendField);
    bool firstField = true;
    for (size_t column = 0; column < kColumnCount; ++column) {
        if (columns[column] != 1) {
            continue;
        }
        if (!firstField) {
            out += separator;
        }
        firstField = false;
        const size_t start = out.size();
        AppendColumnText(out, column, record, counter, texts);
        ConvertTail(out, start, needsChange, appendField);
    }
    // Lead fields and no column: no separator after the last field.
    if (hasLead && firstField && out.size() > lineStart) {
        out.pop_back();
    }
    // A line of one empty field would be a blank line, which the csv
    // readers take for no row at all: the field is written quoted, as
    // Python's csv module writes it.
    if (out.size() == lineStart && !firstField && !hasLead) {
        out += "\"\"";
    }
    out += lineEnd;
}

void AppendTsvLine(const CEventRecord& record, uint32_t counter, const CEventTextSnapshot& texts,
                   const CColumnFlags& columns, std::string& out, const CLeadFields& lead,
                   const CLeadValues& values) {
    AppendSeparatedLine(
        record, counter, texts, columns, out, lead, values, '\t', "\n",
        [](std::string_view raw) {
            return BeginsWithQuote(raw) ||
                   HasHighOrSpecial(raw, [](unsigned char b) { return IsTsvSpecial(b); });
        },
        AppendTsvField);
}

void AppendSheetLine(const CEventRecord& record, uint32_t counter, const CEventTextSnapshot& texts,
                     const CColumnFlags& columns, std::string& out, const CLeadFields& lead,
                     const CLeadValues& values) {
    AppendSeparatedLine(
        record, counter, texts, columns, out, lead, values, ',', "\r\n",
        [](std::string_view raw) {
            return LooksLikeFormula(raw) ||
                   HasHighOrSpecial(raw, [](unsigned char b) { return IsSheetSpecial(b); });
        },
        AppendSheetField);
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
    return 6 * textBytes + 2 + 8;
}

char* PutJsonString(char* p, std::string_view text) {
    const CJsonByteTable& table = JsonByteTable();
    *p++ = '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        std::memcpy(p, table.bytes[byte].data(), 8);
        p += table.length[byte];
    }
    *p++ = '"';
    return p;
}

char* PutUnsigned(char* p, unsigned value) {
    return nsColumnText::PutDigits(p, value, 1);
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
    return PutDigits(p, uint32_t{record.Ticks()} * 20u, 6);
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

// The line of one event at p, within JsonLineRoom; returns its end.
char* PutJsonLine(char* p, const CEventRecord& record, uint32_t counter,
                  const CEventTextSnapshot& texts, const CLeadFields& lead,
                  const CLeadValues& values, const CJsonExtras& extras) {
    using namespace nsColumnText;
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
    return PutLiteral(p, "}\n");
}

void AppendJsonLineText(const CEventRecord& record, uint32_t counter,
                        const CEventTextSnapshot& texts, std::string& out, const CLeadFields& lead,
                        const CLeadValues& values, const CJsonExtras& extras) {
    const size_t start = out.size();
    out.resize(start + JsonLineRoom(record, texts, values, extras));
    char* const end = PutJsonLine(out.data() + start, record, counter, texts, lead, values, extras);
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
    const CUtf8Table& utf8 = Utf8Table();
    for (unsigned b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        const std::string form = IsJsonSpecial(byte)
                                     ? JsonEscape(byte)
                                     : std::string(utf8.bytes[b].data(), utf8.length[b]);
        length[b] = static_cast<uint8_t>(form.size());
        std::memcpy(bytes[b].data(), form.data(), form.size());
    }
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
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
    out.Commit(PutJsonLine(out.Room(JsonLineRoom(record, texts, values, extras)), record, counter,
                           texts, lead, values, extras));
}

void AppendTsvField(std::string& out, std::string_view text) {
    if (BeginsWithQuote(text)) {
        out += "\\x22";
        text.remove_prefix(1);
    }
    AppendConverted(out, text, IsTsvSpecial, [&out](unsigned char byte) {
        const char* const named = byte == '\t'   ? "\\t"
                                  : byte == '\n' ? "\\n"
                                  : byte == '\r' ? "\\r"
                                  : byte == '\\' ? "\\\\"
                                                 : nullptr;
        if (named != nullptr) {
            out += named;
            return;
        }
        char escape[4];
        out.append(escape, static_cast<size_t>(PutHexEscape(escape, byte) - escape));
    });
}

void AppendSheetField(std::string& out, std::string_view text) {
    const bool quoted = NeedsSheetQuotes(text);
    if (quoted) {
        out += '"';
    }
    if (LooksLikeFormula(text)) {
        out += '\'';
    }
    AppendConverted(
        out, text, [](unsigned char byte) { return byte == '"'; },
        [&out](unsigned char) { out += "\"\""; });
    if (quoted) {
        out += '"';
    }
}

void AppendDataHeader(EDataFormat format, const CColumnFlags& columns, std::string& out,
                      const CLeadFields& lead) {
    if (format == EDataFormat::kJsonLines) {
        return;
    }
    const bool sheet = format == EDataFormat::kSheet;
    if (sheet) {
        out += "\xEF\xBB\xBF";
    }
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
        sheet ? AppendSheetField(out, header) : AppendTsvField(out, header);
    }
    out += sheet ? "\r\n" : "\n";
}

void AppendDataLine(EDataFormat format, const CEventRecord& record, uint32_t counter,
                    const CEventTextSnapshot& texts, const CColumnFlags& columns, std::string& out,
                    const CLeadFields& lead, const CLeadValues& values, const CJsonExtras& extras) {
    switch (format) {
        case EDataFormat::kJsonLines:
            AppendJsonLineText(record, counter, texts, out, lead, values, extras);
            break;
        case EDataFormat::kTsv:
            AppendTsvLine(record, counter, texts, columns, out, lead, values);
            break;
        case EDataFormat::kSheet:
            AppendSheetLine(record, counter, texts, columns, out, lead, values);
            break;
    }
}
