// The column texts of a record. Each is defined by a printf pattern (noted
// beside it); they are written by hand, straight into the caller's memory,
// because the exports make thirteen of them for every row of files with
// sixteen million slots.
#include <array>
#include <cstring>

#include "core/events/event_record.h"
#include "core/events/priority.h"
#include "core/events/row_fields.h"
#include "core/text/hex_digits.h"

namespace {

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the value with at least `width` digits, padded in front ("%<w>.<w>i"
// of a non-negative value with pad '0', "%<w>i" with pad ' '); returns the end.
char* PutDigits(char* p, unsigned value, int width, char pad = '0') {
    char reversed[12];
    int count = 0;
    while (value >= 100) {
        const unsigned pair = (value % 100) * 2;
        reversed[count++] = kDigitPairs[pair + 1];
        reversed[count++] = kDigitPairs[pair];
        value /= 100;
    }
    if (value >= 10) {
        reversed[count++] = kDigitPairs[value * 2 + 1];
        reversed[count++] = kDigitPairs[value * 2];
    } else {
        reversed[count++] = static_cast<char>('0' + value);
    }
    for (int i = count; i < width; ++i) {
        *p++ = pad;
    }
    while (count > 0) {
        *p++ = reversed[--count];
    }
    return p;
}

// "%2.2i": two digits from the table, more only for a byte out of its range.
char* Put2(char* p, unsigned value) {
    if (value >= 100) {
        return PutDigits(p, value, 2);
    }
    p[0] = kDigitPairs[value * 2];
    p[1] = kDigitPairs[value * 2 + 1];
    return p + 2;
}

char* PutHex2(char* p, unsigned value) {
    *p++ = kHexDigits[(value >> 4) & 0xF];
    *p++ = kHexDigits[value & 0xF];
    return p;
}

char* PutChars(char* p, std::string_view text) {
    if (!text.empty()) {
        std::memcpy(p, text.data(), text.size());
    }
    return p + text.size();
}

// The levels' texts with their lengths, so writing one needs no strlen.
constexpr std::array<std::string_view, kPriorityLevelCount> kPriorityTexts = [] {
    std::array<std::string_view, kPriorityLevelCount> texts{};
    for (size_t level = 0; level < kPriorityLevelCount; ++level) {
        if (kPriorityLevels[level].text != nullptr) {
            texts[level] = kPriorityLevels[level].text;
        }
    }
    return texts;
}();

// Appends what put writes (at most 16 characters).
template <typename Put>
void AppendPut(std::string& out, Put put) {
    char text[16];
    out.append(text, put(text));
}

// "%5i"
char* PutCounter(char* p, uint32_t counter) {
    return PutDigits(p, counter, 5, ' ');
}

char* PutPriorityCode(char* p, unsigned priorityCode) {
    const EPriorityLevel level = PriorityLevelOfCode(priorityCode);
    if (level == kPrioUnknown) {
        *p++ = '0';  // "0x%2.2X"
        *p++ = 'x';
        return PutHex2(p, priorityCode);
    }
    return PutChars(p, kPriorityTexts[level]);
}

char* PutAddressWord(char* p, uint16_t address) {
    const unsigned selector = (address >> 8) & 0xFu;
    switch (address & 0xF000u) {
        case 0x0000:
            return PutChars(p, selector == 0   ? std::string_view("Cpu own")
                               : selector == 1 ? std::string_view("Cpu other")
                                               : std::string_view("unknown"));
        case 0x1000:  // "Mod %2.2i"
            return Put2(PutChars(p, "Mod "), selector + 1);
        case 0x2000:  // "Mod %2.2i, Sig %2.2i"
            p = Put2(PutChars(p, "Mod "), selector + 1);
            return Put2(PutChars(p, ", Sig "), (address >> 4) & 0xFu);
        case 0x3000:
            return PutChars(p, "Ethernet");
        case 0x4000:
            return PutChars(p, "System");
        default:
            return PutChars(p, "unknown");
    }
}

// "%4.4i/%2.2i/%2.2i"
char* PutDate(char* p, const CEventRecord& record) {
    p = PutDigits(p, record.Year(), 4);
    *p++ = '/';
    p = Put2(p, record.Month());
    *p++ = '/';
    return Put2(p, record.Day());
}

// "%2.2i:%2.2i:%2.2i"
char* PutTime(char* p, const CEventRecord& record) {
    p = Put2(p, record.Hour());
    *p++ = ':';
    p = Put2(p, record.Minute());
    *p++ = ':';
    return Put2(p, record.Second());
}

// "%3.3i" of the ticks / 50
char* PutMs(char* p, const CEventRecord& record) {
    return PutDigits(p, record.Ticks() / 50u, 3);
}

// "%3.3i" of (ticks % 50) * 20
char* PutUs(char* p, const CEventRecord& record) {
    return PutDigits(p, (record.Ticks() % 50u) * 20u, 3);
}

// "0x%2.2X"
char* PutTaskId(char* p, const CEventRecord& record) {
    *p++ = '0';
    *p++ = 'x';
    return PutHex2(p, record.TaskId());
}

// "0x%4.4X"
char* PutEventCode(char* p, const CEventRecord& record) {
    const unsigned code = record.EventCode();
    *p++ = '0';
    *p++ = 'x';
    return PutHex2(PutHex2(p, code >> 8), code);
}

// "-" or "%i"
char* PutRepeat(char* p, const CEventRecord& record) {
    if (record.RepeatCounter() == 0) {
        *p++ = '-';
        return p;
    }
    return PutDigits(p, record.RepeatCounter(), 1);
}

// " %2.2X" per byte
char* PutHexBytes(char* p, std::string_view info) {
    for (const char byte : info) {
        *p++ = ' ';
        p = PutHex2(p, static_cast<uint8_t>(byte));
    }
    return p;
}

// The additional information of the record, read from a copy of it.
std::string_view InfoOf(const CEventRecord& record) {
    if (record.InfoDescriptor() == 0) {
        return {};
    }
    CEventRecord reader = record;
    return reader.ReadInfo();
}

}  // namespace

std::string_view AddInfoCharacters(std::string_view info) {
    return info.substr(0, info.find('\0'));
}

char* PutColumnText(char* p, EColumn column, const CEventRecord& record, uint32_t counter,
                    const CEventTextSnapshot& texts) {
    switch (column) {
        case kColCntr:
            return PutCounter(p, counter);
        case kColDate:
            return PutDate(p, record);
        case kColTime:
            return PutTime(p, record);
        case kColMs:
            return PutMs(p, record);
        case kColUs:
            return PutUs(p, record);
        case kColId:
            return PutTaskId(p, record);
        case kColName:
            return PutChars(p, texts.GetTaskName(record.TaskId()));
        case kColAdr:
            return PutAddressWord(p, record.Address());
        case kColPrio:
            return PutPriorityCode(p, record.PriorityCode());
        case kColCode:
            return PutEventCode(p, record);
        case kColText:
            return PutChars(p, texts.GetEventText(record.EventCode()));
        case kColRep:
            return PutRepeat(p, record);
        case kColAddInfo: {
            const std::string_view info = InfoOf(record);
            return record.InfoIsHex() ? PutHexBytes(p, info) : PutChars(p, AddInfoCharacters(info));
        }
    }
    return p;
}

void CRowFields::Make(const CEventRecord& record, uint32_t counter, const CEventTextSnapshot& texts,
                      const CColumnFlags* wanted) {
    char* p = m_storage.data();
    for (size_t column = 0; column < kColumnCount; ++column) {
        if (wanted != nullptr && (*wanted)[column] != 1) {
            m_text[column] = {};
            continue;
        }
        switch (static_cast<EColumn>(column)) {
            case kColName:
                m_text[column] = texts.GetTaskName(record.TaskId());
                continue;
            case kColText:
                m_text[column] = texts.GetEventText(record.EventCode());
                continue;
            case kColAddInfo:
                if (!record.InfoIsHex()) {
                    m_text[column] = AddInfoCharacters(InfoOf(record));
                    continue;
                }
                break;
            default:
                break;
        }
        char* const start = p;
        p = PutColumnText(p, static_cast<EColumn>(column), record, counter, texts);
        m_text[column] = std::string_view(start, static_cast<size_t>(p - start));
    }
}

void AppendCounterText(std::string& out, uint32_t counter) {
    AppendPut(out, [counter](char* p) { return PutCounter(p, counter); });
}

void AppendPriorityCodeText(std::string& out, unsigned priorityCode) {
    AppendPut(out, [priorityCode](char* p) { return PutPriorityCode(p, priorityCode); });
}

void AppendAddressWordText(std::string& out, uint16_t address) {
    AppendPut(out, [address](char* p) { return PutAddressWord(p, address); });
}

void CEventRecord::AppendDateText(std::string& out) const {
    AppendPut(out, [this](char* p) { return PutDate(p, *this); });
}

void CEventRecord::AppendTimeText(std::string& out) const {
    AppendPut(out, [this](char* p) { return PutTime(p, *this); });
}

void CEventRecord::AppendMsText(std::string& out) const {
    AppendPut(out, [this](char* p) { return PutMs(p, *this); });
}

void CEventRecord::AppendUsText(std::string& out) const {
    AppendPut(out, [this](char* p) { return PutUs(p, *this); });
}

void CEventRecord::AppendTaskIdText(std::string& out) const {
    AppendPut(out, [this](char* p) { return PutTaskId(p, *this); });
}

void CEventRecord::AppendAddressText(std::string& out) const {
    AppendAddressWordText(out, Address());
}

void CEventRecord::AppendPriorityText(std::string& out) const {
    AppendPriorityCodeText(out, PriorityCode());
}

void CEventRecord::AppendEventCodeText(std::string& out) const {
    AppendPut(out, [this](char* p) { return PutEventCode(p, *this); });
}

void CEventRecord::AppendRepeatText(std::string& out) const {
    AppendPut(out, [this](char* p) { return PutRepeat(p, *this); });
}

void CEventRecord::AppendAddInfoText(std::string& out) {
    if (InfoDescriptor() == 0) {
        return;
    }
    AppendAddInfoBytesText(out, ReadInfo(), InfoIsHex());
}

void AppendAddInfoBytesText(std::string& out, std::string_view info, bool hex) {
    if (hex) {
        const size_t start = out.size();
        out.resize(start + 3 * info.size());
        PutHexBytes(out.data() + start, info);
    } else {
        out.append(AddInfoCharacters(info));
    }
}

namespace {
template <typename Append>
std::string MakeText(Append append) {
    std::string text;
    append(text);
    return text;
}
}  // namespace

std::string CEventRecord::GetDateText() const {
    return MakeText([this](std::string& s) { AppendDateText(s); });
}
std::string CEventRecord::GetTimeText() const {
    return MakeText([this](std::string& s) { AppendTimeText(s); });
}
std::string CEventRecord::GetMsText() const {
    return MakeText([this](std::string& s) { AppendMsText(s); });
}
std::string CEventRecord::GetUsText() const {
    return MakeText([this](std::string& s) { AppendUsText(s); });
}
std::string CEventRecord::GetTaskIdText() const {
    return MakeText([this](std::string& s) { AppendTaskIdText(s); });
}
std::string CEventRecord::GetAddressText() const {
    return MakeText([this](std::string& s) { AppendAddressText(s); });
}
std::string CEventRecord::GetPriorityText() const {
    return MakeText([this](std::string& s) { AppendPriorityText(s); });
}
std::string CEventRecord::GetRepeatText() const {
    return MakeText([this](std::string& s) { AppendRepeatText(s); });
}
std::string CEventRecord::GetAddInfoText() {
    return MakeText([this](std::string& s) { AppendAddInfoText(s); });
}
