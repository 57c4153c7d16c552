#include "cli/cli_history.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "cli/cli_annotations.h"
#include "cli/cli_report.h"
#if defined(_WIN32)
#include "cli/cli_standard_streams_win32.h"
#endif
#include "core/config/catalog_files.h"
#include "core/config/event_text_catalog.h"
#include "core/config/ini_document.h"
#include "core/config/ini_file.h"
#include "core/events/event_history.h"
#include "core/events/refresh.h"
#include "core/files/atomic_file.h"
#include "core/files/native_path.h"
#include "core/files/same_file.h"
#include "core/session/settings.h"
#include "core/session/settings_keys.h"
#include "core/view/export.h"
#include "core/view/view_messages.h"

bool WriteToStdout(std::string_view bytes) {
    // An empty view may carry no address at all, which fwrite must not see.
    if (bytes.empty()) {
        return true;
    }
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
}

CCliStatus StdoutWritten(bool written) {
    if (written && std::fflush(stdout) == 0) {
        return CCliStatus::Ok();
    }
    return CCliStatus::FileFailure(WriteFileError(kStandardOutputName),
                                   OutputFileOf(kStandardStreamArgument), {kStandardOutputName});
}

namespace {

// Said once per run: without the catalogue every event reads "msg not
// defined", which looks like a station's fault, not a missing file.
void WarnOfMissingCatalog(const CSearchPath& files) {
    // A file too large to be read is as good as missing, and is named.
    for (const std::string& path : OversizedCatalogFiles(files)) {
        ReportWarning("event text catalogue file " + path + " is larger than " +
                      std::to_string(kIniMaxFileSize >> 20) +
                      " MiB and is not read; its texts are missing");
    }
    const std::vector<std::string> missing = MissingCatalogFiles(files);
    if (missing.empty()) {
        return;
    }
    std::string names, directories;
    for (const std::string& name : missing) {
        names += (names.empty() ? "" : ", ") + name;
    }
    for (const std::string& directory : files.Directories()) {
        directories += (directories.empty() ? "" : " or ") + directory;
    }
    ReportWarning("event text catalogue not found in " + directories + " (" + names +
                  "); event texts and task names are missing");
}

}  // namespace

// The settings, the catalogue, the columns and the filter; a usage error when
// an option is wrong.
CResult<CFileLayout> CliLayout(const std::string& catalogOption) {
    CLayoutInputs inputs = ProcessLayoutInputs();
    std::string named = std::string(kCatalogVariable) + " ";
    if (!catalogOption.empty()) {
        inputs.catalogDirectory = catalogOption;
        named = "--catalog: ";
    }
    // A catalogue named for a script that is not there would give every
    // event the text "msg not defined": the script is told instead.
    std::error_code error;
    if (!inputs.catalogDirectory.empty() &&
        !std::filesystem::is_directory(inputs.catalogDirectory, error)) {
        return UsageError(named + "'" + inputs.catalogDirectory + "' is not a directory");
    }
    return CFileLayout::Decide(inputs);
}

CStatus PrepareView(const CHistoryOptions& options, CShownHistory& shown) {
    const CResult<CFileLayout> layout = CliLayout(options.catalog);
    if (!layout) {
        return layout.Status();
    }
    shown.settings = LoadSettings(CIniFile::At(layout->SettingsFile()),
                                  ReadDeploymentDefaultPassword(layout->DeploymentDirectory()));
    shown.catalog = CEventTextCatalog(layout->Catalog());
    shown.catalog.LoadTaskList();

    // The flags as the check boxes would show them.
    for (size_t i = 0; i < kColumnCount; ++i) {
        shown.columns[i] = CheckBoxFlag(shown.settings.columnFlags[i]);
    }
    for (size_t i = 0; i < kPriorityLevelCount; ++i) {
        shown.query.panel.priorityFlags[i] = CheckBoxFlag(shown.settings.priorityFlags[i]);
    }
    if (!options.columns.empty()) {
        const CResult<CColumnFlags> columns = ParseColumns(options.columns);
        if (!columns) {
            return columns.Status();
        }
        shown.columns = columns.Value();
    }
    if (CStatus query =
            ApplyCliQuery(options.query, shown.catalog.GetTaskList(), shown.columns, shown.query);
        !query) {
        return query;
    }
    if (!options.zone.empty()) {
        CResult<CStationZone> zone = CStationZone::Parse(options.zone);
        if (!zone) {
            return zone.Status();
        }
        shown.zone = std::move(zone).Value();
    }
    shown.annotationsFile = layout->AnnotationsFile();
    shown.choice = options.query;
    WarnOfMissingCatalog(layout->Catalog());
    return CStatus::Ok();
}

// Loads and refreshes the file.
CStatus LoadAndRefresh(const CCliFile& input, CShownHistory& shown,
                       const CWalkObservers& observers) {
    ChooseLocalFile(shown.history, input.path);
    CNoProgress progress;
    if (CStatus loaded = LoadEventFile(shown.history, progress); !loaded) {
        return loaded;
    }
    shown.annotations = FileAnnotations(*shown.history.buffer, shown.annotationsFile);
    shown.result = RefreshEventList(
        shown.history,
        AnnotatedQuery(shown.query, shown.choice, *shown.history.buffer, shown.annotations),
        shown.catalog, progress, observers);
    return shown.result.status;
}

// Standard output leads to the event file (">> events.bin"): what the
// program prints would end up in the station's history.
bool StdoutIsTheInput(const CCliFile& input) {
    std::error_code error;
#if defined(_WIN32)
    return std::filesystem::is_regular_file(NativePath(input.path), error) &&
           StandardOutputIsFile(input.path);
#else
    return std::filesystem::is_regular_file(NativePath(input.path), error) &&
           IsSameFile(input.path, kStandardOutputPath);
#endif
}

CStatus StdoutOverwritesInput() {
    return OutputOverwritesEventFile(kStandardOutputName);
}

CStatus CheckOutputTarget(const CCliFile& input, const std::string& out) {
    if (out == kStandardStreamArgument) {
        return StdoutIsTheInput(input) ? StdoutOverwritesInput() : CStatus::Ok();
    }
    return CheckExportTarget(out, input.path);
}

// The files a message of show or export may name at its end.
std::vector<std::string> NamedFiles(const CCliFile& input, const std::string& out) {
    std::vector<std::string> names = {input.path, kStandardOutputName};
    if (!out.empty()) {
        names.push_back(out);
    }
    return names;
}
