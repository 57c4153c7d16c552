#pragma once
// The upper-case hexadecimal digits, as "%X" writes them: the texts of codes
// and additional information, and the password's stored form.
inline constexpr char kHexDigits[] = "0123456789ABCDEF";
