#pragma once
// An event file's pages mapped into memory instead of read into a copy: no
// fresh memory to clear, no bytes to copy in (a quarter of a thread's time
// for a large file). A mapping shows what the file holds now, so it is made
// only where the system lets this process be told before anyone writes to
// or shortens the file (a read lease, on Linux): a program that opens the
// file to write waits until the mapped bytes have been copied into memory of
// the buffer's own, which takes their place at the same addresses. So the
// buffer keeps the bytes of its load, whatever happens to the file, as a
// buffer that was read does.
//
// Where there is no such lease (another system, a file of another user, a
// file open for writing right now, a file system without leases) nothing is
// mapped and the caller reads the file.
#include <cstdio>
#include <optional>

#include "core/events/event_buffer.h"

// The whole file, just opened for reading, mapped under a lease; none where
// that cannot be had. A file larger than `limit` bytes or empty is never
// mapped (the reader tells why).
std::optional<CEventBufferPtr> MapEventFile(std::FILE* file, uint64_t limit);
