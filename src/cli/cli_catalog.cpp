/*
 * Checks an event text catalogue and prints its findings as lines or as JSON objects.
 * AddCatalogCommand fills a shared options object from the command line, and RunCatalogCheck
 * carries the check out. If event files or an archive are given, CountEventFiles first walks them
 * and tallies codes and task ids per file or station, and NonZero merges the tallies into the
 * input of CheckCatalog. The findings are gathered in one string, written in a single call, and
 * their presence decides the exit status.
 */
#include "cli/cli_catalog.h"

#include <array>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "cli/cli_archived_history.h"
#include "cli/cli_history_options.h"
#include "cli/cli_merged.h"
#include "cli/cli_options.h"
#include "cli/cli_report.h"
#include "cli/cli_terminal.h"
#include "core/config/catalog_check.h"
#include "core/config/catalog_keys.h"
#include "core/config/event_text_catalog.h"
#include "core/text/format.h"
#include "core/text/path_text.h"
#include "core/view/data_lines.h"

namespace {

// The count is also used as a bit mask (kCodeCount - 1), so it has to stay a power of two.
constexpr size_t kCodeCount = kEventTextCodeCount;  // event codes, bits 11 to 0
constexpr size_t kTaskIdCount = 256;

// How many events of one file carry each code and each task id: counted on
// the file's own walk thread, added up afterwards.
struct CFileCounts {
    std::array<uint64_t, kCodeCount> codes{};
    std::array<uint64_t, kTaskIdCount> taskIds{};
};

// Sums one of the two arrays, chosen by the member pointer, over the files. If code 5 was seen
// three times in one file and four times in another, the result maps 5 to 7; codes never seen have
// no entry.
template <size_t N>
std::map<uint32_t, uint64_t> NonZero(const std::deque<CFileCounts>& files,
                                     std::array<uint64_t, N> CFileCounts::*counts) {
    std::map<uint32_t, uint64_t> total;
    for (const CFileCounts& file : files) {
        for (size_t i = 0; i < N; ++i) {
            if ((file.*counts)[i] != 0) {
                total[static_cast<uint32_t>(i)] += (file.*counts)[i];
            }
        }
    }
    return total;
}

// The codes and task ids of every entry of the files, or of the archived
// stations, shown by the filter or not: a code the list hides still needs
// its text. Done, or the first failure.
CCliStatus CountEventFiles(const CCatalogCheckOptions& options, CCatalogCheckInput& input) {
    // Leaves input.codes and input.taskIds untouched on failure, as they are set only after every
    // walk has succeeded.
    CShownHistory prepared;
    if (CStatus status = PrepareView(options.view, prepared); !status) {
        return CCliStatus::BadUsage(std::move(status));
    }
    // One count per file or station. The files are walked on several
    // threads at once, so theirs are made before; the archive's stations
    // one after another, each as its walk begins (a deque: a count a walk
    // adds to stays where it is).
    std::deque<CFileCounts> counts;
    const bool stations = !options.view.archive.empty();
    const auto observersOf = [&counts, stations](size_t file) {
        // Only the archive path may grow the deque here. For files the first operand is false, so
        // walks on several threads do not resize it at the same time.
        if (stations && counts.size() <= file) {
            counts.resize(file + 1);
        }
        // The entries observer keeps this reference for the whole walk. Growing a deque at its end
        // leaves references to its elements valid; a vector would move them.
        CFileCounts& mine = counts[file];
        CWalkObservers observers;
        observers.measureWidths = false;
        // The match argument goes unused, which is how entries the filter hides are counted too.
        observers.entries = [&mine](const CEventRecord& record, EQueryMatch) {
            // Keeps the low bits only, so the index cannot leave the array: with 12 bits, 0x1234
            // is counted as 0x234.
            ++mine.codes[record.EventCode() & (kCodeCount - 1)];
            // Not masked like the code, so it relies on task ids staying below kTaskIdCount.
            ++mine.taskIds[record.TaskId()];
        };
        return observers;
    };
    std::vector<CLoadedFile> loaded;
    CCliStatus status = CCliStatus::Ok();
    if (stations) {
        if (CCliStatus wrong = CheckArchiveSource(options.view); !wrong) {
            return wrong;
        }
        // The check writes no output file. Naming standard output makes the output test in
        // LoadArchivedStations pass at once.
        status = LoadArchivedStations(options.view, prepared, std::string(kStandardStreamArgument),
                                      loaded, observersOf);
    } else {
        const CResult<std::vector<CCliFile>> inputs = InputFilesOf(options.view.eventFiles);
        if (!inputs) {
            return CCliStatus::BadUsage(inputs.Status());
        }
        // Must come before LoadEachFile, because observersOf indexes the deque without growing it
        // for files.
        counts.resize(inputs->size());
        status = LoadEachFile(inputs.Value(), prepared, loaded, observersOf);
    }
    if (!status) {
        return status;
    }
    input.codes = NonZero(counts, &CFileCounts::codes);
    input.taskIds = NonZero(counts, &CFileCounts::taskIds);
    return CCliStatus::Ok();
}

// "FILE:LINE: text" (the line left out for the file as a whole), control
// bytes shown.
void AppendFindingLine(std::string& out, const CCatalogFinding& finding) {
    std::string line = PathToText(finding.file);
    if (finding.line != 0) {
        line += StrFormat(":%u", finding.line);
    }
    line += ": " + CatalogFindingText(finding);
    // The line end is added after VisibleText, which would otherwise turn it into visible text
    // like the control characters of the finding.
    AppendTableLine(out, VisibleText(line) + "\r\n", TerminalLineShape());
}

// Begins with a comma, so another member has to stand before it in the object. The key is written
// as it is and must need no escaping; only the text is escaped.
void AppendJsonKey(std::string& out, const char* key, std::string_view text) {
    out += ",\"";
    out += key;
    out += "\":";
    AppendJsonString(out, text);
}

// Needs a preceding member as AppendJsonKey does. The cast matches %llu on platforms where
// uint64_t is another type than unsigned long long.
void AppendJsonNumber(std::string& out, const char* key, uint64_t value) {
    out += StrFormat(",\"%s\":%llu", key, static_cast<unsigned long long>(value));
}

// What the finding's name stands for, as JSON names it.
const char* NameKeyOf(ECatalogFindingKind kind) {
    // The kinds that break out give a null pointer, and AppendFindingJson then writes no member
    // for the name. Without a default label, a compiler that checks enum switches can point out a
    // kind added later.
    switch (kind) {
        case ECatalogFindingKind::kFileMissing:
            return "file_without_language";
        case ECatalogFindingKind::kFileShadowed:
            return "shadowed_by";
        case ECatalogFindingKind::kNotCodePage1252:
        case ECatalogFindingKind::kMalformedLine:
            return "text";
        case ECatalogFindingKind::kOtherSection:
        case ECatalogFindingKind::kRepeatedSection:
            return "section";
        case ECatalogFindingKind::kKeyOutsideSection:
        case ECatalogFindingKind::kDuplicateKey:
        case ECatalogFindingKind::kMeaninglessKey:
        case ECatalogFindingKind::kTaskBehindListEnd:
        case ECatalogFindingKind::kValueCut:
            return "key";
        case ECatalogFindingKind::kFileUnreadable:
        case ECatalogFindingKind::kCodeIncomplete:
        case ECatalogFindingKind::kTaskUnnamed:
            break;
    }
    return nullptr;
}

// One object per finding: its kind, file and line, what it concerns, and
// the sentence the lines show.
void AppendFindingJson(std::string& out, const CCatalogFinding& finding) {
    // The kind opens the object without a comma, which lets each later member bring its own.
    out += "{\"kind\":";
    AppendJsonString(out, CatalogFindingKindName(finding.kind));
    AppendJsonKey(out, "file", PathToText(finding.file));
    if (finding.line != 0) {
        AppendJsonNumber(out, "line", finding.line);
    }
    if (finding.otherLine != 0) {
        AppendJsonNumber(out, "other_line", finding.otherLine);
    }
    const char* nameKey = NameKeyOf(finding.kind);
    // A missing file without a language has no counterpart to name, so the member is left out
    // rather than written empty.
    if (nameKey != nullptr &&
        !(finding.kind == ECatalogFindingKind::kFileMissing && finding.language.empty())) {
        // For a shadowed file the name is a path and needs the same conversion as the file member;
        // for the other kinds it is text already.
        AppendJsonKey(out, nameKey,
                      finding.kind == ECatalogFindingKind::kFileShadowed ? PathToText(finding.name)
                                                                         : finding.name);
    }
    // Adds the detail peculiar to a kind. The field code serves two of them, as "code" or as
    // "task_id", and a list end of 7 is written as "task7" to match the form of the keys.
    switch (finding.kind) {
        case ECatalogFindingKind::kCodeIncomplete:
            AppendJsonNumber(out, "code", finding.code);
            break;
        case ECatalogFindingKind::kTaskUnnamed:
            AppendJsonNumber(out, "task_id", finding.code);
            break;
        case ECatalogFindingKind::kTaskBehindListEnd:
            AppendJsonKey(out, "list_end", StrFormat("task%u", finding.listEnd));
            break;
        case ECatalogFindingKind::kOtherSection:
        case ECatalogFindingKind::kRepeatedSection:
            AppendJsonNumber(out, "ignored_keys", finding.ignoredKeys);
            break;
        case ECatalogFindingKind::kValueCut:
            AppendJsonNumber(out, "length", finding.valueLength);
            break;
        default:
            break;
    }
    // Zero means no count to report, so readers of the JSON have to take an absent "events" as
    // none counted.
    if (finding.events != 0) {
        AppendJsonNumber(out, "events", finding.events);
    }
    if (!finding.missingKeys.empty()) {
        out += ",\"missing\":[";
        // The comma goes before each item but the first, so two keys a and b give ["a","b"].
        for (size_t i = 0; i < finding.missingKeys.size(); ++i) {
            out += i == 0 ? "" : ",";
            AppendJsonString(out, finding.missingKeys[i]);
        }
        out += ']';
    }
    if (!finding.language.empty()) {
        AppendJsonKey(out, "language", finding.language);
    }
    AppendJsonKey(out, "message", CatalogFindingText(finding));
    // Ends with a bare line feed, unlike the CR LF of the text lines, and keeps one object to a
    // line.
    out += "}\n";
}

// Usage errors are settled before any event is read. Findings are no error of the run itself but
// still end it with the failure status, so scripts can test for them.
CCliStatus RunCatalogCheck(const CCatalogCheckOptions& options) {
    if (!options.language.empty() && !IsCatalogLanguage(options.language)) {
        return CCliStatus::BadUsage(
            UsageError("--language: '" + options.language +
                       "' is no language code (letters, digits, - and _, e.g. de)"));
    }
    const CResult<CFileLayout> layout = CliLayout(options.view.catalog);
    if (!layout) {
        return CCliStatus::BadUsage(layout.Status());
    }
    // The two empty optionals mean that no events were given. Events that were read but contained
    // nothing leave empty maps instead, which is a different input to the check.
    CCatalogCheckInput input{layout->Catalog(), options.language, std::nullopt, std::nullopt};
    if (!options.view.eventFiles.empty() || !options.view.archive.empty()) {
        if (CCliStatus counted = CountEventFiles(options, input); !counted) {
            return counted;
        }
    }
    const CCatalogCheck check = CheckCatalog(input);
    std::string out;
    for (const CCatalogFinding& finding : check.findings) {
        options.jsonl ? AppendFindingJson(out, finding) : AppendFindingLine(out, finding);
    }
    // The summary is left out of the JSON output so that each line there is an object; without
    // findings that output is empty. In text form one file and two codes give "1 catalogue file, 2
    // codes checked: nothing to fix".
    if (!options.jsonl) {
        const size_t found = check.findings.size();
        const std::string summary =
            StrFormat("%u catalogue file%s, %u code%s checked: ", check.filesRead,
                      check.filesRead == 1 ? "" : "s", check.codesChecked,
                      check.codesChecked == 1 ? "" : "s") +
            (found == 0 ? std::string("nothing to fix")
                        : StrFormat("%llu finding%s", static_cast<unsigned long long>(found),
                                    found == 1 ? "" : "s"));
        AppendTableLine(out, summary + "\r\n", TerminalLineShape());
    }
    // A failed write is returned ahead of the result of the check, since the findings may not have
    // reached the reader.
    if (CCliStatus written = StdoutWritten(WriteToStdout(out)); !written) {
        return written;
    }
    return check.findings.empty() ? CCliStatus::Ok() : CCliStatus::Exit(kExitFailure);
}

}  // namespace

CCliCommand AddCatalogCommand(CLI::App& program) {
    // The parser keeps references to these fields and fills them during the parse. The run
    // function returned below shares ownership, so the command has to be kept until the parse and
    // the run are over.
    auto options = std::make_shared<CCatalogCheckOptions>();
    CLI::App* catalog = program.add_subcommand(
        "catalog", "Work on the event text catalogue: check what its maintainer has to fix");
    // "catalog" alone does nothing, so the parser rejects it without a subcommand.
    catalog->require_subcommand(1);
    CLI::App* check = catalog->add_subcommand(
        "check",
        "List the codes without a text, a cause or a remedy, the task ids without a name, and "
        "the catalogue lines the reader passes over (duplicate keys, malformed lines, keys "
        "nothing asks for), each with its file and line");
    CLI::Option* files =
        check
            ->add_option("EVENTFILE", options->view.eventFiles,
                         "Event files (.bin; '-': standard input) whose codes and task ids are "
                         "checked; without any, the codes the catalogue itself names")
            ->type_name("BIN");
    // Takes the EVENTFILE option as well, because an archive and event files exclude each other as
    // sources.
    AddArchiveSourceOptions(*check, options->view, files);
    check
        ->add_option("--language", options->language,
                     "Also check the catalogue's files of this language (Class1.de.ini beside "
                     "Class1.ini, ...): their lines, and the texts, causes and remedies they lack "
                     "(the files without a language give those); e.g. --language de")
        ->type_name("CODE");
    check->add_flag("--jsonl", options->jsonl,
                    "Print one JSON object per finding (kind, file, line, what it concerns, "
                    "message) instead of the lines, e.g. --jsonl | jq .message");
    check->footer(
        "Each finding is a line FILE:LINE: what is wrong (FILE: alone for the file as a "
        "whole), control characters of the files shown as \\xHH; a last line counts the files, "
        "codes and findings. Exit status: 0 when there is nothing to fix, 1 when there is (or a "
        "file cannot be read), 2 wrong usage.");
    AddCatalogOption(*check, options->view);
    // The catalog parser is returned, not that of check, since it is the one added to the program
    // directly.
    return {catalog, {"catalog check [EVENTFILE...|--archive DB]"}, [options] {
                return RunCatalogCheck(*options);
            }};
}
