#pragma once
// Where a receiver's queue for a station is kept: a spool file of its own in
// the queue directory (spool_queue.h), named after both. The watch opens its
// queues here and sees only the seam of delivery_queue.h.
#include <cstdint>
#include <memory>
#include <string>

#include "core/forward/delivery_queue.h"

inline constexpr uint64_t kDefaultQueueLimit = 16ull << 20;  // 16 MiB per receiver
inline constexpr uint64_t kSmallestQueueLimit = 4096;
inline constexpr uint64_t kLargestQueueLimit = 1ull << 30;

// The file name (without extension) of a receiver's queue for a station:
// both in letters, digits, '.', '_' and '-', with a hash of the exact texts
// so that two names that read alike stay apart.
std::string QueueNameOf(const std::string& receiver, const std::string& station);

// Opens (or makes) the queue <directory>/<name>.*; the directory must exist.
// A build without forwarding has none.
CResult<std::unique_ptr<IDeliveryQueue>> OpenDeliveryQueue(const std::string& directory,
                                                           const std::string& name, uint64_t limit);
