#include "cli/cli_help_format.h"

#include <algorithm>
#include <vector>

#include "cli/cli_terminal.h"

namespace {

constexpr size_t kWidthWithoutTerminal = 80;
// The descriptions beside the names keep at least this many characters of
// a line, however narrow the terminal.
constexpr size_t kLeastDescriptionWidth = 20;

// The subcommand's name after the program's: "show", "archive add".
std::string CommandName(const CLI::App* sub) {
    std::string name = sub->get_name();
    for (const CLI::App* parent = sub->get_parent();
         parent != nullptr && parent->get_parent() != nullptr; parent = parent->get_parent()) {
        name = parent->get_name() + " " + name;
    }
    return name;
}

std::string ProgramName(const CLI::App* sub) {
    while (sub->get_parent() != nullptr) {
        sub = sub->get_parent();
    }
    return sub->get_name();
}

// Characters, not bytes: the help is UTF-8.
size_t CharacterCount(std::string_view text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// A word of a paragraph, or a piece of a word too long for any line: such
// a word (a list of names) is broken after its commas and bars, and its
// pieces are joined without a blank where they share a line.
struct CWordPiece {
    std::string_view text;
    bool joined = false;  // continues the word before it
};

std::vector<CWordPiece> PiecesOf(std::string_view paragraph, size_t longestLine) {
    std::vector<CWordPiece> pieces;
    for (size_t from = 0; from <= paragraph.size();) {
        const size_t to = std::min(paragraph.find(' ', from), paragraph.size());
        std::string_view word = paragraph.substr(from, to - from);
        from = to + 1;
        bool joined = false;
        if (CharacterCount(word) > longestLine) {
            for (size_t cut; (cut = word.find_first_of(",|")) < word.size() - 1;) {
                pieces.push_back({word.substr(0, cut + 1), joined});
                word.remove_prefix(cut + 1);
                joined = true;
            }
        }
        pieces.push_back({word, joined});
    }
    return pieces;
}

}  // namespace

size_t HelpWidth() {
    const size_t columns = StdoutTerminalColumns();
    return columns != 0 ? columns : kWidthWithoutTerminal;
}

std::string WrappedText(std::string_view text, size_t width, std::string_view firstPrefix,
                        std::string_view restPrefix) {
    std::string out;
    std::string_view prefix = firstPrefix;
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view paragraph = text.substr(start, end - start);
        start = end + 1;
        if (paragraph.empty()) {
            if (end < text.size()) {
                out += '\n';
            }
            prefix = restPrefix;
            continue;
        }
        std::string line(prefix);
        size_t lineWidth = CharacterCount(prefix);
        bool lineHasWord = false;
        for (const CWordPiece& piece : PiecesOf(paragraph, width - CharacterCount(restPrefix))) {
            const size_t pieceWidth = CharacterCount(piece.text);
            const size_t blank = lineHasWord && !piece.joined ? 1 : 0;
            if (lineHasWord && lineWidth + blank + pieceWidth > width) {
                out += line + '\n';
                line = restPrefix;
                lineWidth = CharacterCount(restPrefix);
            } else if (blank != 0) {
                line += ' ';
                ++lineWidth;
            }
            line += piece.text;
            lineWidth += pieceWidth;
            lineHasWord = true;
        }
        out += line + '\n';
        prefix = restPrefix;
    }
    return out;
}

CHelpFormatter::CHelpFormatter(size_t width)
    : m_width(std::max(width, get_column_width() + kLeastDescriptionWidth)) {}

std::string CHelpFormatter::Entry(const std::string& name, const std::string& description) const {
    const size_t column = get_column_width();
    const std::string left = "  " + name;
    if (description.empty()) {
        return left + '\n';
    }
    const std::string indent(column, ' ');
    if (CharacterCount(left) >= column) {
        return left + '\n' + WrappedText(description, m_width, indent, indent);
    }
    return WrappedText(description, m_width, left + std::string(column - CharacterCount(left), ' '),
                       indent);
}

std::string CHelpFormatter::make_option(const CLI::Option* option, bool positional) const {
    return Entry(make_option_name(option, positional) + make_option_opts(option),
                 make_option_desc(option));
}

std::string CHelpFormatter::make_subcommand(const CLI::App* sub) const {
    return Entry(sub->get_display_name(true), sub->get_description());
}

std::string CHelpFormatter::make_description(const CLI::App* app) const {
    const std::string description = CLI::Formatter::make_description(app);
    return description.empty() ? description : WrappedText(description, m_width);
}

std::string CHelpFormatter::make_footer(const CLI::App* app) const {
    const std::string footer = CLI::Formatter::make_footer(app);
    return footer.empty() ? footer : WrappedText(footer, m_width);
}

std::string CHelpFormatter::make_usage(const CLI::App* app, std::string name) const {
    return WrappedText(CLI::Formatter::make_usage(app, std::move(name)), m_width, {}, "  ");
}

std::string CHelpFormatter::make_expanded(const CLI::App* sub) const {
    std::string usage = CLI::Formatter::make_usage(sub, ProgramName(sub) + " " + CommandName(sub));
    usage.erase(0, usage.find(':') + 1);
    usage.erase(0, usage.find_first_not_of(' '));

    std::string options;
    const std::vector<const CLI::Option*> shown =
        sub->get_options([sub](const CLI::Option* option) {
            return !option->get_group().empty() && option != sub->get_help_ptr();
        });
    for (const bool positional : {true, false}) {
        for (const CLI::Option* option : shown) {
            if (option->nonpositional() != positional) {
                options += make_option(option, positional);
            }
        }
    }
    // The description and the usage each a paragraph, indented by two
    // blanks; the option lines come indented already.
    std::string out =
        "\n" + CommandName(sub) + ":\n" +
        WrappedText(sub->get_description() + "\n\n" + usage + "\n", m_width, "  ", "  ") + options;
    if (!sub->get_footer().empty()) {
        out += "\n" + WrappedText(sub->get_footer(), m_width, "  ", "  ");
    }
    // The subcommands of a subcommand (archive add, ...), each its own paragraph.
    for (const CLI::App* nested : sub->get_subcommands({})) {
        out += make_expanded(nested);
    }
    return out;
}
