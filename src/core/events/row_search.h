#pragma once
// Finding the rows of a list that hold a text search, for the desktop
// program's find bar: a million rows are searched in blocks that a few
// threads share, and a search that a newer one has made stale stops at the
// next block. Only read while it runs: the list's bytes, the search and the
// list's catalogue snapshot (filled when it was taken).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/config/event_text_catalog.h"
#include "core/events/event_list.h"
#include "core/events/text_search.h"

// The indexes of the rows whose searched columns hold the search, in list
// order; nothing when cancelled is set before the search has ended (the
// caller then has a newer search to run). threads: as WorkerThreadsFor
// gives them for the rows.
std::optional<std::vector<uint32_t>> FindMatchingRows(const CEventList& rows,
                                                      const CTextSearch& search,
                                                      const std::atomic<bool>& cancelled,
                                                      unsigned threads);

// The row whose time stamp lies nearest the given microseconds (as
// MicrosecondsOf counts them); the newest of equally near ones (the
// smallest index). None for an empty list.
std::optional<size_t> NearestRowToTime(const CEventList& rows, int64_t micros);
