/*
 * Assembles an event file in one growing string that begins with a 16-byte header. Calls append in
 * file order and return the builder, so they can be chained; only the rollover byte is changed
 * afterwards. Record writes a record slot through RecordSlotBytes and then pads the additional
 * information to whole slots.
 */
#include "event_file_builder.h"

CEventFileBuilder::CEventFileBuilder(uint8_t version, uint8_t rollover, std::array<uint8_t, 4> ip,
                                     uint8_t fileCode)
    : m_bytes(16, '\0') {
    m_bytes[0] = static_cast<char>(version);
    m_bytes[1] = static_cast<char>(rollover);
    for (size_t i = 0; i < 4; ++i) {
        m_bytes[5 + i] = static_cast<char>(ip[i]);
    }
    m_bytes[9] = static_cast<char>(fileCode);
}

std::string RecordSlotBytes(const CRecordSpec& fields) {
    std::string slot(16, '\0');
    // Masking to one byte lets callers pass a whole word for its low half: put(7, ticks) stores
    // just the lower eight bits.
    auto put = [&slot](size_t offset, unsigned value) {
        slot[offset] = static_cast<char>(value & 0xFF);
    };
    put(0, fields.year);
    put(1, fields.month);
    put(2, fields.day);
    put(3, fields.hour);
    put(4, fields.minute);
    put(5, fields.second);
    put(6, fields.ticks >> 8);
    put(7, fields.ticks);
    put(8, fields.byte8);
    put(9, fields.taskId);
    put(10, fields.address >> 8);
    put(11, fields.address);
    put(12, fields.eventWord >> 8);
    put(13, fields.eventWord);
    const unsigned length = static_cast<unsigned>(fields.info.size()) & 0x7F;
    // An explicit descriptor wins even when it is 0, because the test is for presence. Otherwise
    // bit 7 marks hex, so 20 hex bytes give 0x94.
    put(14, fields.descriptor ? *fields.descriptor : ((fields.infoHex ? 0x80u : 0u) | length));
    put(15, fields.repeat);
    return slot;
}

CEventFileBuilder& CEventFileBuilder::Record(const CRecordSpec& fields) {
    m_bytes += RecordSlotBytes(fields);
    if (!fields.info.empty()) {
        std::string info = fields.info;
        // Rounds up to whole slots: 20 bytes become 32, and 32 stay 32.
        info.resize((info.size() + 15) / 16 * 16, '\0');
        m_bytes += info;
    }
    return *this;
}

CEventFileBuilder& CEventFileBuilder::Empty(int count) {
    m_bytes.append(static_cast<size_t>(count) * 16, '\0');
    return *this;
}

CEventFileBuilder& CEventFileBuilder::RawSlot(const std::string& bytes) {
    // Input longer than a slot is cut, so exactly 16 bytes are added whatever is passed.
    std::string slot = bytes.substr(0, 16);
    slot.resize(16, '\0');
    m_bytes += slot;
    return *this;
}

CEventFileBuilder& CEventFileBuilder::Tail(const std::string& bytes) {
    // Nothing is padded here, so slots appended after a partial tail would no longer start on a
    // 16-byte boundary.
    m_bytes += bytes;
    return *this;
}

CEventFileBuilder& CEventFileBuilder::SetRollover(uint8_t rollover) {
    m_bytes[1] = static_cast<char>(rollover);
    return *this;
}

CEventFileBuilder& CEventFileBuilder::Reserve(size_t slots) {
    // The count is on top of what is already written, and the contents do not change.
    m_bytes.reserve(m_bytes.size() + slots * 16);
    return *this;
}
