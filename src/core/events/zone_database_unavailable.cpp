// A build without a time-zone database (the Windows cross build: Debian has
// no date library for it): fixed offsets only.
#include "core/events/station_zone.h"

namespace nsZoneDatabase {

std::shared_ptr<const void> Locate(const std::string&) {
    return nullptr;
}

int32_t OffsetBefore(const void*, int64_t) {
    return 0;
}

bool Available() {
    return false;
}

}  // namespace nsZoneDatabase
