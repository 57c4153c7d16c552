// quellon-make-sample: rewrites the bundled sample event file
// (data/sample/Sample_AR.bin) from the scenario in sample_scenario.cpp, or
// writes the same station at its next visit (--later), the newer file of the
// README's diff example.
#include <fstream>
#include <iostream>
#include <string>

#include "sample_scenario.h"

int main(int argc, char** argv) {
    const bool later = argc == 3 && std::string(argv[1]) == "--later";
    if (argc != 2 + (later ? 1 : 0)) {
        std::cerr << "usage: quellon-make-sample [--later] OUTPUT.bin\n";
        return 2;
    }
    const char* output = argv[argc - 1];
    CSampleShape shape;
    const std::string bytes =
        later ? BuildLaterSampleEventFile(&shape) : BuildSampleEventFile(&shape);
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::cerr << "quellon-make-sample: cannot write " << output << "\n";
        return 1;
    }
    std::cout << output << ": " << shape.slots << " slots; newest " << shape.newestEntries
              << " entries in slots 1-" << shape.newestSlots << ", " << shape.emptySlots
              << " empty, oldest " << shape.oldestEntries << " entries in slots "
              << shape.newestSlots + shape.emptySlots + 1 << "-" << shape.slots << "\n";
    return 0;
}
