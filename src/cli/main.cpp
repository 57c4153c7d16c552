// quellon-cli: the event history of an RZ5 Ethernet CPU station for batch
// work and scripts, on the same core and the same files beside the program as
// the desktop program, so its exports are the same bytes.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_archive.h"
#include "cli/cli_catalog.h"
#include "cli/cli_command.h"
#include "cli/cli_console.h"
#include "cli/cli_diff.h"
#include "cli/cli_export.h"
#include "cli/cli_fetch.h"
#include "cli/cli_help_format.h"
#include "cli/cli_history.h"
#include "cli/cli_interrupt.h"
#include "cli/cli_report.h"
#include "cli/cli_service_report.h"
#include "cli/cli_show.h"
#include "cli/cli_stats.h"
#include "cli/cli_watch.h"
#include "core/session/settings_keys.h"
#include "core/text/program_version.h"

namespace {

// The subcommands, in the order --help lists them. The usage line names
// their forms in the order of usagePlace: the commands on files first, then
// those that ask a station, then the catalogue and the archive.
struct CCommandEntry {
    CAddCommand add;
    int usagePlace;
};
constexpr CCommandEntry kCommands[] = {
    {AddShowCommand, 0},   {AddExportCommand, 1},  {AddStatsCommand, 2},
    {AddReportCommand, 3}, {AddFetchCommand, 6},   {AddDiffCommand, 4},
    {AddWatchCommand, 5},  {AddCatalogCommand, 7}, {AddArchiveCommand, 8},
};

const std::string kProgramDescription =
    std::string(
        "Orvanel: reads the event history of an RZ5 Ethernet CPU (7316) station.\n"
        "The catalogue (ClassId.ini, Class0.ini to Class3.ini) and the settings file\n") +
    kSettingsFileName +
    " are read from the directory of this program; installed (in\n"
    "<prefix>/bin beside <prefix>/share/quellon), the catalogue from\n"
    "$XDG_DATA_HOME/quellon file by file before <prefix>/share/quellon, and the\n"
    "settings from $XDG_CONFIG_HOME/quellon. Without a filter option no filter\n"
    "is applied (Debug events stay hidden).\n"
    "Exit status: 0 done, 1 failed (the reason on standard error), 2 wrong usage,\n"
    "128 + the signal when interrupted (no temporary file is left behind).";

// The line bad usage prints on standard error, broken to fit 80 columns:
// every form of every subcommand.
std::string UsageLine(const std::vector<CCliCommand>& commands) {
    std::vector<size_t> order(commands.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(), [](size_t a, size_t b) {
        return kCommands[a].usagePlace < kCommands[b].usagePlace;
    });
    std::string forms;
    for (const size_t i : order) {
        for (const std::string& form : commands[i].usage) {
            forms += (forms.empty() ? "" : " | ") + form;
        }
    }
    return WrappedText(
        std::string("Usage: ") + kProgramName + " (" + forms + ") [options]; see --help", 80, {},
        "  ");
}

// A negative number for an unsigned option would wrap around to a huge one
// (CLI11 reads "-1" as 18446744073709551615): every option of an unsigned
// type, of every subcommand, refuses a value that begins with a minus sign.
void RefuseNegativeUnsignedValues(CLI::App& app) {
    const CLI::Validator notNegative(
        [](std::string& value) {
            const size_t first = value.find_first_not_of(" \t");
            return first != std::string::npos && value[first] == '-'
                       ? "'" + value + "' is negative; it takes 0 or more"
                       : std::string();
        },
        "", "not negative");
    for (CLI::Option* option : app.get_options()) {
        if (option->get_type_name().rfind("UINT", 0) == 0) {
            option->check(notNegative);
        }
    }
    for (CLI::App* sub : app.get_subcommands({})) {
        RefuseNegativeUnsignedValues(*sub);
    }
}

// A first word that names no subcommand is said as such (CLI11 says only
// that a subcommand is required).
std::string UnknownSubcommandText(const CLI::App& app) {
    if (!app.get_subcommands().empty()) {
        return {};
    }
    const std::vector<std::string> rest = app.remaining();
    if (rest.empty() || rest.front().empty() || rest.front()[0] == '-') {
        return {};
    }
    std::string names;
    for (const CLI::App* sub : app.get_subcommands({})) {
        names += (names.empty() ? "" : ", ") + sub->get_name();
    }
    return "unknown subcommand '" + rest.front() + "' (subcommands: " + names + ")";
}

CCliStatus Run(int argc, const char* const* argv, std::string& usage) {
    CLI::App app{kProgramDescription, kProgramName};
    app.set_version_flag("--version",
                         std::string(kProgramName) + " (" + kProjectName + ") " + kProjectVersion);
    app.formatter(std::make_shared<CHelpFormatter>(HelpWidth()));
    app.require_subcommand(1);
    // CLI11 takes "/name" for an option on Windows: a path like "/data/x.bin"
    // (the current drive's root) would never reach the command as a file.
    app.allow_windows_style_options(false);

    std::vector<CCliCommand> commands;
    for (const CCommandEntry& entry : kCommands) {
        commands.push_back(entry.add(app));
    }
    usage = UsageLine(commands);
    // After the subcommands, which would take it over otherwise.
    app.set_help_all_flag("--help-all", "Print the help of every subcommand and exit");
    RefuseNegativeUnsignedValues(app);

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& done) {
        // --help and --version: a reader of the text that went away is a failure too.
        const int status = app.exit(done);
        return std::cout.flush() ? CCliStatus::Exit(status) : StdoutWritten(false);
    } catch (const CLI::ParseError& error) {
        const std::string unknown = UnknownSubcommandText(app);
        return CCliStatus::BadUsage(UsageError(unknown.empty() ? error.what() : unknown));
    }
    for (const CCliCommand& command : commands) {
        if (command.parser->parsed()) {
            return command.run();
        }
    }
    return CCliStatus::Ok();
}

}  // namespace

int main(int argc, char** argv) {
    RemoveTemporaryFilesWhenInterrupted();
    const CConsoleSession console(argc, argv);
    std::string usage;
    try {
        return Run(console.Count(), console.Values(), usage).Tell(usage);
    } catch (const std::exception& error) {
        // Unwinding here removes the temporary files of the writers on the way.
        std::cerr << kProgramName << ": " << error.what() << std::endl;
        return kExitFailure;
    }
}
