// quellon-make-sample: rewrites the bundled sample event file
// (data/sample/Sample_AR.bin) from the scenario in sample_scenario.cpp.
#include <fstream>
#include <iostream>

#include "sample_scenario.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: quellon-make-sample OUTPUT.bin\n";
        return 2;
    }
    CSampleShape shape;
    const std::string bytes = BuildSampleEventFile(&shape);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closed before the test, so that an error while writing the last buffered bytes is noticed
    // too; a failed open is caught by the same test.
    out.close();
    if (!out) {
        std::cerr << "quellon-make-sample: cannot write " << argv[1] << "\n";
        return 1;
    }
    // Slots are counted from 1. If the newest part took 40 slots and 6 were empty, the oldest part
    // would start at 40 + 6 + 1 = 47.
    std::cout << argv[1] << ": " << shape.slots << " slots; newest " << shape.newestEntries
              << " entries in slots 1-" << shape.newestSlots << ", " << shape.emptySlots
              << " empty, oldest " << shape.oldestEntries << " entries in slots "
              << shape.newestSlots + shape.emptySlots + 1 << "-" << shape.slots << "\n";
    return 0;
}
