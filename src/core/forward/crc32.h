#pragma once
// CRC-32 (ISO-HDLC: the polynomial of zlib and Ethernet): the checksum of a
// queue's records and the short hash of a queue's name.
#include <cstdint>
#include <string_view>

// The checksum of first and second one after the other.
uint32_t Crc32(std::string_view first, std::string_view second = {});
