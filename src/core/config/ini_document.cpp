// The reading and writing rules of INI files, on the lines held in memory.
#include <climits>
#include <cstdint>

#include "config/ini_file.h"

namespace {

// Blanks around lines, names and values; 0x1A is the end-of-file mark that
// old editors leave at the end of a file.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\x1A';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Names compare without regard to case, for ASCII and for the letters of
// code page 1252 (the names are written by hand, e.g. "µs").
unsigned char FoldCase(unsigned char c) {
    if (c >= 'A' && c <= 'Z') {
        return static_cast<unsigned char>(c + 0x20);
    }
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

bool NamesEqual(std::string_view a, std::string_view b) {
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

bool IsQuote(char c) {
    return c == '"' || c == '\'';
}

bool IsQuotedPair(std::string_view value) {
    return value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front();
}

std::string ReadValue(std::string_view raw) {
    if (IsQuotedPair(raw)) {
        raw = raw.substr(1, raw.size() - 2);
    }
    return std::string(raw.substr(0, kIniMaxValueLength));
}

// The text to write so that reading it gives the value back.
std::string StoredValue(std::string_view value) {
    std::string text(value);
    for (char& c : text) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    if (!text.empty() && (IsBlank(text.front()) || IsBlank(text.back()) || IsQuotedPair(text))) {
        text = '"' + text + '"';
    }
    return text;
}

int ParseLeadingInt(std::string_view text) {
    size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    int64_t magnitude = 0;
    const int64_t limit = negative ? -static_cast<int64_t>(INT_MIN) : INT_MAX;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        magnitude = magnitude * 10 + (text[pos] - '0');
        if (magnitude > limit) {
            magnitude = limit;
        }
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

}  // namespace

CIniDocument::CLine CIniDocument::Classify(std::string text) {
    CLine line;
    line.text = std::move(text);
    const std::string_view whole = line.text;
    const std::string_view trimmed = TrimBlanks(whole);
    const size_t start = static_cast<size_t>(trimmed.data() - whole.data());
    const auto setName = [&](std::string_view name) {
        name = TrimBlanks(name);
        line.nameBegin = static_cast<size_t>(name.data() - whole.data());
        line.nameLength = name.size();
    };
    if (trimmed.empty() || trimmed.front() == ';') {
        return line;  // blank line or comment
    }
    if (trimmed.front() == '[') {
        const size_t close = trimmed.rfind(']');
        if (close != std::string_view::npos) {
            line.kind = ELineKind::kSection;
            setName(trimmed.substr(1, close - 1));
            return line;
        }
    }
    const size_t equals = trimmed.find('=');
    if (equals == std::string_view::npos) {
        return line;
    }
    line.kind = ELineKind::kKey;
    setName(trimmed.substr(0, equals));
    const std::string_view value = TrimBlanks(trimmed.substr(equals + 1));
    line.valueBegin =
        value.empty() ? start + equals + 1 : static_cast<size_t>(value.data() - whole.data());
    line.valueLength = value.size();
    return line;
}

CIniDocument CIniDocument::Parse(std::string_view bytes) {
    CIniDocument document;
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        document.m_lines.push_back(Classify(std::string(line)));
    }
    return document;
}

size_t CIniDocument::FindSection(std::string_view section) const {
    section = TrimBlanks(section);
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind == ELineKind::kSection && NamesEqual(m_lines[i].Name(), section)) {
            return i;
        }
    }
    return m_lines.size();
}

size_t CIniDocument::FindKey(size_t sectionLine, std::string_view key) const {
    key = TrimBlanks(key);
    for (size_t i = sectionLine + 1; i < m_lines.size(); ++i) {
        if (m_lines[i].kind == ELineKind::kSection) {
            break;
        }
        if (m_lines[i].kind == ELineKind::kKey && NamesEqual(m_lines[i].Name(), key)) {
            return i;
        }
    }
    return m_lines.size();
}

std::optional<std::string> CIniDocument::Find(std::string_view section,
                                              std::string_view key) const {
    const size_t sectionLine = FindSection(section);
    if (sectionLine == m_lines.size()) {
        return std::nullopt;
    }
    const size_t keyLine = FindKey(sectionLine, key);
    if (keyLine == m_lines.size()) {
        return std::nullopt;
    }
    return ReadValue(m_lines[keyLine].RawValue());
}

int CIniDocument::FindInt(std::string_view section, std::string_view key, int defaultValue) const {
    const std::optional<std::string> value = Find(section, key);
    if (!value || value->empty()) {
        return defaultValue;
    }
    return ParseLeadingInt(*value);
}

void CIniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
    section = TrimBlanks(section);
    key = TrimBlanks(key);
    const std::string stored = StoredValue(value);
    const size_t sectionLine = FindSection(section);
    if (sectionLine == m_lines.size()) {
        m_lines.push_back(Classify("[" + std::string(section) + "]"));
        m_lines.push_back(Classify(std::string(key) + "=" + stored));
        return;
    }
    const size_t keyLine = FindKey(sectionLine, key);
    if (keyLine != m_lines.size()) {
        // The key keeps the spelling the file gives it.
        CLine& line = m_lines[keyLine];
        line = Classify(std::string(line.Name()) + "=" + stored);
        return;
    }
    // After the section's last key, so comments and blank lines that close
    // the section stay where they are.
    size_t insertAfter = sectionLine;
    for (size_t i = sectionLine + 1; i < m_lines.size(); ++i) {
        if (m_lines[i].kind == ELineKind::kSection) {
            break;
        }
        if (m_lines[i].kind == ELineKind::kKey) {
            insertAfter = i;
        }
    }
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(insertAfter + 1),
                   Classify(std::string(key) + "=" + stored));
}

std::string CIniDocument::Serialize() const {
    size_t size = 0;
    for (const CLine& line : m_lines) {
        size += line.text.size() + 2;
    }
    std::string bytes;
    bytes.reserve(size);
    for (const CLine& line : m_lines) {
        bytes += line.text;
        bytes += "\r\n";
    }
    return bytes;
}
