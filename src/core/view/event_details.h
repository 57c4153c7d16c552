#pragma once
// Everything one record holds, as the desktop program's details pane shows
// it: each field with its label (the time stamp to the microsecond, the
// address word decoded, the priority and the event code with their texts,
// and under the event the cause and the remedy where the catalogue gives
// them), the additional information in full and its bytes as a hex dump
// with offsets. Texts in code page 1252, as the list's.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/events/event_list.h"

struct CDetailField {
    std::string label;
    std::string value;
};

struct CEventDetails {
    std::vector<CDetailField> fields;
    // As the "AddInfo" column shows it, however long.
    std::string addInfo;
    // One line per 16 bytes: offset, the bytes in hex, the printable characters.
    std::vector<std::string> hexDump;
};

CEventDetails MakeEventDetails(const CEventList& rows, size_t row);
// The value of the field with this label; empty where the details have none
// (the cause and the remedy stand only where the catalogue gives them, so a
// field is found by its label, never by its place).
const std::string& DetailValue(const CEventDetails& details, std::string_view label);

// "0x2250: signal 5 of module 3, sub-signal 0", from the word alone.
std::string DecodedAddressText(uint16_t address);
// The dump lines of the bytes ("0000  48 65 ...  Hel...").
std::vector<std::string> HexDumpLines(std::string_view bytes);
// The field labels in their order, for the pane's layout. The cause and
// the remedy follow "Event" where the catalogue gives them.
inline constexpr const char* kDetailLabels[] = {
    "Counter", "Time stamp", "Task", "Address", "Priority", "Event", "Repeat", "Additional info"};
inline constexpr const char* kCauseLabel = "Cause";
inline constexpr const char* kRemedyLabel = "Remedy";
