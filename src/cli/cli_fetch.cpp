#include "cli/cli_fetch.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "cli/cli_archived_history.h"
#include "cli/cli_fleet.h"
#include "cli/cli_history.h"
#include "cli/cli_report.h"
#if defined(_WIN32)
#include "cli/cli_standard_streams_win32.h"
#endif
#include "core/device/fetch_event_file.h"
#include "core/device/station_list.h"
#include "core/events/file_codes.h"
#include "core/files/atomic_file.h"
#include "core/session/file_layout.h"
#include "core/session/settings.h"
#include "core/session/settings_keys.h"
#include "core/text/cp1252.h"
#include "core/text/time_text.h"

namespace {

// The steps of the session on standard error, for a user at a terminal.
class CTerminalProgress final : public IProgressSink {
  public:
#if defined(_WIN32)
    CTerminalProgress() : m_shown(::_isatty(::_fileno(stderr)) != 0) {}
#else
    CTerminalProgress() : m_shown(::isatty(STDERR_FILENO) == 1) {}
#endif
    void SetAccessText(const std::string& text) override {
        if (m_shown) {
            std::cerr << Cp1252ToUtf8(text) << '\n';
        }
    }
    void SetDbSize(const std::string&) override {}
    void SetRecordCount(const std::string&) override {}
    void StartProgress(int64_t) override {}
    void StepProgress() override {}

  private:
    bool m_shown;
};

}  // namespace

// The environment may give another password, so that it never has to stand
// on a command line.
std::string LogonPassword() {
    if (const char* fromEnvironment = std::getenv("QUELLON_FTP_PASSWORD")) {
        return fromEnvironment;
    }
    const CFileLayout layout = CFileLayout::Decide(ProcessLayoutInputs());
    const CSettings settings =
        LoadSettings(CIniFile::At(layout.SettingsFile()),
                     ReadDeploymentDefaultPassword(layout.DeploymentDirectory()));
    return settings.diag.GetPassword();
}

int FileCodeOfTag(const std::string& tag) {
    std::string upper;
    for (char c : tag) {
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    for (const CFileCodeInfo& info : kFileCodes) {
        if (upper == info.tag) {
            return info.code;
        }
    }
    return -1;
}

std::vector<std::string> FileTags() {
    std::vector<std::string> tags;
    for (const CFileCodeInfo& info : kFileCodes) {
        tags.emplace_back(info.tag);
    }
    return tags;
}

int RunFetch(const CFetchOptions& options, const std::string& usage) {
    const bool several = !options.hostsFile.empty();
    if (several == !options.host.empty()) {
        return Usage(UsageError("fetch needs one of --host (one station) and --hosts (a list)"),
                     usage);
    }
    if (several) {
        if (!options.output.empty() || options.outputDirectory.empty()) {
            return Usage(UsageError("--hosts: the files go into --output-dir DIR, not --output"),
                         usage);
        }
        return RunFleetFetch(options, usage);
    }
    if (options.output.empty() || !options.outputDirectory.empty()) {
        return Usage(
            UsageError("--host: the file goes to --output OUT; --output-dir is for --hosts"),
            usage);
    }
#if defined(_WIN32)
    const bool toStdout = options.output == kStandardStreamArgument;
    const CCliFile output = toStdout ? CCliFile{StandardOutputScratch(), kStandardOutputName}
                                     : OutputFileOf(options.output);
#else
    const CCliFile output = OutputFileOf(options.output);
#endif
    const auto failed = [&](const CStatus& status) {
        return ReportFailure(status, output, {output.shown});
    };
    // Before the station is asked for its file: an output that can never be
    // written would only be found out after the whole download.
    if (!CheckWriteTarget(output.path)) {
        return failed(WriteFileError(output.shown));
    }
    std::unique_ptr<CFetchArchive> archive;
    if (const int unopened = CFetchArchive::Open(options.archive, usage, archive); unopened != 0) {
        return unopened;
    }
    const int64_t loadTime = CurrentCalendarTime();

    CFetchRequest request;
    request.logon.host = options.host;
    request.logon.port = options.port;
    request.logon.user = options.user;
    request.logon.password = LogonPassword();
    request.fileCode = FileCodeOfTag(options.file);
    request.targetPath = output.path;

    CTerminalProgress progress;
    CResult<CFetchedEventFile> fetched = FetchEventFile(request, progress);
    if (!fetched) {
        // A copy that could not be made beside the output is the output's failure.
        if (fetched.Kind() == EStatusKind::kWriteFailed) {
            return failed(WriteFileError(output.shown).WithDiagnosis(fetched.Status().Diagnosis()));
        }
        return failed(fetched.Status());
    }
    // The fetched copy, before it is renamed to the output.
    const bool archived =
        archive == nullptr ||
        archive->AddFile(fetched->file.Path(), CStationAddress{options.host, options.port}.Text(),
                         fetched->remotePath, loadTime);
    if (!fetched->file.Commit()) {
        return failed(WriteFileError(output.shown));
    }
#if defined(_WIN32)
    if (toStdout && !CopyToStandardOutput(output.path)) {
        return failed(WriteFileError(output.shown));
    }
#endif
    return archived ? 0 : kExitFailure;
}
