#pragma once
// The layout of the help texts: CLI11's own (the option names in a column of
// their own, the descriptions beside them), with every text broken at its
// blanks into lines that fit the width (the terminal's; 80 for a file or a
// pipe). --help-all has each subcommand a paragraph of its own, headed by
// its name and a colon at the left margin, its usage, description,
// arguments, options and footer indented below it; help2man makes a section
// of each, so the manual page is made from this text as it is.
#include <CLI/CLI.hpp>
#include <cstddef>
#include <string>
#include <string_view>

// The width of the help: the terminal's where standard output is one, 80
// otherwise.
size_t HelpWidth();

// The text broken at its blanks into lines of at most width characters, each
// ending in "\n": the first line after firstPrefix, the others after
// restPrefix (both counted in the width). The text's own line breaks stay;
// a word longer than a line stands alone on its line.
std::string WrappedText(std::string_view text, size_t width, std::string_view firstPrefix = {},
                        std::string_view restPrefix = {});

class CHelpFormatter final : public CLI::Formatter {
  public:
    explicit CHelpFormatter(size_t width);

    std::string make_option(const CLI::Option* option, bool positional) const override;
    std::string make_subcommand(const CLI::App* sub) const override;
    std::string make_description(const CLI::App* app) const override;
    std::string make_footer(const CLI::App* app) const override;
    std::string make_usage(const CLI::App* app, std::string name) const override;
    std::string make_expanded(const CLI::App* sub) const override;

  private:
    // A name in the left column and its description beside it, as CLI11
    // lays out options and subcommands.
    std::string Entry(const std::string& name, const std::string& description) const;

    size_t m_width;
};
