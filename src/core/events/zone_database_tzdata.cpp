// The names of time zones from the system's tzdata (/usr/share/zoneinfo),
// read by the date library (Debian's libhowardhinnant-date-dev, built to
// use the system's database rather than a copy of its own).
#include <date/tz.h>

#include <chrono>
#include <exception>

#include "core/events/station_zone.h"

namespace nsZoneDatabase {

std::shared_ptr<const void> Locate(const std::string& name) {
    try {
        const date::time_zone* zone = date::locate_zone(name);
        // The database's zones live as long as the process: nothing to free.
        return std::shared_ptr<const void>(zone, [](const void*) {});
    } catch (const std::exception&) {
        return nullptr;
    }
}

int32_t OffsetBefore(const void* zone, int64_t localSeconds) {
    const auto* named = static_cast<const date::time_zone*>(zone);
    const date::local_seconds local{std::chrono::seconds(localSeconds)};
    const date::local_info info = named->get_info(local);
    // For a doubled or a skipped local time, first is what was in force
    // before the change.
    return static_cast<int32_t>(info.first.offset.count());
}

bool Available() {
    return true;
}

}  // namespace nsZoneDatabase
