/*
 * Generates a wrapped ring, then overwrites the start of its gap with plain Info records, which
 * gives the same file as a later visit would find it. The layout filled in by the generator says
 * where the gap lies, and no byte outside it changes.
 */
#include "later_ring.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "event_generator.h"

std::string LaterRing(size_t slots) {
    CGeneratorOptions options;
    options.slots = slots;
    options.rollover = true;
    options.emptySlots = slots / 100;
    CGeneratedLayout layout;
    std::string bytes = GenerateEventFile(options, &layout);
    // At least one slot of the gap stays empty: a gap of 100 slots takes 99 records, not 5000.
    const size_t written = std::min<size_t>(5000, layout.emptySlots - 1);
    for (size_t n = 0; n < written; ++n) {
        // 2013-09-17 23:mm:ss, task 1, module 1, an Info event of code 0x401.
        const uint8_t record[16] = {13,
                                    9,
                                    17,
                                    23,
                                    static_cast<uint8_t>((n / 60) % 60),
                                    static_cast<uint8_t>(n % 60),
                                    static_cast<uint8_t>(n >> 8),
                                    static_cast<uint8_t>(n),
                                    0,
                                    1,
                                    0x10,
                                    0x00,
                                    0x54,
                                    0x01,
                                    0,
                                    0};
        // The added 1 skips the slot the header takes.
        std::memcpy(bytes.data() + 16 * (layout.frontSlots + 1 + n), record, sizeof record);
    }
    return bytes;
}
