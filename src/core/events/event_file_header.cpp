/*
 * Decodes the fixed fields of the first slot and turns a missing or unsupported header into the
 * failure CheckListableHeader returns.
 */
#include "core/events/event_file_header.h"

#include "core/events/event_messages.h"
#include "core/events/event_record.h"

std::optional<CEventFileHeader> ReadEventFileHeader(const CEventBuffer& buffer) {
    std::array<uint8_t, kSlotSize> bytes{};
    // A file of 15 bytes gives nullopt, so the zero fill of the array is never taken for header
    // fields.
    if (buffer.Read(0, bytes.data(), bytes.size()) < kSlotSize) {
        return std::nullopt;
    }
    CEventFileHeader header;
    header.version = bytes[0];
    header.rollover = bytes[1];
    header.stationIp = {bytes[5], bytes[6], bytes[7], bytes[8]};
    header.fileCode = bytes[9];
    return header;
}

CStatus CheckListableHeader(const CEventBuffer& buffer) {
    const std::optional<CEventFileHeader> header = ReadEventFileHeader(buffer);
    if (!header) {
        return WrongHeaderSize();
    }
    // Without the check above, this would dereference an empty optional.
    if (!header->IsSupportedVersion()) {
        return VersionNotCompatible(header->version, kSupportedVersion);
    }
    return CStatus::Ok();
}
