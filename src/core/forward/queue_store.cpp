/*
 * Builds a file name from the first 80 characters of the receiver and 40 of the station, then adds
 * a checksum of both in full.
 */
#include "core/forward/queue_store.h"

#include <cstdio>

#include "core/forward/crc32.h"

namespace {

char NameCharacter(char c) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '-';
    return plain ? c : '_';
}

}  // namespace

std::string QueueNameOf(const std::string& receiver, const std::string& station) {
    std::string name;
    for (const char c : receiver.substr(0, 80)) {
        name += NameCharacter(c);
    }
    name += "--";
    for (const char c : station.substr(0, 40)) {
        name += NameCharacter(c);
    }
    // The dash, eight hex digits and closing null take 10 bytes.
    char hash[16];
    std::snprintf(hash, sizeof hash, "-%08x",
                  static_cast<unsigned>(Crc32(receiver + '\n', station)));
    return name + hash;
}
