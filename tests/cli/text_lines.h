#pragma once
// What a program printed, line by line.
#include <string>
#include <vector>

// The text's lines, without their line feeds (a last line without one is left out).
inline std::vector<std::string> TextLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}
