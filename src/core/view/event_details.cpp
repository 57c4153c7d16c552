/*
 * Turns one record of the list into labelled texts, an additional information text and a hex dump.
 * MakeEventDetails is the entry point: it reads the record, lets the helpers format the parts that
 * need decoding, and pairs the results with kDetailLabels by position. Cause and remedy are
 * slipped in behind the event, so later fields have no fixed index and DetailValue searches by
 * label instead. DecodedAddressText and HexDumpLines work on their argument alone and can be used
 * without a record.
 */
#include "core/view/event_details.h"

#include "core/events/address_kind.h"
#include "core/events/priority.h"
#include "core/events/station_time.h"
#include "core/text/format.h"

namespace {

// The cause and the remedy are read under the event's text.
constexpr size_t kEventField = 5;
// Ties the bare index to its label: if the labels are reordered, the build stops here instead of
// the cause and the remedy landing under another field.
static_assert(std::string_view(kDetailLabels[kEventField]) == "Event");

std::string TimeStampText(const CEventRecord& record) {
    // The list's date and time with the whole fraction of the second.
    std::string text;
    record.AppendDateText(text);
    text += ' ';
    record.AppendTimeText(text);
    // Zero-padded to six digits because it is a fraction: 42 microseconds must read ".000042", not
    // ".42".
    text += StrFormat(".%6.6u", static_cast<unsigned>(StationTimeOf(record).micros));
    return text;
}

std::string PriorityText(const CEventRecord& record) {
    std::string text;
    record.AppendPriorityText(text);
    return text + StrFormat(" (priority code %u)", record.PriorityCode());
}

std::string EventText(const CEventRecord& record, const CEventTextSnapshot& texts) {
    std::string text;
    record.AppendEventCodeText(text);
    const unsigned code = record.EventCode();
    // Bits 10 and 11 of the code are the class, bits 0 to 9 the message number: 0x0C05 gives class
    // 3, message 5. The catalogue is asked with the whole code, not with these parts.
    text += StrFormat(" (class %u, message %u): ", (code >> 10) & 0x3u, code & 0x3FFu);
    return text + texts.GetEventText(code);
}

// The bytes argument is the count really read, while InfoLength is what the record announces. With
// 20 bytes read of 48 the text becomes "hex, 20 bytes of 48 (the file ends before the rest)".
std::string InfoKindText(const CEventRecord& record, size_t bytes) {
    if (record.InfoDescriptor() == 0) {
        return "none";
    }
    const char* kind = record.InfoIsHex() ? "hex" : "characters";
    std::string text = StrFormat("%s, %u bytes", kind, static_cast<unsigned>(bytes));
    if (bytes < record.InfoLength()) {
        // The file ends inside the entry's continuation slots.
        text += StrFormat(" of %u (the file ends before the rest)", record.InfoLength());
    }
    return text;
}

}  // namespace

std::string DecodedAddressText(uint16_t address) {
    std::string text = StrFormat("0x%4.4X: ", static_cast<unsigned>(address));
    // Bits 8 to 11 of the word; used for the CPU kind only, where 0 and 1 have wordings of their
    // own and other values are shown as numbers.
    const unsigned selector = (address >> 8) & 0xFu;
    switch (AddressKindOf(address)) {
        case EAddressKind::kCpu:
            return text + (selector == 0   ? "this CPU"
                           : selector == 1 ? "the other CPU"
                                           : StrFormat("CPU, selector %u", selector));
        case EAddressKind::kModule:
            return text + StrFormat("module %u", AddressModuleOf(address));
        case EAddressKind::kSignal:
            return text + StrFormat("signal %u of module %u, sub-signal %u",
                                    AddressSignalOf(address), AddressModuleOf(address),
                                    address & 0xFu);
        case EAddressKind::kEthernet:
            return text + "Ethernet interface";
        case EAddressKind::kSystem:
            return text + "system";
        case EAddressKind::kUnknown:
            break;
    }
    // Reached for kUnknown, and for a kind added later without a case here; the number shown is
    // the top four bits of the word.
    return text + StrFormat("unknown address type %u", static_cast<unsigned>(address >> 12));
}

std::vector<std::string> HexDumpLines(std::string_view bytes) {
    std::vector<std::string> lines;
    for (size_t offset = 0; offset < bytes.size(); offset += 16) {
        std::string hex;
        std::string characters;
        // Runs through all 16 places even on a short last line, where three blanks stand in for
        // each missing byte, so the character column stays aligned. 18 bytes give a line at 0000
        // and one at 0010 with two bytes and 14 blank places; no bytes give no line.
        for (size_t i = offset; i < offset + 16; ++i) {
            if (i < bytes.size()) {
                // Plain char may be signed: without the cast a byte such as 0xE4 would be widened
                // to a negative number and print as FFFFFFE4.
                const auto byte = static_cast<unsigned char>(bytes[i]);
                hex += StrFormat("%2.2X ", byte);
                characters += byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '.';
            } else {
                hex += "   ";
            }
        }
        lines.push_back(StrFormat("%4.4X  ", static_cast<unsigned>(offset)) + hex + ' ' +
                        characters);
    }
    return lines;
}

CEventDetails MakeEventDetails(const CEventList& rows, size_t row) {
    CEventDetails details;
    CEventRecord record = rows.RecordAt(row);
    const CEventTextSnapshot& texts = rows.Texts();
    std::string task;
    record.AppendTaskIdText(task);
    std::string address;
    record.AppendAddressText(address);
    std::string repeat;
    record.AppendRepeatText(repeat);

    // ReadInfo works on a copy, so whatever it changes there, the record used for the other fields
    // stays as RecordAt gave it. With a zero descriptor nothing is read, info stays empty and so
    // does the hex dump.
    CEventRecord reader = record;
    const std::string_view info = record.InfoDescriptor() != 0 ? reader.ReadInfo() : "";
    AppendAddInfoBytesText(details.addInfo, info, record.InfoIsHex());
    details.hexDump = HexDumpLines(info);

    // Must follow the order of kDetailLabels, since the two are paired by index below. The
    // assertion after it compares only the counts, so two swapped entries would still compile.
    const std::string values[] = {
        StrFormat("%u", static_cast<unsigned>(rows.Row(row).counter)),
        TimeStampText(record),
        task + ' ' + texts.GetTaskName(record.TaskId()),
        address + " (" + DecodedAddressText(record.Address()) + ')',
        PriorityText(record),
        EventText(record, texts),
        repeat,
        InfoKindText(record, info.size()),
    };
    static_assert(std::size(values) == std::size(kDetailLabels));
    for (size_t i = 0; i < std::size(values); ++i) {
        details.fields.push_back({kDetailLabels[i], values[i]});
        if (i != kEventField) {
            continue;
        }
        const unsigned code = record.EventCode();
        // The pairs hold the addresses of the snapshot's strings, so a text is copied only when it
        // becomes a field.
        for (const auto& [label, text] : {std::pair{kCauseLabel, &texts.GetCause(code)},
                                          {kRemedyLabel, &texts.GetRemedy(code)}}) {
            // An empty text makes no field. With both texts present "Repeat" moves from index 6 to
            // index 8.
            if (!text->empty()) {
                details.fields.push_back({label, *text});
            }
        }
    }
    return details;
}

// The first field with the label wins. The reference points into the details, so they must outlive
// its use.
const std::string& DetailValue(const CEventDetails& details, std::string_view label) {
    // Static, so that a miss can also return a reference that stays valid after the call.
    static const std::string none;
    for (const CDetailField& field : details.fields) {
        if (field.label == label) {
            return field.value;
        }
    }
    return none;
}
