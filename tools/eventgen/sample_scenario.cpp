#include "sample_scenario.h"

#include <array>
#include <cstdint>
#include <vector>

#include "event_file_builder.h"
#include "sample_catalog.h"
#include "station_clock.h"

namespace {

using namespace Prio;

// The station's day, oldest event first. The ring has wrapped: everything
// before the evening of the 16th has been overwritten.
struct CStep {
    StationTicks time;
    CRecordSpec fields;

    CStep(StationTicks at, uint8_t task, uint16_t address, uint8_t priority, uint16_t eventCode)
        : time(at) {
        SetRecordTime(fields, time);
        fields.taskId = task;
        fields.address = address;
        fields.eventWord = static_cast<uint16_t>(priority << 12 | (eventCode & 0xFFF));
    }
    CStep& Text(std::string info) {
        fields.info = std::move(info);
        fields.infoHex = false;
        return *this;
    }
    CStep& Hex(std::string info) {
        fields.info = std::move(info);
        fields.infoHex = true;
        return *this;
    }
    CStep& Repeat(uint8_t count) {
        fields.repeat = count;
        return *this;
    }
    CStep& Descriptor(uint8_t descriptor) {
        fields.descriptor = descriptor;
        return *this;
    }
};

// Time on 2013-09-16 (day 16) or 2013-09-17 (day 17), to 20 us.
StationTicks At(unsigned day, unsigned hour, unsigned minute, unsigned second, unsigned ms,
                unsigned us = 0) {
    return StationTime(2013, 9, day, hour, minute, second, ms * 50 + us / 20);
}

std::string Bytes(std::initializer_list<unsigned> values) {
    std::string bytes;
    for (unsigned v : values) {
        bytes += static_cast<char>(v);
    }
    return bytes;
}

// A register dump as the CPU's exception handler writes it: 32-bit words,
// most significant byte first, cut to `length` bytes.
std::string RegisterDump(size_t length) {
    constexpr std::array<uint32_t, 32> kWords = {
        0x0000'0000, 0x2000'1F40, 0x0000'0007, 0x2000'3A10, 0xFFFF'FFF9, 0x0800'4C2D, 0x0800'4C2A,
        0x6100'0000, 0x2000'1EE8, 0x0000'0010, 0x4001'3000, 0x0000'00FF, 0x2000'0A04, 0x0000'0001,
        0xDEAD'BEEF, 0x0800'1B7C, 0x0000'0200, 0x4002'3C00, 0x0000'8000, 0x2000'2000, 0x0000'0003,
        0x0800'0E41, 0x0000'0000, 0x1234'5678, 0x0000'C350, 0x2000'1F00, 0x0800'4B90, 0x0000'0000,
        0xA5A5'A5A5, 0x0000'0040, 0x0800'0000, 0x0000'002A};
    std::string bytes;
    for (uint32_t word : kWords) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes += static_cast<char>(word >> shift & 0xFF);
        }
    }
    bytes.resize(length);
    return bytes;
}

// Stack use in percent per task id, as the supervisor reports it at start-up.
std::string StackUsage() {
    std::string bytes;
    constexpr std::array<unsigned, 16> kPercent = {41, 63, 28, 35, 52, 47, 30, 12,
                                                   22, 58, 19, 26, 44, 37, 5,  15};
    for (unsigned task = 0; task < kPercent.size(); ++task) {
        bytes += static_cast<char>(task);
        bytes += static_cast<char>(kPercent[task]);
    }
    return bytes;
}

// Fixed-size name field of the configuration loader, padded with zeros.
std::string NameField(std::string name) {
    name.resize(16, '\0');
    return name;
}

std::vector<CStep> Story() {
    using namespace Task;
    const uint16_t cpu = CpuOwnAddress();
    const uint16_t other = CpuOtherAddress();
    const uint16_t eth = EthernetAddress();
    const uint16_t sys = SystemAddress();
    const uint16_t mod7 = ModuleAddress(7);
    const uint16_t mod12 = ModuleAddress(12);
    const uint16_t wire = SignalAddress(3, 5, 1);
    const uint16_t analog = SignalAddress(12, 2);
    return {
        // Evening before: the last service visit, then the station is stopped.
        CStep(At(16, 17, 45, 12, 340), kShell, wire, kInfo, 0x80A),
        CStep(At(16, 17, 52, 40, 4), kFtpSrv, eth, kInfo, 0xC0A).Text("user: service"),
        CStep(At(16, 17, 52, 41, 512), kFtpSrv, eth, kInfo, 0xC0C).Text("E:\\Event.bin"),
        CStep(At(16, 18, 30, 0, 0), kSysMon, cpu, kInfo, 0x01F),
        CStep(At(16, 18, 30, 0, 0, 20), kSysMon, cpu, kInfo, 0x001).Text("by host 192.168.0.50"),
        // Power-up in the morning; module 7 is missing.
        CStep(At(17, 6, 58, 2, 118), kSysMon, cpu, kInfo, 0x000),
        CStep(At(17, 6, 58, 2, 204), kSysMon, cpu, kInfo, 0x002).Text("FW 4.0.0.12 BL 1.3"),
        CStep(At(17, 6, 58, 2, 950), kSysMon, cpu, kDebug, 0x01A).Hex(StackUsage()),
        CStep(At(17, 6, 58, 3, 310), kConfig, sys, kInfo, 0x003).Text(NameField("Station.cfg")),
        CStep(At(17, 6, 58, 3, 402), kIoBusScan, sys, kInfo, 0x400),
        CStep(At(17, 6, 58, 3, 987), kIoBusScan, mod7, kError, 0x402).Text("DI16-24V"),
        CStep(At(17, 6, 58, 4, 15), kIoBusScan, sys, kWarn, 0x412)
            .Text("configured 16, present 15"),
        CStep(At(17, 6, 58, 4, 16), kIoBusScan, sys, kInfo, 0x401),
        CStep(At(17, 6, 58, 4, 480), kConfig, sys, kInfo, 0x006),
        CStep(At(17, 6, 58, 5, 1), kEthDrv, eth, kInfo, 0xC00),
        CStep(At(17, 6, 58, 5, 1, 860), kEthDrv, eth, kDebug, 0xC02),
        CStep(At(17, 6, 58, 5, 210), kEthDrv, eth, kInfo, 0xC05)
            .Text("192.168.0.10/24 gateway 192.168.0.1"),
        CStep(At(17, 6, 58, 5, 900), kRedLink, other, kInfo, 0xC12),
        CStep(At(17, 6, 58, 6, 300), kRedLink, other, kInfo, 0x016),
        CStep(At(17, 6, 58, 6, 999, 980), kSysMon, cpu, kInfo, 0x01E),
        CStep(At(17, 6, 58, 12, 440), kTimeSync, eth, kDebug, 0xC0F).Text("192.168.0.1 stratum 2"),
        CStep(At(17, 6, 58, 12, 441), kTimeSync, sys, kInfo, 0x013).Text("2013-09-17 06:58:12"),
        CStep(At(17, 7, 2, 31, 208), kModbusSrv, eth, kInfo, 0xC06).Text("192.168.0.50:50211"),
        CStep(At(17, 7, 2, 31, 209), kModbusSrv, eth, kInfo, 0xC06).Text("192.168.0.51:49320"),
        // An analogue input runs over range for a moment: raw value, limit.
        CStep(At(17, 7, 40, 9, 660), kSigProc, analog, kWarn, 0x804)
            .Hex(Bytes({0x7F, 0xFF, 0x6C, 0x00})),
        CStep(At(17, 7, 40, 11, 60), kSigProc, analog, kInfo, 0x806),
        // A wire break on module 3, signal 5, repeated until the wire is fixed.
        CStep(At(17, 8, 15, 44, 100), kSigProc, wire, kError, 0x800),
        CStep(At(17, 8, 21, 30, 500), kSigProc, wire, kError, 0x800).Repeat(4),
        // The technician first plugs in the wrong module, then the right one.
        CStep(At(17, 9, 12, 5, 330), kModMgr, mod7, kInfo, 0x405),
        CStep(At(17, 9, 12, 5, 790), kModMgr, mod7, kError, 0x403)
            .Text("found DO16-24V/0.5A, expected DI16-24V"),
        CStep(At(17, 9, 12, 6, 120), kModMgr, mod7, kDebug, 0x411)
            .Hex(Bytes({0x07, 0x31, 0x60, 0x02, 0x00, 0x0A, 0x01, 0x03, 0x00, 0x00, 0xA4, 0x11,
                        0x00, 0x00, 0x00, 0x2C, 0x5E})),
        CStep(At(17, 9, 13, 40, 2), kModMgr, mod7, kWarn, 0x406),
        CStep(At(17, 9, 14, 22, 870), kModMgr, mod7, kInfo, 0x405),
        CStep(At(17, 9, 14, 23, 310), kModMgr, mod7, kInfo, 0x404).Text("DI16-24V SN 0041873"),
        CStep(At(17, 9, 14, 23, 900), kConfig, sys, kInfo, 0x006),
        CStep(At(17, 9, 30, 10, 0), kSigProc, wire, kInfo, 0x801),
        // A module firmware newer than the CPU's reports with a priority code
        // this CPU does not know.
        CStep(At(17, 10, 5, 17, 420), kModMgr, mod12, 0x3, 0x40A).Text("AI8 FW 2.1, expected 2.0"),
        CStep(At(17, 10, 48, 51, 260), kSysMon, cpu, kWarn, 0x00A)
            .Hex(Bytes({0x00, 0x00, 0x15, 0xE0}))
            .Repeat(2),
        // The Ethernet cable is pulled and replaced by a poor one.
        CStep(At(17, 11, 47, 3, 500), kEthDrv, eth, kError, 0xC01),
        CStep(At(17, 11, 47, 3, 520), kModbusSrv, eth, kInfo, 0xC07).Text("192.168.0.50:50211"),
        CStep(At(17, 11, 47, 3, 521), kModbusSrv, eth, kInfo, 0xC07).Text("192.168.0.51:49320"),
        CStep(At(17, 11, 48, 40, 775), kEthDrv, eth, kInfo, 0xC00),
        CStep(At(17, 11, 48, 40, 776), kEthDrv, eth, kWarn, 0xC03),
        CStep(At(17, 11, 48, 41, 10), kEthDrv, eth, kError, 0xC04)
            .Hex(Bytes({0x00, 0x0E, 0x8C, 0x12, 0x34, 0x56})),
        CStep(At(17, 11, 49, 2, 300), kModbusSrv, eth, kInfo, 0xC06).Text("192.168.0.50:50388"),
        // Newest part of the ring, from slot 1: the time server goes away.
        CStep(At(17, 12, 30, 0, 0), kTimeSync, eth, kWarn, 0xC0E).Text("192.168.0.1").Repeat(5),
        CStep(At(17, 12, 30, 0, 1), kTimeSync, sys, kWarn, 0x011),
        // Someone tries the wrong account before the service login.
        CStep(At(17, 13, 5, 27, 118), kFtpSrv, eth, kWarn, 0xC0B).Text("user: admin").Repeat(2),
        CStep(At(17, 13, 5, 40, 640), kFtpSrv, eth, kInfo, 0xC0A).Text("user: service"),
        CStep(At(17, 13, 5, 41, 905), kFtpSrv, eth, kInfo, 0xC0C).Text("E:\\Event.bin"),
        // A task the catalogue does not name, with a message it does not know.
        CStep(At(17, 13, 5, 44, 2), kCount, sys, kInfo, 0x007),
        CStep(At(17, 13, 20, 5, 630), kTimeSync, eth, kDebug, 0xC0F).Text("192.168.0.1 stratum 2"),
        CStep(At(17, 13, 20, 5, 631), kTimeSync, sys, kInfo, 0x012),
        // Supply dips (millivolts).
        CStep(At(17, 14, 2, 18, 333), kSysMon, sys, kWarn, 0x00B).Hex(Bytes({0x4A, 0x38})),
        CStep(At(17, 14, 2, 19, 950), kSysMon, sys, kInfo, 0x00C),
        // The flash fails, the CPU crashes and the other CPU takes over.
        CStep(At(17, 15, 41, 55, 120), kFlashFs, sys, kError, 0x00E)
            .Text("A:\\CpuEventFlash_cf.bin")
            .Repeat(1),
        CStep(At(17, 15, 41, 57, 4), kSysMon, cpu, kFatal, 0x018).Hex(RegisterDump(127)),
        CStep(At(17, 15, 41, 57, 200), kWatchdog, cpu, kFatal, 0x008),
        CStep(At(17, 15, 42, 9, 64), kSysMon, cpu, kInfo, 0x000),
        CStep(At(17, 15, 42, 9, 150), kSysMon, cpu, kInfo, 0x002).Text("FW 4.0.0.12 BL 1.3"),
        CStep(At(17, 15, 42, 9, 900), kConfig, sys, kInfo, 0x003).Text(NameField("Station.cfg")),
        CStep(At(17, 15, 42, 10, 20), kRedLink, other, kError, 0x014),
        // A left-over of the crash: unknown task, CPU number, priority code
        // and message, and a hex descriptor with no bytes.
        CStep(At(17, 15, 42, 10, 21), 0x2A, 0x0200, 0x0, 0xFFF).Descriptor(0x80),
        CStep(At(17, 15, 42, 10, 500), kIoBusScan, sys, kInfo, 0x400),
        CStep(At(17, 15, 42, 11, 60), kIoBusScan, sys, kInfo, 0x401).Text("16 of 16 modules"),
        CStep(At(17, 15, 42, 11, 500), kEthDrv, eth, kInfo, 0xC00),
        CStep(At(17, 15, 42, 12, 200), kRedLink, other, kInfo, 0xC12),
        // A web client probes the station with a long request.
        CStep(At(17, 16, 5, 33, 17), kHttpSrv, eth, kWarn, 0xC15)
            .Text("GET /cgi-bin/config.cgi?action=export&file=A:\\Config\\Station.cfg&"
                  "user=guest&session=5f2c9e01d7a4b3c8e6f0a1d29b7c4e8f03 HTTP/1.0"),
        CStep(At(17, 16, 40, 2, 700), kHttpSrv, 0x7123, 0xF, 0x410),
        CStep(At(17, 17, 10, 45, 0), kEventLog, sys, kWarn, 0x01B),
        CStep(At(17, 17, 10, 45, 880), kSysMon, cpu, kWarn, 0x017).Hex(Bytes({0x00, 0x47})),
    };
}

// The next visit's news, after the events of the sample: the wire break comes
// back for a moment, the watchdog restarts the CPU once more, then a
// technician stops it, fixes the supply and starts it again.
std::vector<CStep> LaterStory() {
    using namespace Task;
    const uint16_t cpu = CpuOwnAddress();
    const uint16_t sys = SystemAddress();
    const uint16_t wire = SignalAddress(3, 5, 1);
    return {
        CStep(At(17, 17, 12, 3, 0), kSigProc, wire, kError, 0x800),
        CStep(At(17, 17, 12, 4, 0), kSigProc, wire, kInfo, 0x801),
        CStep(At(17, 17, 14, 40, 0), kWatchdog, cpu, kFatal, 0x008),
        CStep(At(17, 17, 14, 52, 0), kSysMon, cpu, kInfo, 0x001),
        CStep(At(17, 17, 16, 10, 0), kSysMon, sys, kInfo, 0x00C),
        CStep(At(17, 17, 16, 11, 0), kSysMon, cpu, kInfo, 0x01E),
        CStep(At(17, 17, 16, 30, 0), kSysMon, sys, kWarn, 0x00D),
    };
}

// The station keeps a few slots ahead of the newest entry erased.
constexpr size_t kEmptySlots = 6;

size_t SlotsOf(const CRecordSpec& fields) {
    return 1 + (fields.info.size() + 15) / 16;
}

size_t SlotsOf(const std::vector<CStep>& story, size_t from, size_t to) {
    size_t slots = 0;
    for (size_t i = from; i < to; ++i) {
        slots += SlotsOf(story[i].fields);
    }
    return slots;
}

// The story as a ring of `slots` record slots that wrapped at `wrap`: the
// entries from there on fill slot 1 onwards, the oldest end at the end of
// the file, and between them lie the erased slots. Where the newest entries
// need the room, the oldest give way whole, and at least one slot stays
// erased, as on the station.
std::string LayOutRing(const std::vector<CStep>& story, size_t wrap, size_t slots,
                       CSampleShape* shape) {
    CSampleShape parts;
    parts.slots = slots;
    parts.newestEntries = story.size() - wrap;
    parts.newestSlots = SlotsOf(story, wrap, story.size());
    size_t oldest = 0;
    while (oldest < wrap && parts.newestSlots + SlotsOf(story, oldest, wrap) >= slots) {
        ++oldest;
    }
    parts.oldestEntries = wrap - oldest;
    parts.oldestSlots = SlotsOf(story, oldest, wrap);
    parts.emptySlots = slots - parts.newestSlots - parts.oldestSlots;
    CEventFileBuilder file(2, 1, {192, 168, 0, 10}, 0x10);
    for (size_t i = wrap; i < story.size(); ++i) {
        file.Record(story[i].fields);
    }
    file.Empty(static_cast<int>(parts.emptySlots));
    for (size_t i = oldest; i < wrap; ++i) {
        file.Record(story[i].fields);
    }
    if (shape) {
        *shape = parts;
    }
    return file.Bytes();
}

// The story with its running numbers, and where the ring wrapped.
std::vector<CStep> NumberedStory(bool later, size_t& wrap) {
    std::vector<CStep> story = Story();
    if (later) {
        const std::vector<CStep> more = LaterStory();
        story.insert(story.end(), more.begin(), more.end());
    }
    // Record byte 8 is a running number on the station; nothing decodes it.
    for (size_t i = 0; i < story.size(); ++i) {
        story[i].fields.byte8 = static_cast<uint8_t>(0x40 + i);
    }
    // The ring wrapped shortly before noon: the first event after that went to
    // slot 1.
    const StationTicks wrapTime = At(17, 12, 0, 0, 0);
    wrap = 0;
    while (wrap < story.size() && story[wrap].time < wrapTime) {
        ++wrap;
    }
    return story;
}

}  // namespace

std::string BuildSampleEventFile(CSampleShape* shape) {
    size_t wrap = 0;
    const std::vector<CStep> story = NumberedStory(false, wrap);
    const size_t slots = SlotsOf(story, 0, story.size()) + kEmptySlots;
    return LayOutRing(story, wrap, slots, shape);
}

std::string BuildLaterSampleEventFile(CSampleShape* shape) {
    CSampleShape sample;
    BuildSampleEventFile(&sample);
    size_t wrap = 0;
    const std::vector<CStep> story = NumberedStory(true, wrap);
    return LayOutRing(story, wrap, sample.slots, shape);
}
