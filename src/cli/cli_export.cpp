/*
 * Writes the rows of event histories in the one format the command line chose, to a file or to
 * standard output. AddExportCommand binds the options and hands two runners to RunHistoryCommand;
 * RunExport, the one for a single file, checks the options, prepares the view, loads the file and
 * passes the rows on. WriteChosen serves standard output and ExportChosenToFile a named file. The
 * station formats need info lines, widths and a separator, the data formats a zone and
 * annotations, which is why both functions branch.
 */
#include "cli/cli_export.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_annotations.h"
#include "cli/cli_archived_history.h"
#include "cli/cli_merged.h"
#include "cli/cli_report.h"
#include "cli/cli_terminal.h"
#include "core/text/cp1252.h"
#include "core/view/data_export.h"
#include "core/view/export.h"

namespace {

// Sends the rows to the sink and tells whether that worked. The separator reaches only the station
// formats.
bool WriteChosen(const COutputFormat& chosen, const CShownHistory& shown,
                 const std::string& separator, const CByteSink& sink) {
    if (chosen.station) {
        const CExportView view{shown.result.infoLines, shown.result.rows, shown.result.widths,
                               shown.columns, separator};
        return WriteExport(chosen.stationFormat, view, sink);
    }
    return WriteDataExport(chosen.dataFormat, shown.result.rows, shown.columns, sink, shown.Zone(),
                           &shown.annotations);
}

// Makes the same choice as WriteChosen, but through functions that take a path and return a status
// with the reason. Both must pass the same pieces, or a file and standard output would differ in
// content.
CStatus ExportChosenToFile(const CChosenOutput& chosen, const CShownHistory& shown,
                           const std::string& separator) {
    const COutputFormat& format = *chosen.format;
    if (format.station) {
        const CExportView view{shown.result.infoLines, shown.result.rows, shown.result.widths,
                               shown.columns, separator};
        return ExportToFile(format.stationFormat, view, chosen.out);
    }
    return DataExportToFile(format.dataFormat, shown.result.rows, shown.columns, chosen.out,
                            shown.Zone(), &shown.annotations);
}

// One event file, in the one format chosen.
CCliStatus RunExport(const CHistoryOptions& options) {
    const std::vector<CChosenOutput> given = GivenOutputs(options.outputs);
    // No output and two outputs are both refused here, which is what makes front() valid below.
    if (given.size() != 1) {
        return CCliStatus::BadUsage(ExportNeedsOneOutput());
    }
    const CChosenOutput& chosen = given.front();
    const COutputFormat& format = *chosen.format;
    // A data format would never see the separator, so it is refused instead of being dropped
    // silently.
    if (!format.station && options.separator) {
        return CCliStatus::BadUsage(UsageError("--sep: applies to " +
                                               OutputOptionNames(IsStationExport, "and") + "; " +
                                               format.option + " has a separator of its own"));
    }
    // The same goes for a zone given to a format without UTC times.
    if (!options.zone.empty() && !format.utcTimes) {
        return CCliStatus::BadUsage(UsageError(std::string("--zone: gives JSON Lines their "
                                                           "time_utc; ") +
                                               format.option + " has no field for it"));
    }
    CShownHistory shown;
    // Has to come before the load, which refreshes the rows into this same object, and before the
    // separator is taken from its settings. A failure here counts as wrong usage, not as a failure
    // of the file.
    if (CStatus prepared = PrepareView(options, shown); !prepared) {
        return CCliStatus::BadUsage(std::move(prepared));
    }
    // Relies on at least one event file being given.
    const CCliFile input = InputFileOf(options.eventFiles.front());
    const std::string& out = chosen.out;
    const bool toStdout = out == kStandardStreamArgument;
    const std::vector<std::string> named = NamedFiles(input, toStdout ? "" : out);

    // Nothing is loaded for an output that could never take the export.
    if (CStatus target = CheckOutputTarget(input, out); !target) {
        return CCliStatus::FileFailure(std::move(target), input, named);
    }
    // Only the ASCII export pads its texts to the columns' widths: for the
    // others the refresh makes no texts at all, the export makes each once.
    CWalkObservers observers;
    observers.measureWidths = format.station && format.stationFormat == EExportFormat::kAscii;
    if (CStatus loaded = LoadAndRefresh(input, shown, observers); !loaded) {
        return CCliStatus::FileFailure(std::move(loaded), input, named);
    }
    // A separator from the command line wins and is converted from UTF-8 to the station exports'
    // code page. Otherwise the settings give one, the CSV separator for kCsv and the ASCII one for
    // the rest; for a data format the value is picked too but not used.
    const std::string separator = options.separator ? Utf8ToCp1252(*options.separator)
                                  : format.stationFormat == EExportFormat::kCsv
                                      ? shown.settings.diag.GetSepCsv()
                                      : shown.settings.diag.GetSepAscii();
    if (toStdout) {
        // The sink is told which encoding the bytes have: CP1252 for station formats, UTF-8 for
        // data formats.
        return StdoutWritten(
            WriteChosen(format, shown, separator,
                        StdoutExportSink(format.station ? EVisibleEncoding::kCp1252
                                                        : EVisibleEncoding::kUtf8)));
    }
    CStatus status = ExportChosenToFile(chosen, shown, separator);
    return status ? CCliStatus::Ok() : CCliStatus::FileFailure(std::move(status), input, named);
}

}  // namespace

CCliCommand AddExportCommand(CLI::App& program) {
    // The parser fills these options after this function has returned, and the callback reads them
    // later still. The callback's copy of the shared pointer keeps them alive until then.
    auto options = std::make_shared<CHistoryOptions>();
    CLI::App* exportCommand = program.add_subcommand(
        "export",
        "Write the CSV or ASCII export the desktop program writes after Open File, or the rows "
        "as " +
            DataFormatTitles());
    AddEventFileArgument(*exportCommand, *options);
    AddOutputOptions(*exportCommand, options->outputs, EOutputOffer::kExport);
    AddColumnsOption(*exportCommand, options->columns);
    AddSeparatorOption(*exportCommand, *options);
    AddQueryOptions(*exportCommand, options->query);
    AddAnnotationOptions(*exportCommand, options->query);
    AddCatalogOption(*exportCommand, *options);
    AddZoneOption(*exportCommand, options->zone,
                  "The time zone the station's clock was set to (default: with --archive each "
                  "station's as the archive keeps it): JSON Lines get \"time_utc\", the time in "
                  "UTC; several histories are merged by UTC when every one has a zone");
    exportCommand->footer(std::string(kQueryFooter) +
                          " Rows come in the list's order, newest first; the counter of JSON "
                          "Lines, TSV and the spreadsheet CSV is the Cntr column's number.");
    // The usage line, and the callback that runs once the options are parsed; RunHistoryCommand is
    // given the runners for one history and for several.
    return {
        exportCommand, {"export EVENTFILE... (" + OutputOptionAlternatives() + ") OUT"}, [options] {
            return RunHistoryCommand(*options, {RunExport, RunExportSeveral});
        }};
}
