#pragma once
// printf-style formatting into a std::string. The texts of the system are
// defined by printf patterns, so keeping the patterns verbatim keeps the
// texts exactly as they must be.
#include <string>

#if defined(__GNUC__)
#define QUELLON_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define QUELLON_PRINTF(fmt, args)
#endif

std::string StrFormat(const char* format, ...) QUELLON_PRINTF(1, 2);
