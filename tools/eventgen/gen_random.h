#pragma once
// A small random source with fully defined output (SplitMix64), so a seed
// gives the same event file with every compiler and standard library; the
// distributions of <random> are not specified that tightly.
#include <cstdint>

class CGenRandom {
  public:
    explicit CGenRandom(uint64_t seed) : m_state(seed) {}

    uint64_t Next() {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 to n - 1 (n > 0).
    uint32_t Below(uint32_t n) { return static_cast<uint32_t>(Next() % n); }
    // lo to hi, both included.
    uint32_t Between(uint32_t lo, uint32_t hi) { return lo + Below(hi - lo + 1); }
    bool Percent(uint32_t percent) { return Below(100) < percent; }

  private:
    uint64_t m_state;
};
