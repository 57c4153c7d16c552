#pragma once
// Writes whole event files of a chosen size and shape with realistic,
// seed-determined content, for tests, benchmarks and the quellon-gen program.
//
// Shapes (N record slots, K empty slots, U = N - K used slots):
// - no rollover: entries in slots 1..U, oldest first, then K empty slots;
// - rollover: the newest entries in slots 1..P, then K empty slots, then the
//   oldest entries from slot P + K + 1 to the end of the file.
// An entry never runs past the end of its part: where the continuation slots
// would not fit, the additional information is cut (or left out when only the
// record slot fits).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

struct CGeneratorOptions {
    size_t slots = 1000;  // record slots after the header
    bool rollover = false;
    uint8_t rolloverCount = 1;  // header byte 1 of a wrapped ring
    // Number of empty slots K. Unset: taken from fillFraction, else a tenth of
    // the slots (at least one).
    std::optional<size_t> emptySlots;
    std::optional<double> fillFraction;  // share of used slots, 0 to 1
    // Rollover only: P, the slots of the newest part. Unset: a third of U.
    std::optional<size_t> newestSlots;
    // Every M-th entry in time order carries additional information,
    // alternately characters and hex, cycling through 1 to 8 continuation
    // slots. 0: none.
    unsigned infoEvery = 8;
    // Every M-th entry in time order is odd as files in the field are (a time
    // no clock shows, control bytes in its text, unknown codes, a descriptor
    // at its limits; odd_entries.h), one kind after the other. 0: none.
    unsigned oddEvery = 0;
    uint64_t seed = 1;
    uint8_t fileCode = 0x10;
    std::array<uint8_t, 4> ip = {192, 168, 0, 10};
    uint8_t version = 2;
};

// Where the generated parts lie; slot numbers count from 1.
struct CGeneratedLayout {
    size_t slots = 0;
    size_t frontSlots = 0;  // slots 1.. holding entries (the newest ones when rolled over)
    size_t emptySlots = 0;  // the empty slots right after the front part
    size_t backSlots = 0;   // slots at the end holding the oldest entries (rollover only)
    size_t entries = 0;
    size_t entriesWithInfo = 0;
    size_t continuationSlots = 0;
};

// Empty when the options describe a file that can be made, otherwise the
// reason.
std::string ValidateGeneratorOptions(const CGeneratorOptions& options);

// The bytes of the event file. Options that fail validation are brought into
// range (empty and newest slots cut to what fits).
std::string GenerateEventFile(const CGeneratorOptions& options, CGeneratedLayout* layout = nullptr);
