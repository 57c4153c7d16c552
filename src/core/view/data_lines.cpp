#include "core/view/data_lines.h"

#include <array>
#include <cstring>

#include "core/events/address_kind.h"
#include "core/events/priority.h"
#include "core/events/station_time.h"
#include "core/text/cp1252.h"
#include "core/text/hex_digits.h"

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

inline bool IsTsvSpecial(unsigned char byte) {
    return byte == '\t' || byte == '\n' || byte == '\r' || byte == '\\';
}

bool NeedsSheetQuotes(std::string_view text) {
    return text.find_first_of(",\"\r\n") != std::string_view::npos;
}

bool LooksLikeFormula(std::string_view text) {
    return !text.empty() && std::strchr("=+-@\t\r", text[0]) != nullptr && text[0] != '\0';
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

void AppendTsvLine(const CEventRecord& record, uint32_t counter, const CEventTextSnapshot& texts,
                   const CColumnFlags& columns, std::string& out, const CLeadFields& lead,
                   const CLeadValues& values) {
    const size_t lineStart = out.size();
    const bool hasLead = AppendLeadFields(out, lead, values, '\t', AppendTsvField);
    bool firstField = true;
    for (size_t column = 0; column < kColumnCount; ++column) {
        if (columns[column] != 1) {
            continue;
        }
        if (!firstField) {
            out += '\t';
        }
        firstField = false;
        const size_t start = out.size();
        AppendColumnText(out, column, record, counter, texts);
        ConvertTail(
            out, start,
            [](std::string_view raw) {
                return HasHighOrSpecial(raw, [](unsigned char b) { return IsTsvSpecial(b); });
            },
            AppendTsvField);
    }
    // Lead fields and no column: no separator after the last field.
    if (hasLead && firstField && out.size() > lineStart) {
        out.pop_back();
    }
    out += '\n';
}

void AppendSheetLine(const CEventRecord& record, uint32_t counter, const CEventTextSnapshot& texts,
                     const CColumnFlags& columns, std::string& out, const CLeadFields& lead,
                     const CLeadValues& values) {
    const size_t lineStart = out.size();
    const bool hasLead = AppendLeadFields(out, lead, values, ',', AppendSheetField);
    bool firstField = true;
    for (size_t column = 0; column < kColumnCount; ++column) {
        if (columns[column] != 1) {
            continue;
        }
        if (!firstField) {
            out += ',';
        }
        firstField = false;
        const size_t start = out.size();
        AppendColumnText(out, column, record, counter, texts);
        ConvertTail(
            out, start,
            [](std::string_view raw) {
                return LooksLikeFormula(raw) ||
                       HasHighOrSpecial(raw, [](unsigned char b) { return IsSheetSpecial(b); });
            },
            AppendSheetField);
    }
    if (hasLead && firstField && out.size() > lineStart) {
        out.pop_back();
    }
    out += "\r\n";
}

void AppendJsonLine(const CEventRecord& record, uint32_t counter, const CEventTextSnapshot& texts,
                    std::string& out, const CLeadFields& lead, const CLeadValues& values) {
    out += '{';
    if (lead.station) {
        out += "\"station\":";
        AppendJsonString(out, values.station);
        out += ',';
    }
    if (lead.change) {
        out += "\"change\":";
        AppendJsonString(out, values.change);
        out += ',';
    }
    out += "\"counter\":";
    AppendUnsigned(out, counter);
    out += ",\"time\":\"";
    AppendIsoTime(out, StationTimeOf(record));
    out += "\",\"task_id\":";
    AppendUnsigned(out, record.TaskId());
    out += ",\"task\":";
    AppendJsonString(out, texts.GetTaskName(record.TaskId()));

    const uint16_t address = record.Address();
    const EAddressKind kind = AddressKindOf(address);
    out += ",\"address\":{\"kind\":\"";
    out += AddressKindName(kind);
    out += '"';
    if (AddressHasModule(kind)) {
        out += ",\"module\":";
        AppendUnsigned(out, AddressModuleOf(address));
    }
    if (kind == EAddressKind::kSignal) {
        out += ",\"signal\":";
        AppendUnsigned(out, AddressSignalOf(address));
    }
    out += ",\"text\":\"";
    AppendAddressWordText(out, address);  // letters, digits, blanks and commas only

    out += "\"},\"priority\":{\"code\":";
    AppendUnsigned(out, record.PriorityCode());
    out += ",\"name\":\"";
    AppendPriorityCodeText(out, record.PriorityCode());
    out += "\"},\"code\":";
    AppendUnsigned(out, record.EventCode());
    out += ",\"text\":";
    AppendJsonString(out, texts.GetEventText(record.EventCode()));
    out += ",\"repeat\":";
    AppendUnsigned(out, record.RepeatCounter());

    // The list's text and the bytes as stored, from one read of the slots.
    CEventRecord reader = record;
    const std::string_view info =
        record.InfoDescriptor() != 0 ? reader.ReadInfo() : std::string_view();
    out += ",\"info\":";
    if (record.InfoIsHex()) {
        out += '"';
        AppendAddInfoBytesText(out, info, true);
        out += '"';
    } else {
        AppendJsonString(out, info.substr(0, info.find('\0')));
    }
    out += ",\"info_hex\":\"";
    for (const char byte : info) {
        AppendHexPair(out, static_cast<unsigned char>(byte));
    }
    out += "\"}\n";
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    AppendConverted(
        out, text,
        [](unsigned char byte) {
            return byte < 0x20 || byte == '"' || byte == '\\' || byte == 0x7F ||
                   (byte >= 0x80 && byte <= 0x9F && Utf8Table().bytes[byte][0] == '\xC2');
        },
        [&out](unsigned char byte) {
            switch (byte) {
                case '"':
                    out += "\\\"";
                    return;
                case '\\':
                    out += "\\\\";
                    return;
                case '\b':
                    out += "\\b";
                    return;
                case '\f':
                    out += "\\f";
                    return;
                case '\n':
                    out += "\\n";
                    return;
                case '\r':
                    out += "\\r";
                    return;
                case '\t':
                    out += "\\t";
                    return;
                default:
                    // Control characters, C0 and C1 (the five bytes the code
                    // page leaves undefined stand for C1 controls), and DEL.
                    out += "\\u00";
                    AppendHexPair(out, byte);
                    return;
            }
        });
    out += '"';
}

void AppendTsvField(std::string& out, std::string_view text) {
    AppendConverted(out, text, IsTsvSpecial, [&out](unsigned char byte) {
        out += '\\';
        out += byte == '\t' ? 't' : byte == '\n' ? 'n' : byte == '\r' ? 'r' : '\\';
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
                    const CLeadFields& lead, const CLeadValues& values) {
    switch (format) {
        case EDataFormat::kJsonLines:
            AppendJsonLine(record, counter, texts, out, lead, values);
            break;
        case EDataFormat::kTsv:
            AppendTsvLine(record, counter, texts, columns, out, lead, values);
            break;
        case EDataFormat::kSheet:
            AppendSheetLine(record, counter, texts, columns, out, lead, values);
            break;
    }
}
