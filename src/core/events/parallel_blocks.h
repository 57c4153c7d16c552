#pragma once
// Work on many rows split into blocks of a few thousand rows, done on a small
// pool of threads and handed on in block order: the walk's text search and
// column measure, and every export's lines. Whatever the number of threads,
// the blocks are handed on in the same order with the same contents, so one
// thread gives the same bytes as eight.
#include <cstddef>
#include <cstdint>
#include <functional>

// Rows per block: enough that a block's work dwarfs handing it between
// threads, few enough that the blocks in flight hold a few MiB of text.
inline constexpr size_t kRowsPerBlock = 4096;

// The environment variable that chooses the number of threads (1 to 64),
// for benchmarks and tests.
inline constexpr const char* kThreadsVariable = "QUELLON_THREADS";

// The threads a job of this many rows gets: the cores the process may run
// on (its affinity, on Linux), at most 8, and 1 while the rows fit in a few
// blocks (starting threads would cost more than they save). QUELLON_THREADS, when it holds a number
// from 1 to 64, decides instead.
unsigned WorkerThreadsFor(size_t rows);

// The number of blocks that cover the rows.
constexpr size_t BlockCountOf(size_t rows) {
    return (rows + kRowsPerBlock - 1) / kRowsPerBlock;
}

// Blocks 0 to count - 1: work(block, slot) runs on one of `threads` threads
// (on the calling thread when threads is 1), then done(block, slot) on the
// calling thread, in block order. The slot (0 to window - 1) is the block's
// place among the blocks in flight: work fills what belongs to its slot,
// done hands it on; a slot goes to the next block only after done has
// returned. At most `window` blocks are in flight, so what they hold stays
// bounded. done returning false stops the work (no later block is handed on)
// and makes the call return false. An exception thrown by work or done is
// thrown again on the calling thread once every thread has ended.
bool RunBlocksInOrder(size_t count, unsigned threads, size_t window,
                      const std::function<void(size_t block, size_t slot)>& work,
                      const std::function<bool(size_t block, size_t slot)>& done);

// The window for that many threads: each thread has a block to work on,
// and two more are done ahead while the calling thread hands one on.
constexpr size_t BlockWindowFor(unsigned threads) {
    return threads <= 1 ? 1 : size_t{threads} + 2;
}

// Splits the bytes 0 to size - 1 into parts of whole 4 KiB pages and runs
// part(begin, end) for each, on several threads for sizes of many MiB
// (QUELLON_THREADS or the cores the process may run on, at most 8), on the
// calling thread alone otherwise. Every part has run when it returns.
void RunOnPagesInParallel(size_t size, const std::function<void(size_t begin, size_t end)>& part);

// Writes a zero into every page of fresh memory about to be filled, on
// several threads for sizes of many MiB: the system takes one fault per
// page at its first write, and on one thread those faults cost more than
// reading a large file into the memory.
void TouchPages(uint8_t* memory, size_t size);
