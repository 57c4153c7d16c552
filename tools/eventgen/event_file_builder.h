#pragma once
// Builds event files slot by slot: the header, record slots with their
// continuation slots, empty slots. Used by the generator program, the tests
// and the benchmarks.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

struct CRecordSpec {
    uint8_t year = 11;  // years since 2000
    uint8_t month = 6;
    uint8_t day = 30;
    uint8_t hour = 14;
    uint8_t minute = 5;
    uint8_t second = 9;
    uint16_t ticks = 0;  // 20 us units
    uint8_t byte8 = 0;
    uint8_t taskId = 0;
    uint16_t address = 0;
    uint16_t eventWord = 0x5001;
    uint8_t repeat = 0;
    bool infoHex = false;
    std::string info;  // additional information, up to 127 bytes
    // Writes this info descriptor instead of the one made from info/infoHex;
    // the continuation slots still hold exactly the bytes of info.
    std::optional<uint8_t> descriptor;
};

class CEventFileBuilder {
  public:
    explicit CEventFileBuilder(uint8_t version = 2, uint8_t rollover = 0,
                               std::array<uint8_t, 4> ip = {192, 168, 0, 10},
                               uint8_t fileCode = 0x10);

    CEventFileBuilder& Record(const CRecordSpec& fields);
    CEventFileBuilder& Empty(int count = 1);
    // Any 16 bytes (shorter input is padded with zeros).
    CEventFileBuilder& RawSlot(const std::string& bytes);
    // Appends bytes that are not a whole slot (a partial last slot).
    CEventFileBuilder& Tail(const std::string& bytes);
    CEventFileBuilder& SetRollover(uint8_t rollover);
    // Makes room for this many more slots, so large files are built without
    // reallocating.
    CEventFileBuilder& Reserve(size_t slots);

    // Slots after the header written so far.
    size_t SlotCount() const { return (m_bytes.size() - 16) / 16; }
    const std::string& Bytes() const { return m_bytes; }

  private:
    std::string m_bytes;
};

// The 16 bytes of a record slot alone (no continuation slots).
std::string RecordSlotBytes(const CRecordSpec& fields);
