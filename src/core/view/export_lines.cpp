#include "core/view/export_lines.h"

namespace {

// One line from the texts of the shown columns.
template <typename TextOf>
void AppendLine(std::string& out, const CColumnFlags& flags, std::string_view separator,
                const CColumnWidths* widths, TextOf textOf) {
    const size_t start = out.size();
    for (size_t column = 0; column < kColumnCount; ++column) {
        if (flags[column] != 1) {
            continue;
        }
        if (widths != nullptr) {
            AppendPadded(out, textOf(column), (*widths)[column]);
        } else {
            out += textOf(column);
        }
        out += separator;
    }
    // Trim this line's end only: out may hold earlier lines.
    size_t end = out.size();
    while (end > start && separator.find(out[end - 1]) != std::string_view::npos) {
        --end;
    }
    out.resize(end);
    out += kLineEnd;
}

}  // namespace

std::string PadRight(const std::string& text, int width) {
    std::string padded;
    AppendPadded(padded, text, width);
    return padded;
}

void AppendPadded(std::string& line, std::string_view text, int width) {
    line += text;
    if (width > 0 && text.size() < static_cast<size_t>(width)) {
        line.append(static_cast<size_t>(width) - text.size(), ' ');
    }
}

std::string BuildHeaderLine(const CColumnFlags& flags, std::string_view separator,
                            const CColumnWidths* widths) {
    std::string line;
    AppendLine(line, flags, separator, widths,
               [](size_t column) { return std::string_view(kListColumns[column].header); });
    return line;
}

void AppendRowLine(std::string& out, const CRowTexts& texts, const CColumnFlags& flags,
                   std::string_view separator, const CColumnWidths* widths) {
    AppendLine(out, flags, separator, widths,
               [&texts](size_t column) { return std::string_view(texts[column]); });
}

std::string BuildRowLine(const CRowTexts& texts, const CColumnFlags& flags,
                         std::string_view separator, const CColumnWidths* widths) {
    std::string line;
    AppendRowLine(line, texts, flags, separator, widths);
    return line;
}

std::string BuildRulerLine(const CColumnFlags& flags, const CColumnWidths& widths) {
    std::string line;
    for (size_t column = 0; column < kColumnCount; ++column) {
        if (flags[column] == 1 && widths[column] > 0) {
            line.append(static_cast<size_t>(widths[column]), '-');
        }
        if (flags[column] == 1) {
            line += '+';
        }
    }
    return line + kLineEnd;
}
