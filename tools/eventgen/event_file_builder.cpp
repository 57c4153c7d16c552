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

std::string RecordSlotBytes(const CRecordSpec& spec) {
    std::string slot(16, '\0');
    auto put = [&slot](size_t offset, unsigned value) {
        slot[offset] = static_cast<char>(value & 0xFF);
    };
    put(0, spec.year);
    put(1, spec.month);
    put(2, spec.day);
    put(3, spec.hour);
    put(4, spec.minute);
    put(5, spec.second);
    put(6, spec.ticks >> 8);
    put(7, spec.ticks);
    put(8, spec.byte8);
    put(9, spec.taskId);
    put(10, spec.address >> 8);
    put(11, spec.address);
    put(12, spec.eventWord >> 8);
    put(13, spec.eventWord);
    const unsigned length = static_cast<unsigned>(spec.info.size()) & 0x7F;
    put(14, spec.descriptor ? *spec.descriptor : ((spec.infoHex ? 0x80u : 0u) | length));
    put(15, spec.repeat);
    return slot;
}

CEventFileBuilder& CEventFileBuilder::Record(const CRecordSpec& spec) {
    m_bytes += RecordSlotBytes(spec);
    if (!spec.info.empty()) {
        std::string info = spec.info;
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
    std::string slot = bytes.substr(0, 16);
    slot.resize(16, '\0');
    m_bytes += slot;
    return *this;
}

CEventFileBuilder& CEventFileBuilder::Tail(const std::string& bytes) {
    m_bytes += bytes;
    return *this;
}

CEventFileBuilder& CEventFileBuilder::SetRollover(uint8_t rollover) {
    m_bytes[1] = static_cast<char>(rollover);
    return *this;
}

CEventFileBuilder& CEventFileBuilder::Reserve(size_t slots) {
    m_bytes.reserve(m_bytes.size() + slots * 16);
    return *this;
}
