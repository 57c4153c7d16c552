/*
 * Turns a set of options into the bytes of an event file: it settles how many slots stay empty,
 * splits the used ones into a front and a back part, and fills both with made-up entries. One
 * generator object serves both parts, so its clock, random stream and counters run on from the
 * first part filled to the second. The back part must therefore be filled first, as it holds the
 * older entries. Validation is a separate call; generation itself clamps slot counts that don't
 * fit instead of refusing them.
 */
#include "event_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "event_file_builder.h"
#include "gen_random.h"
#include "odd_entries.h"
#include "sample_catalog.h"
#include "station_clock.h"

namespace {

// Words the station writes as character information: module types, file
// names, peers, users.
constexpr std::array<std::string_view, 16> kInfoWords = {
    "DI16-24V",      "DO16-24V/0.5A",  "AI8 4..20mA",   "AO4 0..10V",
    "Station.cfg",   "A:\\Config\\",   "E:\\Event.bin", "192.168.0.50:502",
    "user: service", "SN 0041873",     "FW 4.0.0.12",   "slot 07",
    "CRC 0x3A5F",    "timeout 250 ms", "retry 3",       "GET /status.htm"};

// Content depends on the order of the random draws as well as on the seed: an added, dropped or
// moved draw changes the entries after it. The options are held by reference and must outlive the
// object.
class CGenerator {
  public:
    explicit CGenerator(const CGeneratorOptions& options)
        : m_options(options), m_random(options.seed), m_time(StationTime(2012, 5, 2, 6, 0, 0)) {}

    // Appends entries that fill exactly `slots` slots.
    void FillPart(CEventFileBuilder& builder, size_t slots, CGeneratedLayout& layout) {
        // Both steps in the loop get left - 1 as their room, the slots behind the record itself; a
        // longer info would wrap the unsigned left and the loop would run on. With 3 slots left
        // and 8 wanted, MakeInfo cuts the information to 2 slots and the part ends exactly full.
        size_t left = slots;
        while (left > 0) {
            CRecordSpec fields = NextRecord();
            if (WantsInfo()) {
                MakeInfo(fields, left - 1);
            }
            if (WantsOddity()) {
                MakeOddEntry(fields, m_oddIndex++, left - 1, m_random);
            }
            // Rounds up to whole 16-byte slots: 0 bytes take none, 16 take one, 17 take two.
            const size_t continuation = (fields.info.size() + 15) / 16;
            builder.Record(fields);
            left -= 1 + continuation;
            ++layout.entries;
            if (!fields.info.empty()) {
                ++layout.entriesWithInfo;
                layout.continuationSlots += continuation;
            }
        }
    }

  private:
    // NextRecord has already counted the current entry, so numbers start at 1 and a value of 8
    // picks entries 8, 16, 24. The zero test comes first to keep the modulo from dividing by zero.
    bool WantsInfo() const {
        return m_options.infoEvery > 0 && m_entryIndex % m_options.infoEvery == 0;
    }
    bool WantsOddity() const {
        return m_options.oddEvery > 0 && m_entryIndex % m_options.oddEvery == 0;
    }

    CRecordSpec NextRecord() {
        ++m_entryIndex;
        CRecordSpec fields;
        AdvanceTime();
        SetRecordTime(fields, m_time);
        fields.byte8 = static_cast<uint8_t>(m_entryIndex);

        const auto messages = SampleCatalogMessages();
        const CCatalogMessage& message = messages[m_random.Below(uint32_t(messages.size()))];
        uint16_t code = message.eventCode;
        // Two class bits go above a ten-bit number: class 2 with number 300 gives 0x92C. The
        // result stays within 12 bits, leaving the top four for the priority.
        if (m_random.Percent(4)) {
            // A message the catalogue does not know (newer firmware).
            code = static_cast<uint16_t>(m_random.Below(4) << 10 | m_random.Between(100, 1023));
        }
        const uint8_t priority =
            m_random.Percent(90) ? message.priority : static_cast<uint8_t>(m_random.Below(16));
        fields.eventWord = static_cast<uint16_t>(priority << 12 | code);
        fields.address = MakeAddress(message.address);
        fields.taskId = MakeTaskId(message.taskId);
        if (m_random.Percent(8)) {
            fields.repeat = static_cast<uint8_t>(m_random.Percent(85) ? m_random.Between(1, 9)
                                                                      : m_random.Between(10, 255));
        }
        return fields;
    }

    // Each branch adds at least one tick, so no two entries share a time and their order stays
    // strict.
    void AdvanceTime() {
        const uint32_t kind = m_random.Below(100);
        if (kind < 60) {
            m_time += m_random.Between(1, 2500);  // a burst: up to 50 ms
        } else if (kind < 99) {
            m_time += m_random.Between(2500, 5 * kTicksPerSecond);
        } else {
            m_time += m_random.Between(5 * kTicksPerSecond, 1800 * kTicksPerSecond);
        }
    }

    uint16_t MakeAddress(EAddressKind kind) {
        if (m_random.Percent(6)) {
            return OddAddress();
        }
        const unsigned module = m_random.Between(1, 16);
        switch (kind) {
            case EAddressKind::CpuOwn:
                return CpuOwnAddress();
            case EAddressKind::CpuOther:
                return CpuOtherAddress();
            case EAddressKind::Module:
                return ModuleAddress(module);
            case EAddressKind::Signal:
                return SignalAddress(module, m_random.Below(16), m_random.Below(4));
            case EAddressKind::Ethernet:
                return EthernetAddress();
            case EAddressKind::System:
                return SystemAddress();
        }
        return SystemAddress();
    }

    // Address words that do not fit the event: any type, unknown types, CPU
    // numbers other than own and other.
    uint16_t OddAddress() {
        switch (m_random.Below(3)) {
            case 0:
                return static_cast<uint16_t>(m_random.Between(5, 15) << 12 |
                                             m_random.Below(0x1000));
            case 1:
                return static_cast<uint16_t>(m_random.Between(2, 15) << 8 | m_random.Below(0x100));
            default:
                return static_cast<uint16_t>(m_random.Below(5) << 12 | m_random.Below(0x1000));
        }
    }

    uint8_t MakeTaskId(uint8_t usual) {
        const uint32_t kind = m_random.Below(100);
        if (kind < 90) {
            return usual;
        }
        if (kind < 97) {
            return static_cast<uint8_t>(m_random.Below(Task::kCount));
        }
        // Beyond the named tasks, up to the largest id.
        return m_random.Percent(80) ? static_cast<uint8_t>(m_random.Between(Task::kCount, 40))
                                    : uint8_t{255};
    }

    // Additional information in at most `room` continuation slots.
    void MakeInfo(CRecordSpec& fields, size_t room) {
        // Returns before the index moves, so an entry without room doesn't use up a step: the next
        // one takes the same rendering and slot count.
        if (room == 0) {
            return;
        }
        const size_t index = m_infoIndex++;
        fields.infoHex = index % 2 == 1;
        // Index 0 is text in 1 slot, 1 is hex in 1 slot, 2 is text in 2 slots, and so on to 15,
        // hex in 8; 16 starts over.
        const size_t wanted = index / 2 % 8 + 1;  // continuation slots
        const size_t slots = std::min(wanted, room);
        const size_t longest = std::min<size_t>(slots * 16, 127);
        // The lower bound puts at least one byte in the last slot, so the chosen number of slots
        // is really used: 2 slots mean 17 to 32 bytes, 8 mean 113 to 127.
        const size_t length = m_random.Between(uint32_t(slots * 16 - 15), uint32_t(longest));
        fields.info = fields.infoHex ? HexInfo(length) : CharInfo(length);
    }

    std::string HexInfo(size_t length) {
        std::string info(length, '\0');
        for (char& c : info) {
            c = static_cast<char>(m_random.Below(256));
        }
        return info;
    }

    std::string CharInfo(size_t length) {
        std::string info;
        while (info.size() < length) {
            if (!info.empty()) {
                info += ' ';
            }
            info += kInfoWords[m_random.Below(kInfoWords.size())];
        }
        // The loop may overshoot and this cuts back, possibly inside a word. MakeInfo asks for at
        // least one byte, which back() below relies on.
        info.resize(length);
        if (info.back() == ' ') {
            info.back() = '.';
        }
        return info;
    }

    const CGeneratorOptions& m_options;
    CGenRandom m_random;
    StationTicks m_time;
    size_t m_entryIndex = 0;
    size_t m_infoIndex = 0;
    size_t m_oddIndex = 0;
};

// An explicit count wins over the fraction, and the fraction over the default tenth. The result
// never exceeds the slot count, so callers can subtract it without wrapping.
size_t ResolveEmptySlots(const CGeneratorOptions& options) {
    const size_t slots = options.slots;
    if (options.emptySlots) {
        return std::min(*options.emptySlots, slots);
    }
    if (options.fillFraction) {
        const double fraction = std::clamp(*options.fillFraction, 0.0, 1.0);
        const auto used = static_cast<size_t>(std::llround(fraction * static_cast<double>(slots)));
        return slots - std::min(used, slots);
    }
    return slots == 0 ? 0 : std::max<size_t>(1, slots / 10);
}

}  // namespace

std::string ValidateGeneratorOptions(const CGeneratorOptions& options) {
    if (options.emptySlots && *options.emptySlots > options.slots) {
        return "more empty slots than slots";
    }
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused as well.
    if (options.fillFraction && !(*options.fillFraction >= 0.0 && *options.fillFraction <= 1.0)) {
        return "fill fraction outside 0 to 1";
    }
    if (options.newestSlots) {
        if (!options.rollover) {
            return "newest part given without rollover";
        }
        if (*options.newestSlots > options.slots - ResolveEmptySlots(options)) {
            return "newest part larger than the used slots";
        }
    }
    if (options.rollover && options.rolloverCount == 0) {
        return "rollover count 0 means no rollover";
    }
    return {};
}

std::string GenerateEventFile(const CGeneratorOptions& options, CGeneratedLayout* layout) {
    const size_t empty = ResolveEmptySlots(options);
    const size_t used = options.slots - empty;
    CGeneratedLayout parts;
    parts.slots = options.slots;
    parts.emptySlots = empty;
    if (options.rollover) {
        parts.frontSlots = std::min(options.newestSlots.value_or(used / 3), used);
        parts.backSlots = used - parts.frontSlots;
    } else {
        parts.frontSlots = used;
    }

    // Count 0 would mark the file as not wrapped, so it is raised to 1 for options that skipped
    // validation.
    const uint8_t rollover = options.rollover ? std::max<uint8_t>(options.rolloverCount, 1) : 0;
    CEventFileBuilder file(options.version, rollover, options.ip, options.fileCode);
    file.Reserve(options.slots);
    CGenerator generator(options);
    // Time runs from the oldest part at the end of the file to the newest part
    // at its start: make the oldest entries first, aside, and append them last.
    CEventFileBuilder oldest;
    oldest.Reserve(parts.backSlots);
    generator.FillPart(oldest, parts.backSlots, parts);
    generator.FillPart(file, parts.frontSlots, parts);
    file.Empty(static_cast<int>(empty));
    // Drops the header the second builder wrote for itself. With no back part its bytes are that
    // header alone, and substr at the very end gives an empty string.
    file.Tail(oldest.Bytes().substr(16));
    if (layout) {
        *layout = parts;
    }
    return file.Bytes();
}
