#pragma once
// The files a command writes its rows to, an option each (--csv OUT, ...):
// the station's CSV and ASCII exports, which describe one event file (its
// info lines, the separator), and the machine-readable formats, which also
// take the rows of several histories (with a lead field per history). One
// table of them gives export and diff their options, the choice among them
// and every usage message that names them.
#include <CLI/CLI.hpp>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/text/status.h"
#include "core/view/data_lines.h"
#include "core/view/export.h"

struct COutputFormat {
    const char* option;  // "--csv"
    // The station's export (stationFormat), or a machine-readable format
    // (dataFormat).
    bool station;
    EExportFormat stationFormat;
    EDataFormat dataFormat;
    bool utcTimes;  // has a field for the station time in UTC (--zone)
    // What export's description calls a machine-readable format ("TSV").
    const char* title;
    // The option's description in export; in diff (its rows with their
    // change), or null where diff does not offer the format.
    const char* exportHelp;
    const char* comparisonHelp;
};

// Every format, in the order the help and the messages name them.
std::span<const COutputFormat> OutputFormats();

// The OUT given to each format's option ("-": standard output), by the
// format's place in OutputFormats(); empty where none was given.
using COutputTargets = std::vector<std::string>;

// The formats a command offers: export all of them, diff the
// machine-readable ones (the rows of a comparison).
enum class EOutputOffer { kExport, kComparison };
void AddOutputOptions(CLI::App& command, COutputTargets& targets, EOutputOffer offer);

// A format chosen on the command line and its OUT.
struct CChosenOutput {
    const COutputFormat* format;
    std::string out;
};
// The formats given an OUT, in the table's order, those of which alone.
std::vector<CChosenOutput> GivenOutputs(
    const COutputTargets& targets, const std::function<bool(const COutputFormat&)>& which =
                                       [](const COutputFormat&) { return true; });

// The options of the formats which picks, for a message: "--csv, --ascii
// and --sheet" with conjunction "and".
std::string OutputOptionNames(const std::function<bool(const COutputFormat&)>& which,
                              const char* conjunction);

// The machine-readable formats as export's description names them: "JSON
// Lines, TSV or a spreadsheet CSV".
std::string DataFormatTitles();

// export's usage error for none or several of them given.
CStatus ExportNeedsOneOutput();

// Every format's option for the usage line: "--csv|--ascii|...".
std::string OutputOptionAlternatives();

// What the messages pick.
bool IsAnyOutput(const COutputFormat& format);
bool IsStationExport(const COutputFormat& format);
bool IsDataFormat(const COutputFormat& format);
bool IsOfferedByComparison(const COutputFormat& format);
