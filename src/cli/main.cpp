// quellon-cli: the event history of an RZ5 Ethernet CPU station for batch
// work and scripts, on the same core and the same files beside the program as
// the desktop program, so its exports are the same bytes.
#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>
#include <string>

#include "cli/cli_console.h"
#include "cli/cli_export.h"
#include "cli/cli_fetch.h"
#include "cli/cli_help_format.h"
#include "cli/cli_history.h"
#include "cli/cli_interrupt.h"
#include "cli/cli_report.h"
#include "cli/cli_show.h"
#include "core/session/file_layout.h"
#include "core/session/settings_keys.h"
#include "core/text/program_version.h"

namespace {

const std::string kUsage =
    std::string("Usage: ") + kProgramName +
    " (show EVENTFILE | export EVENTFILE (--csv OUT | --ascii OUT) | fetch --host ADDR "
    "--file TAG --output OUT) [options]; see --help\n";

void AddViewOptions(CLI::App& command, CHistoryOptions& options) {
    command.add_option("--columns", options.columns,
                       "Columns to write: 'all' or a comma-separated list of "
                       "Cntr,Date,Time,ms,us,Id,Name,Adr,Prio,Code,Text,Rep,AddInfo "
                       "(default: the column flags of the settings file). The columns always "
                       "come in the list's order, as in the desktop program's exports, "
                       "whatever order they are given in");
    command.add_option("--sep", options.separator,
                       "Separator text (default: SepCsv or SepAscii of the settings file)");
    command.add_option("--address", options.filter.address,
                       "Address filter: cpu:own|cpu:other|cpu:all|module:N|module:all|"
                       "signal:M:S|ethernet|system (N, M 1-16 or all; S 0-15 or all)");
    command.add_option("--event", options.filter.eventCode,
                       "Event code filter, decimal or with 0x hexadecimal (e.g. 0x407)");
    command.add_option("--priority", options.filter.priorities,
                       "Priority filter: comma-separated Debug,Info,Warn,Error,Fatal,Unknown");
    command.add_option("--task", options.filter.taskId,
                       "Task id filter, decimal or with 0x hexadecimal");
    command
        .add_option("--catalog", options.catalog,
                    std::string("Directory that alone holds the event text catalogue "
                                "(default: the environment variable ") +
                        kCatalogVariable + ", else the program's own catalogue)")
        ->type_name("DIR");
}

int Run(int argc, const char* const* argv) {
    CLI::App app{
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
            "128 + the signal when interrupted (no temporary file is left behind).",
        kProgramName};
    app.set_version_flag("--version",
                         std::string(kProgramName) + " (" + kProjectName + ") " + kProjectVersion);
    app.formatter(std::make_shared<CHelpAllFormatter>());
    app.require_subcommand(1);
    // CLI11 takes "/name" for an option on Windows: a path like "/data/x.bin"
    // (the current drive's root) would never reach the command as a file.
    app.allow_windows_style_options(false);
    CHistoryOptions options;

    CLI::App* show = app.add_subcommand("show", "Print the info lines and the event table");
    show->add_option("EVENTFILE", options.eventFile, "Event file (.bin; '-': standard input)")
        ->required();
    AddViewOptions(*show, options);

    CLI::App* exportCommand = app.add_subcommand(
        "export", "Write the CSV or ASCII export the desktop program writes after Open File");
    exportCommand
        ->add_option("EVENTFILE", options.eventFile, "Event file (.bin; '-': standard input)")
        ->required();
    exportCommand->add_option("--csv", options.csvOut, "Write CSV to OUT ('-': standard output)");
    exportCommand->add_option("--ascii", options.asciiOut,
                              "Write the ASCII table to OUT ('-': standard output)");
    AddViewOptions(*exportCommand, options);

    CFetchOptions fetch;
    CLI::App* fetchCommand = app.add_subcommand(
        "fetch", "Fetch an event file from the station by FTP, as Open CPU does, and save it");
    fetchCommand->add_option("--host", fetch.host, "The station's IPv4 address")->required();
    fetchCommand->add_option("--port", fetch.port, "FTP port (default 21)");
    fetchCommand->add_option("--user", fetch.user,
                             std::string("FTP user name (default ") + nsFTP::kAnonymousUser + ")");
    fetchCommand
        ->add_option("--file", fetch.file,
                     "The station file: AR (complete history, RAM), CR (CPU, RAM), SR (socket, "
                     "RAM), CF (CPU, Flash), SF (socket, Flash)")
        ->required()
        ->check(CLI::IsMember(FileTags(), CLI::ignore_case));
    fetchCommand
        ->add_option("--output", fetch.output,
                     "File to save the event file as ('-': standard output, written once the "
                     "whole file has arrived)")
        ->required();
    fetchCommand->footer(
        "The password is the settings' FtpPswd (or the deployment's default password), or "
        "the environment variable QUELLON_FTP_PASSWORD when it is set.");

    // After the subcommands, which would take it over otherwise.
    app.set_help_all_flag("--help-all", "Print the help of every subcommand and exit");

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& done) {
        // --help and --version: a reader of the text that went away is a failure too.
        const int status = app.exit(done);
        if (!std::cout.flush()) {
            std::cerr << "Error writing file:\n" << kStandardOutputName << std::endl;
            return kExitFailure;
        }
        return status;
    } catch (const CLI::ParseError& error) {
        std::cerr << kProgramName << ": " << error.what() << '\n' << kUsage;
        return kExitUsage;
    }
    if (show->parsed()) {
        return RunShow(options, kUsage);
    }
    if (fetchCommand->parsed()) {
        return RunFetch(fetch);
    }
    return RunExport(options, kUsage);
}

}  // namespace

int main(int argc, char** argv) {
    RemoveTemporaryFilesWhenInterrupted();
    const CConsoleSession console(argc, argv);
    try {
        return Run(console.Count(), console.Values());
    } catch (const std::exception& error) {
        // Unwinding here removes the temporary files of the writers on the way.
        std::cerr << kProgramName << ": " << error.what() << std::endl;
        return kExitFailure;
    }
}
