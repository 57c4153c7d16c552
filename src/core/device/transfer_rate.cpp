#include "core/device/transfer_rate.h"

#include <algorithm>

#include "core/device/blocking_socket.h"

namespace nsFTP {

namespace {

// A window is judged to within a sixteenth of it: few samples, and a
// silent transfer is looked at often enough.
constexpr int kStepsPerWindow = 16;
constexpr std::chrono::milliseconds kShortestStep{10};

std::string RateText(int64_t bytesPerSecond) {
    if (bytesPerSecond % (1024 * 1024) == 0) {
        return std::to_string(bytesPerSecond / (1024 * 1024)) + " MiB/s";
    }
    if (bytesPerSecond % 1024 == 0) {
        return std::to_string(bytesPerSecond / 1024) + " KiB/s";
    }
    return std::to_string(bytesPerSecond) + " bytes/s";
}

}  // namespace

std::string CRateFloor::Text() const {
    return "below " + RateText(bytesPerSecond) + " for " + nsSocket::TimeLimitText(window);
}

CRateFloorWatch::CRateFloorWatch(const CRateFloor& floor, Clock::time_point start)
    : m_floor(floor),
      m_step(std::max<Clock::duration>(floor.window / kStepsPerWindow, kShortestStep)) {
    m_samples.push_back({start, 0});
}

bool CRateFloorWatch::Holds(Clock::time_point now, int64_t received) {
    if (m_floor.IsOff()) {
        return true;
    }
    if (now - m_samples.back().at >= m_step) {
        m_samples.push_back({now, received});
    }
    const Clock::time_point windowStart = now - m_floor.window;
    while (m_samples.size() >= 2 && m_samples[1].at <= windowStart) {
        m_samples.pop_front();
    }
    if (m_samples.front().at > windowStart) {
        return true;  // not open for a whole window yet
    }
    return received - m_samples.front().received >= m_floor.BytesPerWindow();
}

}  // namespace nsFTP
