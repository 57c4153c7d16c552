#pragma once
// One event decoded from its 16-byte record slot, read from an event buffer.
// The record keeps the read position of its walk; the buffer stays unchanged.
//
// Record slot: 0 year-2000, 1 month, 2 day, 3 hour, 4 minute, 5 second,
// 6-7 sub-second ticks of 20 us (big-endian), 8 not interpreted, 9 task id,
// 10-11 address word, 12-13 event word, 14 info descriptor (bit 7 hex,
// bits 6-0 length), 15 repeat counter. An info length n > 0 is followed by
// ceil(n/16) continuation slots holding the additional information.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/events/event_buffer.h"

inline constexpr size_t kSlotSize = 16;

class CEventRecord {
  public:
    explicit CEventRecord(const CEventBuffer& buffer) : m_buffer(&buffer) {}

    // Reads the next 16 bytes from the current position and returns how many
    // were read (0 to 16); fewer than 16 leave no valid record. Inline: the
    // walk reads every slot of files of sixteen million.
    uint8_t ReadNext() {
        if (m_position <= m_buffer->GetLength() &&
            m_buffer->GetLength() - m_position >= kSlotSize) {
            std::memcpy(m_slot.data(), m_buffer->Data() + m_position, kSlotSize);
            m_position += kSlotSize;
            m_read = kSlotSize;
            DecodeWords();
            return m_read;
        }
        return ReadPartial();
    }
    void Seek(uint64_t offset) { m_position = offset; }
    uint64_t GetPosition() const { return m_position; }

    // All sixteen bytes zero.
    bool IsEmpty() const {
        uint64_t halves[2];
        std::memcpy(halves, m_slot.data(), kSlotSize);
        return (halves[0] | halves[1]) == 0;
    }

    // The additional information of the current record slot: its continuation
    // slots, which must lie at the current position. Returns the bytes that
    // could be read (at most the length in the descriptor), as a view into the
    // buffer, and moves the position behind the continuation slots.
    std::string_view ReadInfo();
    // Moves the position over the continuation slots without decoding them.
    void SkipInfo() { m_position += uint64_t{ContinuationSlots()} * kSlotSize; }

    unsigned Year() const { return 2000u + m_slot[0]; }
    uint8_t Month() const { return m_slot[1]; }
    uint8_t Day() const { return m_slot[2]; }
    uint8_t Hour() const { return m_slot[3]; }
    uint8_t Minute() const { return m_slot[4]; }
    uint8_t Second() const { return m_slot[5]; }
    uint16_t Ticks() const { return m_ticks; }
    uint8_t TaskId() const { return m_slot[9]; }
    uint16_t Address() const { return m_address; }
    uint16_t EventWord() const { return m_eventWord; }
    uint8_t InfoDescriptor() const { return m_slot[14]; }
    uint8_t RepeatCounter() const { return m_slot[15]; }

    unsigned InfoLength() const { return m_slot[14] & 0x7Fu; }
    bool InfoIsHex() const { return (m_slot[14] & 0x80u) != 0; }
    unsigned ContinuationSlots() const { return (InfoLength() + 15u) / 16u; }
    // Class and message number: bits 11 to 0 of the event word.
    unsigned EventCode() const { return m_eventWord & 0xFFFu; }
    unsigned PriorityCode() const { return m_eventWord >> 12; }

    // Column texts of the record (code page 1252).
    std::string GetDateText() const;
    std::string GetTimeText() const;
    std::string GetMsText() const;
    std::string GetUsText() const;
    std::string GetTaskIdText() const;
    std::string GetAddressText() const;
    std::string GetPriorityText() const;
    std::string GetRepeatText() const;
    // Reads the continuation slots (see ReadInfo).
    std::string GetAddInfoText();

    // The same texts appended to a string, for the hot paths of refresh and export.
    void AppendDateText(std::string& out) const;
    void AppendTimeText(std::string& out) const;
    void AppendMsText(std::string& out) const;
    void AppendUsText(std::string& out) const;
    void AppendTaskIdText(std::string& out) const;
    void AppendAddressText(std::string& out) const;
    void AppendPriorityText(std::string& out) const;
    void AppendEventCodeText(std::string& out) const;
    void AppendRepeatText(std::string& out) const;
    void AppendAddInfoText(std::string& out);

  private:
    // What is left of the buffer behind the position, fewer than 16 bytes.
    uint8_t ReadPartial();
    void DecodeWords() {
        m_ticks = static_cast<uint16_t>((m_slot[6] << 8) | m_slot[7]);
        m_address = static_cast<uint16_t>((m_slot[10] << 8) | m_slot[11]);
        m_eventWord = static_cast<uint16_t>((m_slot[12] << 8) | m_slot[13]);
    }

    const CEventBuffer* m_buffer;
    uint64_t m_position = 0;
    std::array<uint8_t, kSlotSize> m_slot{};
    uint8_t m_read = 0;
    uint16_t m_ticks = 0;
    uint16_t m_address = 0;
    uint16_t m_eventWord = 0;
};

// The text of the event counter column ("%5i").
void AppendCounterText(std::string& out, uint32_t counter);
// The priority text of a priority code: the level's name, or "0x%2.2X".
void AppendPriorityCodeText(std::string& out, unsigned priorityCode);
// The address text of an address word.
void AppendAddressWordText(std::string& out, uint16_t address);
// The "AddInfo" text of additional information bytes read with ReadInfo:
// " %2.2X" per byte when hex, otherwise the characters up to the first zero byte.
void AppendAddInfoBytesText(std::string& out, std::string_view info, bool hex);
