#include "core/config/ini_line.h"

namespace {

// The names are written by hand, in code page 1252 (e.g. "µs"), so its
// letters fold as well as ASCII's.
unsigned char FoldCase(unsigned char c) {
    if (c >= 'A' && c <= 'Z') {
        return static_cast<unsigned char>(c + 0x20);
    }
    // 0xD7 is the multiplication sign, not a letter: 0xC0 folds to 0xE0, but 0xD7 must not become
    // 0xF7, the division sign.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) {
        return static_cast<unsigned char>(c + 0x20);
    }
    switch (c) {
        case 0x8A:
            return 0x9A;  // Š
        case 0x8C:
            return 0x9C;  // Œ
        case 0x8E:
            return 0x9E;  // Ž
        case 0x9F:
            return 0xFF;  // Ÿ
        default:
            return c;
    }
}

}  // namespace

bool IsIniBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\x1A';
}

std::string_view TrimIniBlanks(std::string_view text) {
    while (!text.empty() && IsIniBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsIniBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

CIniLine ClassifyIniLine(std::string_view text) {
    CIniLine line;
    const std::string_view trimmed = TrimIniBlanks(text);
    if (trimmed.empty() || trimmed.front() == ';') {
        return line;  // blank line or comment
    }
    if (trimmed.front() == '[') {
        // The last bracket closes the name, so "[a]b]" names "a]b", and text after it is dropped.
        // Without a closing bracket the line may still be a key: "[a=1" gives the key "[a".
        const size_t close = trimmed.rfind(']');
        if (close != std::string_view::npos) {
            line.kind = EIniLineKind::kSection;
            line.name = TrimIniBlanks(trimmed.substr(1, close - 1));
            return line;
        }
    }
    // The first equals sign splits the line, so "a=b=c" gives the key "a" the value "b=c".
    const size_t equals = trimmed.find('=');
    if (equals == std::string_view::npos) {
        return line;
    }
    line.kind = EIniLineKind::kKey;
    line.name = TrimIniBlanks(trimmed.substr(0, equals));
    line.rawValue = TrimIniBlanks(trimmed.substr(equals + 1));
    return line;
}

bool IsQuotedIniValue(std::string_view rawValue) {
    return rawValue.size() >= 2 && (rawValue.front() == '"' || rawValue.front() == '\'') &&
           rawValue.back() == rawValue.front();
}

std::string_view UnquotedIniValue(std::string_view rawValue) {
    return IsQuotedIniValue(rawValue) ? rawValue.substr(1, rawValue.size() - 2) : rawValue;
}

bool IniNamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(static_cast<unsigned char>(a[i])) !=
            FoldCase(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

uint32_t IniNameHash(std::string_view name) {
    // FNV-1a over the folded bytes.
    uint32_t hash = 2166136261u;
    for (const char c : name) {
        hash ^= FoldCase(static_cast<unsigned char>(c));
        hash *= 16777619u;
    }
    return hash;
}
