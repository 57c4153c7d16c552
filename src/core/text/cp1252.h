#pragma once
// Texts of the system are strings of code page 1252 bytes, as they stand in
// the INI files and the exports. Terminals and the toolkit speak UTF-8.
#include <cstddef>
#include <string>
#include <string_view>

std::string Cp1252ToUtf8(std::string_view text);
// Characters without a code page 1252 byte become '?'; malformed UTF-8 bytes too.
std::string Utf8ToCp1252(std::string_view text);

// Decodes one well-formed UTF-8 sequence at text[pos]; its length, or 0 when
// the bytes there are not one (overlong forms and surrogates included).
size_t DecodeUtf8(std::string_view text, size_t pos, char32_t& cp);
