#pragma once
// The generated wrapped ring of the benchmarks, and the same ring as a
// later visit finds it: what diff, an Update's new marks and Compare with...
// are measured on.
#include <cstddef>
#include <string>

// The ring of that many slots (additional information on every eighth
// entry, a hundredth of the slots empty) after the station wrote 5000
// events into its gap.
std::string LaterRing(size_t slots);
