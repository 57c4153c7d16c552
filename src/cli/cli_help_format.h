#pragma once
// The layout of --help-all: each subcommand a paragraph of its own, headed
// by its name and a colon at the left margin, its usage, description,
// arguments, options and footer indented below it. help2man makes a
// section of each, so the manual page is made from this text as it is.
// Every other help keeps CLI11's own layout.
#include <CLI/CLI.hpp>
#include <string>

class CHelpAllFormatter final : public CLI::Formatter {
  public:
    std::string make_expanded(const CLI::App* sub) const override;
};
