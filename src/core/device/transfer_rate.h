#pragma once
// The least a transfer must keep up. Every single wait of a session is
// bounded, but a station that sends a byte every few seconds never lets one
// of them run out, and would keep a fetch (and with it a fleet's run or a
// watch) going for ever. So the data must also come at some rate: a
// transfer that brought fewer than bytesPerSecond × window bytes within the
// last window is broken off. Before the data connection has been open for
// one window nothing is judged, so a station's slow start costs nothing.
#include <chrono>
#include <cstdint>
#include <deque>
#include <string>

namespace nsFTP {

struct CRateFloor {
    int64_t bytesPerSecond = 1024;
    std::chrono::milliseconds window{30000};

    bool IsOff() const { return bytesPerSecond <= 0 || window.count() <= 0; }
    // The bytes a window must bring.
    int64_t BytesPerWindow() const { return bytesPerSecond * window.count() / 1000; }
    // "below 1 KiB/s for 30 s", for a message.
    std::string Text() const;
};

// The rate floor applied to one transfer, from the moment its data
// connection opened.
class CRateFloorWatch {
  public:
    using Clock = std::chrono::steady_clock;

    CRateFloorWatch(const CRateFloor& floor, Clock::time_point start);

    // The bytes received from the start until now; false once fewer than
    // the floor's bytes per window arrived in the last window (measured over
    // at least the window, so a transfer that keeps the floor is never
    // broken off).
    bool Holds(Clock::time_point now, int64_t received);
    // The longest wait for data before Holds is to be asked again, so that a
    // transfer that falls silent is judged in time.
    Clock::duration CheckStep() const { return m_step; }

  private:
    struct CSample {
        Clock::time_point at;
        int64_t received = 0;
    };

    CRateFloor m_floor;
    Clock::duration m_step;
    // Samples a step apart; the first is the newest at least a window old.
    std::deque<CSample> m_samples;
};

}  // namespace nsFTP
