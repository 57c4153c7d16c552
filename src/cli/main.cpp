// quellon-cli: the event history of an RZ5 Ethernet CPU station for batch
// work and scripts, on the same core and the same files beside the program as
// the desktop program, so its exports are the same bytes.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <string>

#include "cli_fetch.h"
#include "cli_options.h"
#include "common/message.h"
#include "config/cp1252.h"
#include "config/event_text_catalog.h"
#include "config/ini_file.h"
#include "config/path.h"
#include "config/settings.h"
#include "events/event_history.h"
#include "events/refresh.h"
#include "view/export.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
// The settings file of the desktop program beside this one; only read.
constexpr const char* kSettingsFileName = "quellon.ini";

struct COptions {
    std::string eventFile;
    std::string columns;
    std::optional<std::string> separator;
    CCliFilter filter;
    std::string csvOut, asciiOut;
};

int Fail(const CMessage& message) {
    std::cerr << Cp1252ToUtf8(message.text) << '\n';
    return kExitFailure;
}

int Usage(const std::string& error, const CLI::App& app) {
    std::cerr << "quellon-cli: " << error << '\n' << "Usage: " << app.get_name()
              << " (show EVENTFILE | export EVENTFILE (--csv OUT | --ascii OUT) | fetch --host ADDR "
                 "--file TAG --output OUT) [options]; "
                 "see --help\n";
    return kExitUsage;
}

bool WriteToStdout(std::string_view bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
}

// Everything the desktop program would show right after Open File.
struct CShownHistory {
    CSettings settings;
    CEventTextCatalog catalog{CPath::GetModuleDirectory()};
    CEventHistory history;
    CFilterState filter;
    CAddressSelection address;
    CRefreshResult result;
    CColumnFlags columns{};
};

// Loads and refreshes the file; a message on failure.
std::optional<CMessage> LoadAndRefresh(const COptions& options, CShownHistory& shown,
                                       std::string& usageError) {
    const std::string directory = CPath::GetModuleDirectory();
    const CIniFile settingsFile(directory, kSettingsFileName);
    shown.settings = LoadSettings(settingsFile, ReadDeploymentDefaultPassword(directory));
    shown.catalog.LoadTaskList();

    // The flags as the check boxes would show them.
    for (size_t i = 0; i < kColumnCount; ++i) {
        shown.columns[i] = CheckBoxFlag(shown.settings.columnFlags[i]);
    }
    for (size_t i = 0; i < kPriorityLevelCount; ++i) {
        shown.filter.priorityFlags[i] = CheckBoxFlag(shown.settings.priorityFlags[i]);
    }
    if (!options.columns.empty()) {
        const std::optional<CColumnFlags> columns = ParseColumns(options.columns, usageError);
        if (!columns) {
            return std::nullopt;
        }
        shown.columns = *columns;
    }
    if (!ApplyCliFilter(options.filter, shown.catalog.GetTaskList(), shown.filter, shown.address,
                        usageError)) {
        return std::nullopt;
    }

    ChooseLocalFile(shown.history, options.eventFile);
    CNoProgress progress;
    CStatus loaded = LoadEventFile(shown.history, progress);
    if (!loaded) {
        return loaded.Message();
    }
    shown.result = RefreshEventList(shown.history, shown.filter, shown.address, shown.catalog,
                                    progress);
    if (shown.result.message) {
        return shown.result.message;
    }
    return std::nullopt;
}

// 0 when the history is shown, otherwise the exit status of the failure.
int ShowHistory(const COptions& options, CShownHistory& shown, const CLI::App& app) {
    std::string usageError;
    if (std::optional<CMessage> failure = LoadAndRefresh(options, shown, usageError)) {
        return Fail(*failure);
    }
    return usageError.empty() ? 0 : Usage(usageError, app);
}

int RunShow(const COptions& options, const CLI::App& app) {
    CShownHistory shown;
    if (const int failed = ShowHistory(options, shown, app)) {
        return failed;
    }
    const std::string separator =
        options.separator ? Utf8ToCp1252(*options.separator) : shown.settings.diag.GetSepAscii();
    const CExportView view{shown.result.infoLines, shown.result.rows, shown.result.widths,
                           shown.columns, separator};
    // The terminal reads UTF-8 lines.
    const bool written = WriteExport(EExportFormat::kAscii, view, [](std::string_view bytes) {
        std::string text = Cp1252ToUtf8(bytes);
        std::string lines;
        lines.reserve(text.size());
        for (size_t i = 0; i < text.size(); ++i) {
            if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
                lines.push_back(text[i]);
            }
        }
        return WriteToStdout(lines);
    });
    return written && std::fflush(stdout) == 0 ? 0 : kExitFailure;
}

int RunExport(const COptions& options, const CLI::App& app) {
    if (options.csvOut.empty() == options.asciiOut.empty()) {
        return Usage("export needs exactly one of --csv OUT and --ascii OUT", app);
    }
    CShownHistory shown;
    if (const int failed = ShowHistory(options, shown, app)) {
        return failed;
    }
    const EExportFormat format =
        options.csvOut.empty() ? EExportFormat::kAscii : EExportFormat::kCsv;
    const std::string& out = options.csvOut.empty() ? options.asciiOut : options.csvOut;
    const std::string separator =
        options.separator ? Utf8ToCp1252(*options.separator)
        : format == EExportFormat::kCsv ? shown.settings.diag.GetSepCsv()
                                        : shown.settings.diag.GetSepAscii();
    const CExportView view{shown.result.infoLines, shown.result.rows, shown.result.widths,
                           shown.columns, separator};
    if (out == "-") {
        const bool written = WriteExport(format, view, WriteToStdout);
        return written && std::fflush(stdout) == 0 ? 0 : kExitFailure;
    }
    CStatus status = ExportToFile(format, view, out);
    return status ? 0 : Fail(status.Message());
}

void AddViewOptions(CLI::App& command, COptions& options) {
    command.add_option("--columns", options.columns,
                       "Columns to write: 'all' or a comma-separated list of "
                       "Cntr,Date,Time,ms,us,Id,Name,Adr,Prio,Code,Text,Rep,AddInfo "
                       "(default: the column flags of the settings file)");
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
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "Orvanel: reads the event history of an RZ5 Ethernet CPU (7316) station.\n"
        "The catalogue (ClassId.ini, Class0.ini to Class3.ini) and the settings file\n"
        "quellon.ini are read from the directory of this program. Without a filter\n"
        "option no filter is applied (Debug events stay hidden).",
        "quellon-cli"};
    app.require_subcommand(1);
    COptions options;

    CLI::App* show = app.add_subcommand("show", "Print the info lines and the event table");
    show->add_option("EVENTFILE", options.eventFile, "Event file (.bin)")->required();
    AddViewOptions(*show, options);

    CLI::App* exportCommand = app.add_subcommand(
        "export", "Write the CSV or ASCII export the desktop program writes after Open File");
    exportCommand->add_option("EVENTFILE", options.eventFile, "Event file (.bin)")->required();
    exportCommand->add_option("--csv", options.csvOut, "Write CSV to OUT ('-': standard output)");
    exportCommand->add_option("--ascii", options.asciiOut,
                              "Write the ASCII table to OUT ('-': standard output)");
    AddViewOptions(*exportCommand, options);

    CFetchOptions fetch;
    CLI::App* fetchCommand = app.add_subcommand(
        "fetch", "Fetch an event file from the station by FTP, as Open CPU does, and save it");
    fetchCommand->add_option("--host", fetch.host, "The station's IPv4 address")->required();
    fetchCommand->add_option("--port", fetch.port, "FTP port (default 21)");
    fetchCommand->add_option("--user", fetch.user, "FTP user name (default anonymous)");
    fetchCommand
        ->add_option("--file", fetch.file,
                     "The station file: AR (complete history, RAM), CR (CPU, RAM), SR (socket, "
                     "RAM), CF (CPU, Flash), SF (socket, Flash)")
        ->required()
        ->check(CLI::IsMember({"AR", "CR", "SR", "CF", "SF"}, CLI::ignore_case));
    fetchCommand->add_option("--output", fetch.output, "File to save the event file as")
        ->required();
    fetchCommand->footer(
        "The password is the settings' FtpPswd (or the deployment's default password), or "
        "the environment variable QUELLON_FTP_PASSWORD when it is set.");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::ParseError& error) {
        return Usage(error.what(), app);
    }
    if (show->parsed()) {
        return RunShow(options, app);
    }
    if (fetchCommand->parsed()) {
        return RunFetch(fetch);
    }
    return RunExport(options, app);
}
