#pragma once
// Numbers typed by the user: hexadecimal when the text holds "0x" anywhere,
// decimal otherwise; read as the C library's strtol reads them with a 32-bit
// long, so a number beyond the range is clamped to it, never wrapped.
#include <cstdint>
#include <string_view>

int32_t ParseNumber(std::string_view text);
