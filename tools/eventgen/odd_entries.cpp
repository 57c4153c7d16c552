#include "odd_entries.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "sample_catalog.h"

namespace {

using namespace std::string_view_literals;

// A record's time fields that no calendar or clock holds, one field at a time.
void OddTime(CRecordSpec& fields, size_t variant) {
    switch (variant % 8) {
        case 0:
            fields.month = 13;
            break;
        case 1:
            fields.ticks = 50000;  // a whole second of 20 us ticks
            break;
        case 2:
            fields.day = 0;
            break;
        case 3:
            fields.hour = 24;
            break;
        case 4:
            fields.month = 0;
            break;
        case 5:
            fields.minute = 60;
            break;
        case 6:
            fields.second = 61;
            break;
        default:
            fields.ticks = 65535;
            break;
    }
}

// Character information with the bytes a terminal acts on: escape sequences
// (clear the screen, set the window title), the bell, DEL, 0x9B (the 8-bit
// CSI, "›" in code page 1252), the bytes code page 1252 leaves undefined
// (they become the C1 controls U+0081 ...), and the line ends, tab, backslash
// and NUL that split rows and cells.
constexpr std::array kControlTexts = {
    "\x1b[2J\x1b[Hscreen cleared"sv,
    "\x1b]0;station owned\x07"sv,
    "bell\x07\x07"sv,
    "del\x7f"sv,
    "C1 \x9b"
    "31m CSI"sv,
    "undefined \x81\x8d\x8f\x90\x9d"sv,
    "line 1\r\nline 2"sv,
    "cell\tcell\\n"sv,
    "nul\0inside"sv,
};

void ControlInfo(CRecordSpec& fields, size_t variant, size_t room) {
    const std::string_view text = kControlTexts[variant % kControlTexts.size()];
    fields.infoHex = false;
    fields.descriptor.reset();
    fields.info = std::string(text.substr(0, room * 16));
}

// A priority code no level has, or a message number and task id no
// catalogue names, at an address of an unknown type.
void OddCodes(CRecordSpec& fields, size_t variant, CGenRandom& random) {
    constexpr std::array<uint8_t, 11> kUnknownPriorities = {0, 1, 3, 4, 6, 7, 9, 10, 12, 13, 15};
    const unsigned code = fields.eventWord & 0xFFFu;
    if (variant % 2 == 0) {
        const uint8_t priority = kUnknownPriorities[variant / 2 % kUnknownPriorities.size()];
        fields.eventWord = static_cast<uint16_t>(priority << 12 | code);
    } else {
        const unsigned eventClass = static_cast<unsigned>(variant / 2 % 4);
        fields.eventWord =
            static_cast<uint16_t>((fields.eventWord & 0xF000u) | eventClass << 10 | 0x3FFu);
        fields.taskId = variant % 4 == 1 ? uint8_t{255} : static_cast<uint8_t>(Task::kCount);
        fields.address = static_cast<uint16_t>(0xF000u | random.Below(0x1000));
    }
}

// Descriptors at their limits: hex that announces no bytes, the longest
// character information (127 bytes), character information of zeros.
void OddDescriptor(CRecordSpec& fields, size_t variant, size_t room) {
    fields.descriptor.reset();
    switch (variant % 3) {
        case 0:
            fields.info.clear();
            fields.infoHex = true;
            fields.descriptor = 0x80;
            break;
        case 1: {
            std::string text;
            while (text.size() < 127) {
                text += "0123456789 abcdefghijklmnopqrstuvwxyz ";
            }
            text.resize(std::min<size_t>(127, room * 16));
            fields.info = text;
            fields.infoHex = false;
            break;
        }
        default:
            fields.info = std::string(std::min<size_t>(16, room * 16), '\0');
            fields.infoHex = false;
            break;
    }
}

}  // namespace

void MakeOddEntry(CRecordSpec& fields, size_t index, size_t room, CGenRandom& random) {
    const size_t variant = index / 4;
    switch (index % 4) {
        case 0:
            OddTime(fields, variant);
            break;
        case 1:
            ControlInfo(fields, variant, room);
            break;
        case 2:
            OddCodes(fields, variant, random);
            break;
        default:
            OddDescriptor(fields, variant, room);
            break;
    }
}
