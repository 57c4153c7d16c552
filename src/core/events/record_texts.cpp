// The column texts of a record. Each is defined by a printf pattern (noted
// beside it); they are built by hand because the refresh and the exports make
// thirteen of them for every row of files with a million entries.
#include "events/event_record.h"
#include "events/priority.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// "%<width>.<width>i" for a non-negative value: at least width digits.
void AppendZeroPadded(std::string& out, unsigned value, int width) {
    char digits[12];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int pad = count; pad < width; ++pad) {
        out.push_back('0');
    }
    while (count > 0) {
        out.push_back(digits[--count]);
    }
}

void AppendHex2(std::string& out, unsigned value) {
    out.push_back(kHexDigits[(value >> 4) & 0xF]);
    out.push_back(kHexDigits[value & 0xF]);
}

}  // namespace

// "%5i"
void AppendCounterText(std::string& out, uint32_t counter) {
    char digits[12];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + counter % 10);
        counter /= 10;
    } while (counter != 0);
    for (int pad = count; pad < 5; ++pad) {
        out.push_back(' ');
    }
    while (count > 0) {
        out.push_back(digits[--count]);
    }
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
    AppendZeroPadded(out, Year(), 4);
    out.push_back('/');
    AppendZeroPadded(out, Month(), 2);
    out.push_back('/');
    AppendZeroPadded(out, Day(), 2);
}

// "%2.2i:%2.2i:%2.2i"
void CEventRecord::AppendTimeText(std::string& out) const {
    AppendZeroPadded(out, Hour(), 2);
    out.push_back(':');
    AppendZeroPadded(out, Minute(), 2);
    out.push_back(':');
    AppendZeroPadded(out, Second(), 2);
}

// "%3.3i" of the ticks / 50
void CEventRecord::AppendMsText(std::string& out) const { AppendZeroPadded(out, Ticks() / 50u, 3); }

// "%3.3i" of (ticks % 50) * 20
void CEventRecord::AppendUsText(std::string& out) const {
    AppendZeroPadded(out, (Ticks() % 50u) * 20u, 3);
}

// "0x%2.2X"
void CEventRecord::AppendTaskIdText(std::string& out) const {
    out += "0x";
    AppendHex2(out, TaskId());
}

void CEventRecord::AppendAddressText(std::string& out) const { AppendAddressWordText(out, Address()); }

void CEventRecord::AppendPriorityText(std::string& out) const {
    AppendPriorityCodeText(out, PriorityCode());
}

// "0x%4.4X"
void CEventRecord::AppendEventCodeText(std::string& out) const {
    const unsigned code = EventCode();
    out += "0x";
    AppendHex2(out, code >> 8);
    AppendHex2(out, code);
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
    const std::string_view info = ReadInfoBytes();
    if (InfoIsHex()) {
        for (char byte : info) {  // " %2.2X" per byte
            out.push_back(' ');
            AppendHex2(out, static_cast<uint8_t>(byte));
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
