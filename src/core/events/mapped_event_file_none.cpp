#include "core/events/mapped_event_file.h"

// Without a read lease a mapping could change or vanish under the buffer:
// the file is read.
std::optional<CEventBufferPtr> MapEventFile(std::FILE*, uint64_t) {
    return std::nullopt;
}
