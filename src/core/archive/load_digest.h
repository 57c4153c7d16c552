#pragma once
// The digest of a load's bytes: 128 bits of XXH3, so that two different
// files have the same digest with a chance far below that of a fault of the
// machine. A load whose digest is that of the station's last add is the
// same file again, and brings nothing new: the archive holds every entry of
// that file since that add. A watch of a quiet station fetches such files
// again and again.
#include <array>
#include <cstdint>
#include <optional>

#include "core/events/event_buffer.h"

// Nothing in a build without the digest's library.
std::optional<std::array<uint8_t, 16>> LoadDigestOf(const CEventBuffer& load);
