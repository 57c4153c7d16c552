#pragma once
// The events of the forwarding tests: a station's ring as it grows, the
// events a watch shows of it, and what a subscriber got, each event once.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "event_file_builder.h"
#include "receiver_servers.h"

namespace forward_events {

using namespace std::chrono_literals;

// Event n of a station: at 14:05 + n seconds, code n, every fifth a Debug
// event (hidden without a filter), every seventh an Error.
inline CRecordSpec StationEvent(int n) {
    CRecordSpec fields;
    fields.minute = static_cast<uint8_t>(5 + n / 60);
    fields.second = static_cast<uint8_t>(n % 60);
    const int priority = n % 5 == 0 ? 0x2 : n % 7 == 0 ? 0xB : 0x5;
    fields.eventWord = static_cast<uint16_t>((priority << 12) + n);
    fields.taskId = static_cast<uint8_t>(n % 3);
    return fields;
}

// A ring of 100 slots that holds events 1 to last, oldest first.
inline std::string History(int last, std::array<uint8_t, 4> ip = {10, 1, 2, 3}) {
    CEventFileBuilder file(2, 0, ip, 0x10);
    for (int n = 1; n <= last; ++n) {
        file.Record(StationEvent(n));
    }
    file.Empty(100 - last);
    return file.Bytes();
}

// The numbers of the shown events 1 to last (Debug hidden).
inline std::vector<int> Shown(int first, int last) {
    std::vector<int> numbers;
    for (int n = first; n <= last; ++n) {
        if (n % 5 != 0) {
            numbers.push_back(n);
        }
    }
    return numbers;
}

// The code of each JSON payload ("code":N) in arrival order, each once; the
// identity of every duplicate the same as its first's.
inline std::vector<int> DistinctCodes(const std::vector<CMqttMessage>& messages) {
    std::vector<int> codes;
    std::map<int, std::string> identities;
    for (const CMqttMessage& message : messages) {
        // The event code follows the priority object (which has a code of its own).
        const size_t at = message.payload.find("},\"code\":") + 2;
        const int code = std::stoi(message.payload.substr(at + 7));
        const size_t idAt = message.payload.find("\"id\":\"") + 6;
        const std::string id = message.payload.substr(idAt, message.payload.find('"', idAt) - idAt);
        const auto [found, first] = identities.emplace(code, id);
        EXPECT_EQ(found->second, id) << "a duplicate with another identity: " << message.payload;
        if (first) {
            codes.push_back(code);
        }
    }
    return codes;
}

// Waits until count different events have come (duplicates count for WaitFor).
inline bool WaitForCodes(CMqttSubscriber& subscriber, size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (DistinctCodes(subscriber.Messages()).size() < count) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

}  // namespace forward_events
