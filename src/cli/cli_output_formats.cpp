/*
 * Keeps one table of output formats and derives from it the options, the outputs chosen and the
 * names in messages. AddOutputOptions sizes the targets to the table and binds one string to each
 * option offered; once the command line is parsed, GivenOutputs pairs the filled strings with
 * their formats by index. The predicates at the end choose which formats a message or a choice
 * covers.
 */
#include "cli/cli_output_formats.h"

#include <array>

#include "cli/cli_options.h"

namespace {

// The station flag tells which of the two format fields counts; the other is a filler, such as
// kTsv in the --csv row. A machine-readable row needs a title, since DataFormatTitles joins it
// unchecked, and a null last field keeps the option out of diff.
const std::array<COutputFormat, 5> kFormats = {{
    {"--csv", true, EExportFormat::kCsv, EDataFormat::kTsv, false, nullptr,
     "Write the station's CSV to OUT ('-': standard output), e.g. --csv events.csv", nullptr},
    {"--ascii", true, EExportFormat::kAscii, EDataFormat::kTsv, false, nullptr,
     "Write the station's ASCII table to OUT ('-': standard output), e.g. --ascii events.txt",
     nullptr},
    {"--jsonl", false, EExportFormat::kCsv, EDataFormat::kJsonLines, true, "JSON Lines",
     "Write JSON Lines to OUT ('-': standard output): one object per event with every field "
     "(counter, time, task_id, task, address, priority, code, text, cause and remedy where the "
     "catalogue gives them, repeat, info, info_hex), UTF-8; time is null, with time_text as the "
     "list shows it, where the record's fields are no valid time; e.g. --jsonl - | jq .text",
     "Write the events as JSON Lines to OUT ('-': standard output), with a key \"change\" for "
     "--all; e.g. --jsonl - | jq .text"},
    {"--tsv", false, EExportFormat::kCsv, EDataFormat::kTsv, false, "TSV",
     "Write tab-separated values of the shown columns to OUT ('-': standard output): a header "
     "line, UTF-8, LF, tab, line feed, carriage return and backslash in texts as \\t, \\n, "
     "\\r, \\\\, other control characters and a quote that begins a field as \\xHH, a line "
     "of one empty field as \"\"; e.g. --tsv events.tsv",
     "Write them as TSV to OUT ('-': standard output), with a Change column for --all; e.g. "
     "--tsv new.tsv"},
    {"--sheet", false, EExportFormat::kCsv, EDataFormat::kSheet, false, "a spreadsheet CSV",
     "Write a CSV for spreadsheets of the shown columns to OUT ('-': standard output): commas, "
     "RFC 4180 quotes, UTF-8 with a byte-order mark, and a ' before a cell that begins with "
     "=, +, -, @, a tab or a carriage return (not before - alone) so it never runs as a "
     "formula; e.g. --sheet events.csv",
     "Write them as a CSV for spreadsheets to OUT ('-': standard output), with a Change column "
     "for --all; e.g. --sheet new.csv"},
}};

// "a, b and c".
std::string JoinedNames(const std::vector<const char*>& names, const char* conjunction) {
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) {
        // The separator goes before each name: none before the first, the conjunction before the
        // last, a comma otherwise. Two names give "a and b", one stands alone, and no names give
        // an empty text.
        text += i == 0 ? "" : i + 1 == names.size() ? std::string(" ") + conjunction + " " : ", ";
        text += names[i];
    }
    return text;
}

}  // namespace

std::span<const COutputFormat> OutputFormats() {
    return kFormats;
}

// The targets must outlive the parsing, which writes into them through the bound references.
// Values from before are cleared.
void AddOutputOptions(CLI::App& command, COutputTargets& targets, EOutputOffer offer) {
    // Each option keeps a reference to its element: no growth after this.
    targets.assign(kFormats.size(), std::string());
    for (size_t i = 0; i < kFormats.size(); ++i) {
        const COutputFormat& format = kFormats[i];
        const char* help =
            offer == EOutputOffer::kExport ? format.exportHelp : format.comparisonHelp;
        // A format that is not offered still keeps its empty element, so the index goes on
        // matching the table.
        if (help != nullptr) {
            command.add_option(format.option, targets[i], help);
        }
    }
}

// An option given an empty OUT counts as not given. The format pointers lead into the static table
// and stay valid for the whole run.
std::vector<CChosenOutput> GivenOutputs(const COutputTargets& targets,
                                        const std::function<bool(const COutputFormat&)>& which) {
    std::vector<CChosenOutput> given;
    // Bounding by both sizes lets targets that were never set up give an empty result.
    for (size_t i = 0; i < targets.size() && i < kFormats.size(); ++i) {
        if (!targets[i].empty() && which(kFormats[i])) {
            given.push_back({&kFormats[i], targets[i]});
        }
    }
    return given;
}

// With IsOfferedByComparison and "or" this gives "--jsonl, --tsv or --sheet".
std::string OutputOptionNames(const std::function<bool(const COutputFormat&)>& which,
                              const char* conjunction) {
    std::vector<const char*> names;
    for (const COutputFormat& format : kFormats) {
        if (which(format)) {
            names.push_back(format.option);
        }
    }
    return JoinedNames(names, conjunction);
}

std::string DataFormatTitles() {
    std::vector<const char*> titles;
    for (const COutputFormat& format : kFormats) {
        // Station rows have a null title, which must not reach JoinedNames: appending a null
        // pointer to a string is undefined.
        if (IsDataFormat(format)) {
            titles.push_back(format.title);
        }
    }
    return JoinedNames(titles, "or");
}

// The names come from the table, so a format added there appears in this message too.
CStatus ExportNeedsOneOutput() {
    return UsageError("export needs exactly one of " + OutputOptionNames(IsAnyOutput, "and") +
                      ", each with OUT");
}

std::string OutputOptionAlternatives() {
    std::string text;
    for (const COutputFormat& format : kFormats) {
        // The bar goes before every option but the first, while text is still empty.
        text += (text.empty() ? "" : "|") + std::string(format.option);
    }
    return text;
}

bool IsAnyOutput(const COutputFormat&) {
    return true;
}

bool IsStationExport(const COutputFormat& format) {
    return format.station;
}

// The exact opposite of IsStationExport, so every format falls under one of the two.
bool IsDataFormat(const COutputFormat& format) {
    return !format.station;
}

// The same test by which AddOutputOptions leaves an option out of diff, so messages picked with it
// name just the options diff takes.
bool IsOfferedByComparison(const COutputFormat& format) {
    return format.comparisonHelp != nullptr;
}
