#pragma once
// How the private-profile rules read one line of an INI file, and how they
// compare names: without regard to case, for ASCII and code page 1252.
#include <cstdint>
#include <string_view>

enum class EIniLineKind : uint8_t { kOther, kSection, kKey };

// Views into the line that was classified.
struct CIniLine {
    EIniLineKind kind = EIniLineKind::kOther;
    // The section's or the key's name, without the blanks around it.
    std::string_view name;
    // A key's value without the blanks around it, quotes still on.
    std::string_view rawValue;
};

// A line without its line end: a comment or blank line, a section header or a key.
CIniLine ClassifyIniLine(std::string_view text);

// Blanks around lines, names and values; 0x1A is the end-of-file mark that
// old editors leave at the end of a file.
bool IsIniBlank(char c);
std::string_view TrimIniBlanks(std::string_view text);

// A raw value enclosed in a pair of matching single or double quotes: a
// read gives it without them.
bool IsQuotedIniValue(std::string_view rawValue);
// The value a read gives, before it is cut after 258 characters.
std::string_view UnquotedIniValue(std::string_view rawValue);

bool IniNamesEqual(std::string_view a, std::string_view b);
// The same number for every two names that IniNamesEqual calls equal.
uint32_t IniNameHash(std::string_view name);
