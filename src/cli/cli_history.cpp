#include "cli/cli_history.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "cli/cli_report.h"
#include "core/config/catalog_files.h"
#include "core/config/event_text_catalog.h"
#include "core/config/ini_file.h"
#include "core/config/path.h"
#include "core/events/event_history.h"
#include "core/events/refresh.h"
#include "core/files/atomic_file.h"
#include "core/files/same_file.h"
#include "core/session/settings.h"
#include "core/session/settings_keys.h"
#include "core/text/cp1252.h"
#include "core/view/export.h"
#include "core/view/view_messages.h"

namespace {

int Usage(const CStatus& error, const std::string& usage) {
    std::cerr << kProgramName << ": " << error.Message().text << '\n' << usage;
    return kExitUsage;
}

bool WriteToStdout(std::string_view bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
}

int StdoutWriteFailed(const CCliFile& input) {
    return ReportFailure(WriteFileError(kStandardOutputName), input, {kStandardOutputName});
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

// Said once per run: without the catalogue every event reads "msg not
// defined", which looks like a station's fault, not a missing file.
void WarnOfMissingCatalog(const std::string& directory) {
    const std::vector<std::string> missing = MissingCatalogFiles(directory);
    if (missing.empty()) {
        return;
    }
    std::string names;
    for (const std::string& name : missing) {
        names += (names.empty() ? "" : ", ") + name;
    }
    ReportWarning("event text catalogue not found in " + directory + " (" + names +
                  "); event texts and task names are missing");
}

// The settings, the catalogue, the columns and the filter; a usage error when
// an option is wrong.
CStatus PrepareView(const CHistoryOptions& options, CShownHistory& shown) {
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
        const CResult<CColumnFlags> columns = ParseColumns(options.columns);
        if (!columns) {
            return columns.Status();
        }
        shown.columns = columns.Value();
    }
    if (CStatus filter = ApplyCliFilter(options.filter, shown.catalog.GetTaskList(), shown.filter,
                                        shown.address);
        !filter) {
        return filter;
    }
    WarnOfMissingCatalog(directory);
    return CStatus::Ok();
}

// Loads and refreshes the file.
CStatus LoadAndRefresh(const CCliFile& input, CShownHistory& shown) {
    ChooseLocalFile(shown.history, input.path);
    CNoProgress progress;
    if (CStatus loaded = LoadEventFile(shown.history, progress); !loaded) {
        return loaded;
    }
    ReadAddressFilter(shown.filter, shown.address, shown.history.IsFileKnown());
    shown.result = RefreshEventList(shown.history, shown.filter, shown.catalog, progress);
    return shown.result.status;
}

// Standard output leads to the event file (">> events.bin"): what the
// program prints would end up in the station's history.
bool StdoutIsTheInput(const CCliFile& input) {
    std::error_code error;
    return std::filesystem::is_regular_file(input.path, error) &&
           IsSameFile(input.path, kStandardOutputPath);
}

CStatus StdoutOverwritesInput() {
    return OutputOverwritesEventFile(kStandardOutputName);
}

// The files a message of show or export may name at its end.
std::vector<std::string> NamedFiles(const CCliFile& input, const std::string& out = {}) {
    std::vector<std::string> names = {input.path, kStandardOutputName};
    if (!out.empty()) {
        names.push_back(out);
    }
    return names;
}

}  // namespace

int RunShow(const CHistoryOptions& options, const std::string& usage) {
    CShownHistory shown;
    if (const CStatus prepared = PrepareView(options, shown); !prepared) {
        return Usage(prepared, usage);
    }
    const CCliFile input = InputFileOf(options.eventFile);
    if (StdoutIsTheInput(input)) {
        return ReportFailure(StdoutOverwritesInput(), input, NamedFiles(input));
    }
    if (const CStatus loaded = LoadAndRefresh(input, shown); !loaded) {
        return ReportFailure(loaded, input, NamedFiles(input));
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
    return written && std::fflush(stdout) == 0 ? 0 : StdoutWriteFailed(input);
}

int RunExport(const CHistoryOptions& options, const std::string& usage) {
    if (options.csvOut.empty() == options.asciiOut.empty()) {
        return Usage(UsageError("export needs exactly one of --csv OUT and --ascii OUT"), usage);
    }
    CShownHistory shown;
    if (const CStatus prepared = PrepareView(options, shown); !prepared) {
        return Usage(prepared, usage);
    }
    const CCliFile input = InputFileOf(options.eventFile);
    const EExportFormat format =
        options.csvOut.empty() ? EExportFormat::kAscii : EExportFormat::kCsv;
    const std::string& out = options.csvOut.empty() ? options.asciiOut : options.csvOut;
    const bool toStdout = out == kStandardStreamArgument;
    const std::vector<std::string> named = NamedFiles(input, toStdout ? "" : out);

    // Nothing is loaded for an output that could never take the export.
    const CStatus target = toStdout
                               ? (StdoutIsTheInput(input) ? StdoutOverwritesInput() : CStatus::Ok())
                               : CheckExportTarget(out, input.path);
    if (!target) {
        return ReportFailure(target, input, named);
    }
    if (const CStatus loaded = LoadAndRefresh(input, shown); !loaded) {
        return ReportFailure(loaded, input, named);
    }
    const std::string separator = options.separator ? Utf8ToCp1252(*options.separator)
                                  : format == EExportFormat::kCsv
                                      ? shown.settings.diag.GetSepCsv()
                                      : shown.settings.diag.GetSepAscii();
    const CExportView view{shown.result.infoLines, shown.result.rows, shown.result.widths,
                           shown.columns, separator};
    if (toStdout) {
        const bool written = WriteExport(format, view, WriteToStdout);
        return written && std::fflush(stdout) == 0 ? 0 : StdoutWriteFailed(input);
    }
    const CStatus status = ExportToFile(format, view, out);
    return status ? 0 : ReportFailure(status, input, named);
}
