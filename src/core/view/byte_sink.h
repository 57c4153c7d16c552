#pragma once
// Where an export's bytes go, chunk by chunk: a file, standard output, a
// buffer. Its own header, so that the writers of blocks (row_blocks_writer.h)
// and the exports that use them (export.h) both name it without naming each
// other.
#include <functional>
#include <string_view>

// Receives the export's bytes chunk by chunk; false stops the export.
using CByteSink = std::function<bool(std::string_view bytes)>;
