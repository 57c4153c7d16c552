// The column texts of a record. Each is defined by a printf pattern (noted
// beside it); they are built by hand because the refresh and the exports make
// thirteen of them for every row of files with a million entries.
#include "core/events/event_record.h"
#include "core/events/priority.h"
#include "core/text/hex_digits.h"

namespace {

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the value with at least `width` digits, zero-padded ("%<w>.<w>i"
// of a non-negative value); returns the end.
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

char* PutHex2(char* p, unsigned value) {
    *p++ = kHexDigits[(value >> 4) & 0xF];
    *p++ = kHexDigits[value & 0xF];
    return p;
}

void AppendZeroPadded(std::string& out, unsigned value, int width) {
    char text[16];
    out.append(text, PutDigits(text, value, width));
}

void AppendHex2(std::string& out, unsigned value) {
    char text[2];
    out.append(text, PutHex2(text, value));
}

}  // namespace

// "%5i"
void AppendCounterText(std::string& out, uint32_t counter) {
    char text[16];
    out.append(text, PutDigits(text, counter, 5, ' '));
}

void AppendPriorityCodeText(std::string& out, unsigned priorityCode) {
    const EPriorityLevel level = PriorityLevelOfCode(priorityCode);
    if (level == kPrioUnknown) {
        out += "0x";  // "0x%2.2X"
        AppendHex2(out, priorityCode);
    } else {
        out += kPriorityLevels[level].text;
    }
}

void AppendAddressWordText(std::string& out, uint16_t address) {
    const unsigned selector = (address >> 8) & 0xFu;
    switch (address & 0xF000u) {
        case 0x0000:
            out += selector == 0 ? "Cpu own" : selector == 1 ? "Cpu other" : "unknown";
            break;
        case 0x1000:  // "Mod %2.2i"
            out += "Mod ";
            AppendZeroPadded(out, selector + 1, 2);
            break;
        case 0x2000:  // "Mod %2.2i, Sig %2.2i"
            out += "Mod ";
            AppendZeroPadded(out, selector + 1, 2);
            out += ", Sig ";
            AppendZeroPadded(out, (address >> 4) & 0xFu, 2);
            break;
        case 0x3000:
            out += "Ethernet";
            break;
        case 0x4000:
            out += "System";
            break;
        default:
            out += "unknown";
            break;
    }
}

// "%4.4i/%2.2i/%2.2i"
void CEventRecord::AppendDateText(std::string& out) const {
    char text[16];
    char* p = PutDigits(text, Year(), 4);
    *p++ = '/';
    p = PutDigits(p, Month(), 2);
    *p++ = '/';
    out.append(text, PutDigits(p, Day(), 2));
}

// "%2.2i:%2.2i:%2.2i"
void CEventRecord::AppendTimeText(std::string& out) const {
    char text[16];
    char* p = PutDigits(text, Hour(), 2);
    *p++ = ':';
    p = PutDigits(p, Minute(), 2);
    *p++ = ':';
    out.append(text, PutDigits(p, Second(), 2));
}

// "%3.3i" of the ticks / 50
void CEventRecord::AppendMsText(std::string& out) const {
    AppendZeroPadded(out, Ticks() / 50u, 3);
}

// "%3.3i" of (ticks % 50) * 20
void CEventRecord::AppendUsText(std::string& out) const {
    AppendZeroPadded(out, (Ticks() % 50u) * 20u, 3);
}

// "0x%2.2X"
void CEventRecord::AppendTaskIdText(std::string& out) const {
    char text[4] = {'0', 'x'};
    out.append(text, PutHex2(text + 2, TaskId()));
}

void CEventRecord::AppendAddressText(std::string& out) const {
    AppendAddressWordText(out, Address());
}

void CEventRecord::AppendPriorityText(std::string& out) const {
    AppendPriorityCodeText(out, PriorityCode());
}

// "0x%4.4X"
void CEventRecord::AppendEventCodeText(std::string& out) const {
    const unsigned code = EventCode();
    char text[6] = {'0', 'x'};
    out.append(text, PutHex2(PutHex2(text + 2, code >> 8), code));
}

// "-" or "%i"
void CEventRecord::AppendRepeatText(std::string& out) const {
    if (RepeatCounter() == 0) {
        out.push_back('-');
    } else {
        AppendZeroPadded(out, RepeatCounter(), 1);
    }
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
        char* p = out.data() + start;
        for (char byte : info) {  // " %2.2X" per byte
            *p++ = ' ';
            p = PutHex2(p, static_cast<uint8_t>(byte));
        }
    } else {
        // Characters up to the first zero byte.
        out.append(info.substr(0, info.find('\0')));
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
