#pragma once
// An export's rows written as lines a block of rows at a time: the blocks
// are made on a few threads (WorkerThreadsFor) and handed to the sink in
// row order, so the bytes are the same whatever the number of threads, and
// only the blocks in flight are held as text.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/events/parallel_blocks.h"
#include "core/view/byte_sink.h"
#include "core/view/output_block.h"

// A single thread gathers its blocks into chunks of about this size before
// it hands them on: large enough for fast writes, small enough that a
// million rows never sit in memory as text.
inline constexpr size_t kExportChunkSize = 1 << 20;
// The text of a block of rows, about: the blocks in flight hold a few MiB
// also where lines are long (the ASCII export pads every text).
inline constexpr size_t kExportBlockBytes = 256 << 10;

// Rows per block for lines of about that many bytes.
constexpr size_t ExportRowsPerBlock(size_t lineBytes) {
    const size_t rows = kExportBlockBytes / (lineBytes == 0 ? 1 : lineBytes);
    return rows < 64 ? 64 : rows > kRowsPerBlock ? kRowsPerBlock : rows;
}

inline std::string_view BytesOf(const std::string& text) {
    return text;
}
inline std::string_view BytesOf(const COutputBlock& block) {
    return block.View();
}
inline void AppendBytes(std::string& out, std::string_view bytes) {
    out += bytes;
}
inline void AppendBytes(COutputBlock& out, std::string_view bytes) {
    out.Append(bytes);
}
// Room for that many more bytes, made in one step: a buffer grown by
// doubling would copy its text and leave each thread the smaller buffers
// it outgrew.
inline void ReserveBytes(std::string& out, size_t bytes) {
    out.reserve(out.size() + bytes);
}
inline void ReserveBytes(COutputBlock& out, size_t bytes) {
    out.Reserve(bytes);
}

// Writes the opening (info lines, header) and then the lines of rows 0 to
// rowCount - 1, each of about lineBytes; makeLines(begin, end, out) appends
// the lines of the rows from begin to end to out. It runs on several
// threads at once, each with an out of its own, so it may only read what it
// shares. False when the sink refused bytes; the work then stops.
template <typename Buffer>
bool WriteRowBlocks(size_t rowCount, size_t lineBytes, std::string_view opening,
                    const std::function<void(size_t begin, size_t end, Buffer& out)>& makeLines,
                    const CByteSink& sink) {
    const size_t rowsPerBlock = ExportRowsPerBlock(lineBytes);
    const size_t blocks = (rowCount + rowsPerBlock - 1) / rowsPerBlock;
    const unsigned threads = WorkerThreadsFor(rowCount);
    const size_t window = BlockWindowFor(threads);
    // Each buffer on cache lines of its own: the threads write their sizes
    // at every line, and buffers side by side would have them wait for
    // each other's cache lines.
    struct alignas(64) CSlot {
        Buffer out;
    };
    std::vector<CSlot> slots(window);
    AppendBytes(slots[0].out, opening);
    if (blocks == 0) {
        return sink(BytesOf(slots[0].out));
    }
    return RunBlocksInOrder(
        blocks, threads, window,
        [&](size_t block, size_t slot) {
            const size_t begin = block * rowsPerBlock;
            const size_t end = std::min(rowCount, begin + rowsPerBlock);
            ReserveBytes(slots[slot].out, (end - begin) * lineBytes);
            makeLines(begin, end, slots[slot].out);
        },
        [&](size_t block, size_t slot) {
            Buffer& out = slots[slot].out;
            if (threads == 1 && out.size() < kExportChunkSize && block + 1 < blocks) {
                return true;
            }
            const bool written = sink(BytesOf(out));
            out.clear();
            return written;
        });
}
