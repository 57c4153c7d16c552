#include "cli/cli_export.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_merged.h"
#include "cli/cli_report.h"
#include "cli/cli_terminal.h"
#include "core/text/cp1252.h"
#include "core/view/data_export.h"
#include "core/view/export.h"

namespace {

// One of the five outputs: the station's CSV and ASCII exports, or a
// machine-readable format.
struct CExportChoice {
    const char* option;
    const std::string* out;
    bool station;  // CSV or ASCII, with the info lines and the separator
    EExportFormat stationFormat;
    EDataFormat dataFormat;
};

bool WriteChosen(const CExportChoice& choice, const CShownHistory& shown,
                 const std::string& separator, const CByteSink& sink) {
    if (choice.station) {
        const CExportView view{shown.result.infoLines, shown.result.rows, shown.result.widths,
                               shown.columns, separator};
        return WriteExport(choice.stationFormat, view, sink);
    }
    return WriteDataExport(choice.dataFormat, shown.result.rows, shown.columns, sink, shown.Zone(),
                           &shown.annotations);
}

CStatus ExportChosenToFile(const CExportChoice& choice, const CShownHistory& shown,
                           const std::string& separator) {
    if (choice.station) {
        const CExportView view{shown.result.infoLines, shown.result.rows, shown.result.widths,
                               shown.columns, separator};
        return ExportToFile(choice.stationFormat, view, *choice.out);
    }
    return DataExportToFile(choice.dataFormat, shown.result.rows, shown.columns, *choice.out,
                            shown.Zone(), &shown.annotations);
}

}  // namespace

int RunExport(const CHistoryOptions& options, const std::string& usage) {
    if (options.eventFiles.size() > 1) {
        return RunExportSeveral(options, usage);
    }
    const std::array<CExportChoice, 5> choices = {{
        {"--csv", &options.csvOut, true, EExportFormat::kCsv, EDataFormat::kTsv},
        {"--ascii", &options.asciiOut, true, EExportFormat::kAscii, EDataFormat::kTsv},
        {"--jsonl", &options.jsonlOut, false, EExportFormat::kCsv, EDataFormat::kJsonLines},
        {"--tsv", &options.tsvOut, false, EExportFormat::kCsv, EDataFormat::kTsv},
        {"--sheet", &options.sheetOut, false, EExportFormat::kCsv, EDataFormat::kSheet},
    }};
    const CExportChoice* chosen = nullptr;
    int count = 0;
    for (const CExportChoice& choice : choices) {
        if (!choice.out->empty()) {
            chosen = &choice;
            ++count;
        }
    }
    if (count != 1) {
        return Usage(UsageError("export needs exactly one of --csv, --ascii, --jsonl, --tsv and "
                                "--sheet, each with OUT"),
                     usage);
    }
    if (!chosen->station && options.separator) {
        return Usage(UsageError(std::string("--sep: applies to --csv and --ascii; ") +
                                chosen->option + " has a separator of its own"),
                     usage);
    }
    if (!options.zone.empty() && chosen->dataFormat != EDataFormat::kJsonLines) {
        return Usage(UsageError(std::string("--zone: gives JSON Lines their time_utc; ") +
                                chosen->option + " has no field for it"),
                     usage);
    }
    CShownHistory shown;
    if (const CStatus prepared = PrepareView(options, shown); !prepared) {
        return Usage(prepared, usage);
    }
    const CCliFile input = InputFileOf(options.eventFile);
    const std::string& out = *chosen->out;
    const bool toStdout = out == kStandardStreamArgument;
    const std::vector<std::string> named = NamedFiles(input, toStdout ? "" : out);

    // Nothing is loaded for an output that could never take the export.
    const CStatus target = CheckOutputTarget(input, out);
    if (!target) {
        return ReportFailure(target, input, named);
    }
    // Only the ASCII export pads its texts to the columns' widths: for the
    // others the refresh makes no texts at all, the export makes each once.
    CWalkObservers observers;
    observers.measureWidths = chosen->station && chosen->stationFormat == EExportFormat::kAscii;
    if (const CStatus loaded = LoadAndRefresh(input, shown, observers); !loaded) {
        return ReportFailure(loaded, input, named);
    }
    const std::string separator = options.separator ? Utf8ToCp1252(*options.separator)
                                  : chosen->stationFormat == EExportFormat::kCsv
                                      ? shown.settings.diag.GetSepCsv()
                                      : shown.settings.diag.GetSepAscii();
    if (toStdout) {
        const bool written =
            WriteChosen(*chosen, shown, separator,
                        StdoutExportSink(chosen->station ? EVisibleEncoding::kCp1252
                                                         : EVisibleEncoding::kUtf8));
        return written && std::fflush(stdout) == 0 ? 0 : StdoutWriteFailed(input);
    }
    const CStatus status = ExportChosenToFile(*chosen, shown, separator);
    return status ? 0 : ReportFailure(status, input, named);
}
