#include "cli/cli_help_format.h"

#include <sstream>
#include <vector>

namespace {

// Each line of the text indented by two blanks; empty lines stay empty.
std::string Indented(const std::string& text) {
    std::istringstream lines(text);
    std::string out, line;
    while (std::getline(lines, line)) {
        out += line.empty() ? "\n" : "  " + line + "\n";
    }
    return out;
}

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

}  // namespace

std::string CHelpAllFormatter::make_expanded(const CLI::App* sub) const {
    std::string usage = make_usage(sub, ProgramName(sub) + " " + CommandName(sub));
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
    // The description and the usage each a paragraph; the option lines come
    // indented already.
    std::string out = "\n" + CommandName(sub) + ":\n" +
                      Indented(sub->get_description() + "\n\n" + usage + "\n") + options;
    if (!sub->get_footer().empty()) {
        out += "\n" + Indented(sub->get_footer());
    }
    // The subcommands of a subcommand (archive add, ...), each its own paragraph.
    for (const CLI::App* nested : sub->get_subcommands({})) {
        out += make_expanded(nested);
    }
    return out;
}
