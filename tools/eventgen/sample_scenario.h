#pragma once
// The bundled sample event file (data/sample/Sample_AR.bin): a day of a
// station told as events, written as a wrapped ring. quellon-make-sample
// writes it (and, with --later, the station at its next visit); a test keeps
// the committed file equal to it.
#include <cstddef>
#include <string>

struct CSampleShape {
    size_t slots = 0;        // record slots after the header
    size_t newestSlots = 0;  // slots 1..P: the newest entries
    size_t emptySlots = 0;   // then these empty slots
    size_t oldestSlots = 0;  // then the oldest entries to the end of the file
    size_t newestEntries = 0;
    size_t oldestEntries = 0;
};

std::string BuildSampleEventFile(CSampleShape* shape = nullptr);

// The same station at the next visit: seven more events, written into the
// erased slots and over the two oldest entries, as the station's ring does
// (the README's diff example, the golden files' comparison).
std::string BuildLaterSampleEventFile(CSampleShape* shape = nullptr);
