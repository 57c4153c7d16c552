#pragma once
// Entries as stations in the field have written them and the viewer must show
// as they are: fields no clock shows, control bytes in character
// information, codes no catalogue knows, unusual info descriptors. The
// generator gives every N-th entry one of them (quellon-gen --odd-every), for
// the tests of what reaches a terminal, a file or a reader.
#include <cstddef>

#include "event_file_builder.h"
#include "gen_random.h"

// The odd kinds come in turn: index 0 a time, 1 control bytes, 2 codes, 3 a
// descriptor, 4 a time again (another field), ... `room` is the number of
// continuation slots the entry may take; an oddity that needs more than that
// takes what fits.
void MakeOddEntry(CRecordSpec& fields, size_t index, size_t room, CGenRandom& random);
