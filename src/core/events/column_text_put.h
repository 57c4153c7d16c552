#pragma once
// The column texts of a record, each defined by a printf pattern (noted
// beside it), written by hand straight into the caller's memory: the
// exports write thirteen of them for every row of files with sixteen
// million slots, so they are inline, for the loops that write lines. Room:
// see PutColumnText.
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/config/event_text_catalog.h"
#include "core/events/event_record.h"
#include "core/events/list_columns.h"
#include "core/events/priority.h"
#include "core/text/decimal_digits.h"
#include "core/text/hex_digits.h"

namespace nsColumnText {

inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

inline char* PutPair(char* p, unsigned value) {
    std::memcpy(p, &kDigitPairs[value * 2], 2);
    return p + 2;
}

// "%2.2i": two digits from the table, more only for a byte out of its range.
inline char* Put2(char* p, unsigned value) {
    return value < 100 ? PutPair(p, value) : PutDecimal(p, value, 2);
}

// "%3.3i"
inline char* Put3(char* p, unsigned value) {
    if (value >= 1000) {
        return PutDecimal(p, value, 3);
    }
    *p = static_cast<char>('0' + value / 100);
    return PutPair(p + 1, value % 100);
}

// "%4.4i"
inline char* Put4(char* p, unsigned value) {
    return value < 10000 ? PutPair(PutPair(p, value / 100), value % 100) : PutDecimal(p, value, 4);
}

inline char* PutHex2(char* p, unsigned value) {
    *p++ = kHexDigits[(value >> 4) & 0xF];
    *p++ = kHexDigits[value & 0xF];
    return p;
}

inline char* PutChars(char* p, std::string_view text) {
    if (!text.empty()) {
        std::memcpy(p, text.data(), text.size());
    }
    return p + text.size();
}

// The levels' texts with their lengths, so writing one needs no strlen.
inline constexpr std::array<std::string_view, kPriorityLevelCount> kPriorityTexts = [] {
    std::array<std::string_view, kPriorityLevelCount> texts{};
    for (size_t level = 0; level < kPriorityLevelCount; ++level) {
        if (kPriorityLevels[level].text != nullptr) {
            texts[level] = kPriorityLevels[level].text;
        }
    }
    return texts;
}();

// "%5i"
inline char* PutCounter(char* p, uint32_t counter) {
    return PutDecimal(p, counter, 5, ' ');
}

inline char* PutPriorityCode(char* p, unsigned priorityCode) {
    const EPriorityLevel level = PriorityLevelOfCode(priorityCode);
    if (level == kPrioUnknown) {
        *p++ = '0';  // "0x%2.2X"
        *p++ = 'x';
        return PutHex2(p, priorityCode);
    }
    return PutChars(p, kPriorityTexts[level]);
}

inline char* PutAddressWord(char* p, uint16_t address) {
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
inline char* PutDate(char* p, const CEventRecord& record) {
    p = Put4(p, record.Year());
    *p++ = '/';
    p = Put2(p, record.Month());
    *p++ = '/';
    return Put2(p, record.Day());
}

// "%2.2i:%2.2i:%2.2i"
inline char* PutTime(char* p, const CEventRecord& record) {
    p = Put2(p, record.Hour());
    *p++ = ':';
    p = Put2(p, record.Minute());
    *p++ = ':';
    return Put2(p, record.Second());
}

// "%3.3i" of the ticks / 50
inline char* PutMs(char* p, const CEventRecord& record) {
    return Put3(p, record.Ticks() / 50u);
}

// "%3.3i" of (ticks % 50) * 20
inline char* PutUs(char* p, const CEventRecord& record) {
    return Put3(p, (record.Ticks() % 50u) * 20u);
}

// "0x%2.2X"
inline char* PutTaskId(char* p, const CEventRecord& record) {
    *p++ = '0';
    *p++ = 'x';
    return PutHex2(p, record.TaskId());
}

// "0x%4.4X"
inline char* PutEventCode(char* p, const CEventRecord& record) {
    const unsigned code = record.EventCode();
    *p++ = '0';
    *p++ = 'x';
    return PutHex2(PutHex2(p, code >> 8), code);
}

// "-" or "%i"
inline char* PutRepeat(char* p, const CEventRecord& record) {
    if (record.RepeatCounter() == 0) {
        *p++ = '-';
        return p;
    }
    return PutDecimal(p, record.RepeatCounter());
}

// " %2.2X" per byte
inline char* PutHexBytes(char* p, std::string_view info) {
    for (const char byte : info) {
        *p++ = ' ';
        p = PutHex2(p, static_cast<uint8_t>(byte));
    }
    return p;
}

// The additional information of the record, read from a copy of it.
inline std::string_view InfoOf(const CEventRecord& record) {
    if (record.InfoDescriptor() == 0) {
        return {};
    }
    CEventRecord reader = record;
    return reader.ReadInfo();
}

}  // namespace nsColumnText

// The text of an AddInfo of characters: up to the first zero byte.
inline std::string_view AddInfoCharacters(std::string_view info) {
    return info.substr(0, info.find('\0'));
}

// Writes the column's text of the record at p and returns its end. Room:
// kMaxFormattedColumnText, or for Name and Text the length of the
// snapshot's text. The record's position must lie directly behind its
// record slot; it is left there.
inline char* PutColumnText(char* p, EColumn column, const CEventRecord& record, uint32_t counter,
                           const CEventTextSnapshot& texts) {
    using namespace nsColumnText;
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
