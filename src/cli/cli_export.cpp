#include "cli/cli_export.h"

#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_report.h"
#include "core/text/cp1252.h"
#include "core/view/export.h"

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
