// quellon-cli: the event history of an RZ5 Ethernet CPU station for batch
// work and scripts, on the same core and the same files beside the program as
// the desktop program, so its exports are the same bytes.
#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>
#include <string>

#include "cli/cli_annotations.h"
#include "cli/cli_archive.h"
#include "cli/cli_archived_history.h"
#include "cli/cli_catalog.h"
#include "cli/cli_console.h"
#include "cli/cli_diff.h"
#include "cli/cli_export.h"
#include "cli/cli_fetch.h"
#include "cli/cli_help_format.h"
#include "cli/cli_history.h"
#include "cli/cli_interrupt.h"
#include "cli/cli_report.h"
#include "cli/cli_service_report.h"
#include "cli/cli_show.h"
#include "cli/cli_stats.h"
#include "cli/cli_watch.h"
#include "core/session/file_layout.h"
#include "core/session/settings_keys.h"
#include "core/text/program_version.h"

namespace {

// The line bad usage prints on standard error, broken to fit 80 columns.
const std::string kUsage = WrappedText(
    std::string("Usage: ") + kProgramName +
        " (show EVENTFILE... | export EVENTFILE... (--csv|--ascii|--jsonl|--tsv|--sheet) OUT | "
        "stats EVENTFILE... | report EVENTFILE... --html OUT | diff OLD NEW | watch --host ADDR "
        "--file TAG | fetch --host ADDR "
        "--file TAG --output OUT | fetch --hosts FILE --file TAG --output-dir DIR | catalog check "
        "[EVENTFILE...] | archive (add|stations|station|gaps|check) DB) [options]; see --help",
    80, {}, "  ");

// A negative number for an unsigned option would wrap around to a huge one
// (CLI11 reads "-1" as 18446744073709551615): every option of an unsigned
// type, of every subcommand, refuses a value that begins with a minus sign.
void RefuseNegativeUnsignedValues(CLI::App& app) {
    // CLI11 takes an empty return as accepted and other text as the error message, so this text
    // ends up on standard error through the ParseError branch of Run.
    const CLI::Validator notNegative(
        [](std::string& value) {
            // Leading blanks are skipped, so " -1" is refused like "-1". A value of blanks alone
            // gives npos and passes here; whether it is a number is for CLI11's own conversion to
            // say.
            const size_t first = value.find_first_not_of(" \t");
            return first != std::string::npos && value[first] == '-'
                       ? "'" + value + "' is negative; it takes 0 or more"
                       : std::string();
        },
        "", "not negative");
    for (CLI::Option* option : app.get_options()) {
        // rfind from position 0 can match at the start alone, which makes this a prefix test. A
        // prefix is needed because CLI11 appends the descriptions of an option's validators to its
        // type name. An unsigned option given a type_name of its own would no longer be recognised
        // here.
        if (option->get_type_name().rfind("UINT", 0) == 0) {
            option->check(notNegative);
        }
    }
    // With an empty filter get_subcommands returns the subcommands that are defined; without an
    // argument it would return those found on the command line, and before parsing there are none.
    // The recursion takes in nested subcommands and ends at a command that has none.
    for (CLI::App* sub : app.get_subcommands({})) {
        RefuseNegativeUnsignedValues(*sub);
    }
}

// A first word that names no subcommand is said as such (CLI11 says only
// that a subcommand is required).
std::string UnknownSubcommandText(const CLI::App& app) {
    // A subcommand was recognised, so the error lies within it and CLI11's message is the right
    // one. The empty result tells the caller to use that message.
    if (!app.get_subcommands().empty()) {
        return {};
    }
    const std::vector<std::string> rest = app.remaining();
    // Without a leftover word, or with an option in first place, there is no mistyped subcommand
    // to name. The test for an empty word has to stand before the look at its first character.
    if (rest.empty() || rest.front().empty() || rest.front()[0] == '-') {
        return {};
    }
    // For "quellon-cli shw a.bin" the leftover words begin with shw, and the text becomes "unknown
    // subcommand 'shw' (subcommands: show, export, ...)". The names come from the defined
    // subcommands, so a new one appears here by itself.
    std::string names;
    for (const CLI::App* sub : app.get_subcommands({})) {
        names += (names.empty() ? "" : ", ") + sub->get_name();
    }
    return "unknown subcommand '" + rest.front() + "' (subcommands: " + names + ")";
}

// Like the other Add functions here, this one binds the option to a field by reference: CLI11
// writes the field during app.parse, long after this function has returned. The options object
// must therefore stay at its place until parsing is over.
void AddColumnOptions(CLI::App& command, CHistoryOptions& options) {
    command.add_option("--columns", options.columns,
                       "Columns to write: 'all' or a comma-separated list of "
                       "Cntr,Date,Time,ms,us,Id,Name,Adr,Prio,Code,Text,Rep,AddInfo "
                       "(default: the column flags of the settings file). The columns always "
                       "come in the list's order, as in the desktop program's exports, "
                       "whatever order they are given in; e.g. --columns Date,Time,Prio,Text");
}

// Kept apart from AddColumnOptions because stats and report take the columns but have no separator
// to choose.
void AddSeparatorOption(CLI::App& command, CHistoryOptions& options) {
    command.add_option("--sep", options.separator,
                       "Separator text of the station's CSV and ASCII tables (default: SepCsv or "
                       "SepAscii of the settings file), e.g. --sep ','");
}

// The filter panel's criteria, the time range and the text search.
void AddQueryOptions(CLI::App& command, CHistoryOptions& options) {
    // Just a shorter name: the bindings below refer to the fields inside options, so they stay
    // valid when this local reference goes out of scope.
    CCliQuery& query = options.query;
    command.add_option("--address", query.filter.address,
                       "Address filter: cpu:own|cpu:other|cpu:all|module:N|module:all|"
                       "signal:M:S|ethernet|system (N, M 1-16 or all; S 0-15 or all); module:N "
                       "takes in the module's signals, as the filter panel does; e.g. "
                       "--address signal:3:all");
    command.add_option("--event", query.filter.eventCode,
                       "Event code filter, decimal or with 0x hexadecimal, e.g. --event 0x407");
    command.add_option("--priority", query.filter.priorities,
                       "Priority filter: comma-separated Debug,Info,Warn,Error,Fatal,Unknown, "
                       "e.g. --priority Error,Fatal");
    command.add_option("--task", query.filter.taskId,
                       "Task id filter, decimal or with 0x hexadecimal, e.g. --task 3");
    // The text is stored as typed and interpreted later, since a form such as -10min counts back
    // from the newest event, which is not known before the file is read. Its leading minus is not
    // refused by RefuseNegativeUnsignedValues, as an option that takes dates has no unsigned type.
    command.add_option("--since", query.since,
                       "Events at or after this station time: YYYY-MM-DD, YYYY-MM-DD "
                       "HH:MM[:SS[.ffffff]], the same with / as the list shows dates or with T "
                       "before the time, or -N with s, min, h or d counted back from the newest "
                       "event in the file; e.g. --since '2013-09-17 14:00' or --since -10min");
    command.add_option("--until", query.until,
                       "Events at or before this station time (forms as --since); a time given "
                       "to the day, minute or second takes in all of it, e.g. --until 2013-09-17 "
                       "ends at 23:59:59.999999 and --until '2013-09-17 14:05' at "
                       "14:05:59.999999");
    // Nothing here excludes --grep and --regex from each other; both have their own field in the
    // query, and --in and --match-case are shared by the two.
    command.add_option("--grep", query.grep,
                       "Events whose texts hold this text, in any letter case, in the shown "
                       "columns or those of --in; e.g. --grep watchdog");
    command.add_option("--regex", query.regex,
                       "Events whose texts match this regular expression (RE2 syntax, in any "
                       "letter case), in the shown columns or those of --in; e.g. --regex "
                       "'Mod 0[34]|watchdog'");
    command.add_option("--in", query.in,
                       "Columns --grep or --regex searches: 'all' or a comma-separated list as "
                       "for --columns; Cntr is not searchable (it is the row's place in the list, "
                       "not a text of the event); e.g. --in Text,AddInfo");
    command.add_flag("--match-case", query.matchCase,
                     "--grep and --regex tell upper from lower case, e.g. --grep WD --match-case");
}

void AddEventFileArgument(CLI::App& command, CHistoryOptions& options) {
    CLI::Option* files =
        command
            .add_option("EVENTFILE", options.eventFiles,
                        "Event file (.bin; '-': standard input); several files, one station's "
                        "each, are merged by time stamp with a Station column")
            ->required()
            // Short enough that the description stands apart from the name, for
            // the manual page made from this text.
            ->type_name("BIN");
    // The positional argument must exist before this call, as the archive options are given the
    // pointer to it.
    AddArchiveSourceOptions(command, options, files);
}

// Shared by the footers of several subcommands. It is a plain character pointer, so where more
// text follows it has to be wrapped in std::string first; two character pointers cannot be added.
const char* const kQueryFooter =
    "Several filter options together show the events that each of them shows on its own; "
    "without any, no filter is applied (Debug events stay hidden). Times are the station's "
    "own, without a time zone.";

// The help text is put together at run time so that the name of the environment variable comes
// from kCatalogVariable and cannot drift from the one the constant holds.
void AddCatalogOption(CLI::App& command, CHistoryOptions& options) {
    command
        .add_option("--catalog", options.catalog,
                    std::string("Directory that alone holds the event text catalogue "
                                "(default: the environment variable ") +
                        kCatalogVariable +
                        ", else the program's own catalogue), e.g. --catalog "
                        "~/stations/7")
        ->type_name("DIR");
}

// --zone; lead says what it gives the command.
void AddZoneOption(CLI::App& command, std::string& zone, const std::string& lead) {
    // The shared text begins with a colon, so lead must end without punctuation. The zone is kept
    // as text here; an unknown name is not noticed by the parser.
    command
        .add_option("--zone", zone,
                    lead +
                        ": an IANA name of the system's database or a fixed offset (UTC in RFC "
                        "3339 with Z); a local time that occurs twice at a change of the clocks "
                        "is taken as the first, one that never occurs as if the clock had not "
                        "yet moved; e.g. --zone Europe/Berlin or --zone +01:00")
        ->type_name("ZONE");
}

// --forward, --queue-limit and --ca-file of watch and fetch; what the
// receivers get is said after lead.
void AddForwardOptions(CLI::App& command, CForwardOptions& forward, const std::string& lead) {
    // Here lead is followed directly by the first receiver form, so it has to bring its own
    // ending, as both callers do with ": ". This differs from AddZoneOption, whose shared text
    // supplies the colon.
    command
        .add_option("--forward", forward.receivers,
                    lead +
                        "mqtt://HOST[:PORT]/PREFIX or mqtts://... (topic "
                        "PREFIX/<station>/<priority>, the JSON line as payload, QoS 1), "
                        "syslog+tcp://HOST:PORT or syslog+udp://HOST:PORT (RFC 5424), or journal; "
                        "e.g. --forward mqtt://broker/plant")
        ->type_name("RECEIVER");
    // The limit counts bytes with a unit such as 64MiB and holds for one receiver's queue, so two
    // receivers with the default of 16MiB may together hold 32MiB.
    command.add_option("--queue-limit", forward.queueLimit,
                       "The most each receiver's queue holds before its oldest events are "
                       "dropped (default 16MiB), e.g. --queue-limit 64MiB");
    command
        .add_option("--ca-file", forward.caFile,
                    "For mqtts://: the certificate authorities the broker's certificate is "
                    "checked against (default: the system's), e.g. --ca-file plant-ca.pem")
        ->type_name("FILE");
}

// The station and file of fetch and watch; the station's option.
CLI::Option* AddStationOptions(CLI::App& command, CFetchOptions& fetch) {
    // Not marked as required here, because fetch can take --hosts in its place. The pointer is
    // returned so that the caller decides: watch calls required() on it, fetch makes it exclude
    // --hosts.
    CLI::Option* host = command.add_option("--host", fetch.host,
                                           "The station's IPv4 address, e.g. --host 192.168.0.10");
    command.add_option("--port", fetch.port, "FTP port (default 21), e.g. --port 2121");
    command.add_option(
        "--user", fetch.user,
        std::string("FTP user name (default ") + nsFTP::kAnonymousUser + "), e.g. --user service");
    // check tests the value without rewriting it: "ar" passes thanks to ignore_case and stays "ar"
    // in fetch.file. Code that reads the field must not count on capitals.
    command
        .add_option("--file", fetch.file,
                    "The station file: AR (complete history, RAM), CR (CPU, RAM), SR (socket, "
                    "RAM), CF (CPU, Flash), SF (socket, Flash); e.g. --file AR")
        ->required()
        ->check(CLI::IsMember(FileTags(), CLI::ignore_case));
    // The two limits work together: a station that sends nothing is given up by the 10 s limit of
    // a single wait, while this one ends a transfer that trickles along below 1 KiB/s.
    command.add_option("--timeout", fetch.timeout,
                       "Break off a transfer that stays below 1 KiB/s for this long (default "
                       "30s; each single wait for the station ends after 10 s): s, min or h, "
                       "from 1 s to a day; e.g. --timeout 2min");
    return host;
}

// The three words are checked without ignore_case, so "--color=Always" is bad usage and ends with
// status 2.
void AddColorOption(CLI::App& command, CHistoryOptions& options) {
    command
        .add_option("--color", options.color,
                    "Colours for Fatal, Error and Warn rows: auto (on a terminal, unless "
                    "NO_COLOR is set), always or never; e.g. --color=never")
        ->check(CLI::IsMember({"auto", "always", "never"}));
}

// The options of a command that prints the events as show does: the
// columns, the separator, the query, the catalogue and the colours.
void AddTableOptions(CLI::App& command, CHistoryOptions& options) {
    // Used by show, diff and watch. A new option for the printed table belongs here to reach all
    // three; export, stats and report pick single groups instead and would not get it.
    AddColumnOptions(command, options);
    AddSeparatorOption(command, options);
    AddQueryOptions(command, options);
    AddCatalogOption(command, options);
    AddColorOption(command, options);
}

// Defines the subcommands, parses the command line into the option structs and hands over to the
// one command that was named; the return value is the exit status of the program. The structs are
// locals of this function, so they live through both the parsing that fills them and the command
// that reads them.
int Run(int argc, const char* const* argv) {
    CLI::App app{
        std::string(
            "Orvanel: reads the event history of an RZ5 Ethernet CPU (7316) station.\n"
            "The catalogue (ClassId.ini, Class0.ini to Class3.ini) and the settings file\n") +
            kSettingsFileName +
            " are read from the directory of this program; installed (in\n"
            "<prefix>/bin beside <prefix>/share/quellon), the catalogue from\n"
            "$XDG_DATA_HOME/quellon file by file before <prefix>/share/quellon, and the\n"
            "settings from $XDG_CONFIG_HOME/quellon. Without a filter option no filter\n"
            "is applied (Debug events stay hidden).\n"
            "Exit status: 0 done, 1 failed (the reason on standard error), 2 wrong usage,\n"
            "128 + the signal when interrupted (no temporary file is left behind).",
        kProgramName};
    app.set_version_flag("--version",
                         std::string(kProgramName) + " (" + kProjectName + ") " + kProjectVersion);
    // Subcommands take over the formatter when they are created, so it has to be set before the
    // first add_subcommand. The same holds for the setting of Windows style options below.
    app.formatter(std::make_shared<CHelpFormatter>(HelpWidth()));
    // One subcommand exactly: none is an error of the parser, and so the chain of parsed() tests
    // at the end finds one match.
    app.require_subcommand(1);
    // CLI11 takes "/name" for an option on Windows: a path like "/data/x.bin"
    // (the current drive's root) would never reach the command as a file.
    app.allow_windows_style_options(false);
    // Shared by show, export and stats, which bind the same fields. They cannot disturb each
    // other, as one subcommand runs per call. A field that a subcommand offers no option for, such
    // as the colour for export, keeps its default.
    CHistoryOptions options;

    // The app owns the subcommand; the pointer is kept to ask parsed() after parsing.
    CLI::App* show = app.add_subcommand(
        "show",
        "Print the info lines and the event table (on a terminal: Fatal, Error and Warn "
        "rows in colour, no blanks at the line ends); control characters of the texts show as "
        "\\xHH, e.g. ESC as \\x1B");
    AddEventFileArgument(*show, options);
    AddTableOptions(*show, options);
    AddZoneOption(*show, options.zone,
                  "The time zone the station's clock was set to (default: with --archive each "
                  "station's as the archive keeps it): a first column UTC gives each event's "
                  "time in UTC; several histories are merged by UTC when every one has a zone");
    AddAnnotationOptions(*show, options.query);
    show->footer(kQueryFooter);

    // The variable cannot be called export like the subcommand, since that is a keyword of C++.
    CLI::App* exportCommand = app.add_subcommand(
        "export",
        "Write the CSV or ASCII export the desktop program writes after Open File, or the rows "
        "as JSON Lines, TSV or a spreadsheet CSV");
    AddEventFileArgument(*exportCommand, options);
    // The five output options are independent for the parser: it accepts a line with none of them
    // or with several, and the choice is left to RunHistoryCommand.
    exportCommand->add_option("--csv", options.csvOut,
                              "Write the station's CSV to OUT ('-': standard output), e.g. --csv "
                              "events.csv");
    exportCommand->add_option("--ascii", options.asciiOut,
                              "Write the station's ASCII table to OUT ('-': standard output), "
                              "e.g. --ascii events.txt");
    exportCommand->add_option(
        "--jsonl", options.jsonlOut,
        "Write JSON Lines to OUT ('-': standard output): one object per event with every field "
        "(counter, time, task_id, task, address, priority, code, text, cause and remedy where the "
        "catalogue gives them, repeat, info, info_hex), UTF-8; time is null, with time_text as the "
        "list shows it, where the record's fields are no valid time; e.g. --jsonl - | jq .text");
    exportCommand->add_option(
        "--tsv", options.tsvOut,
        "Write tab-separated values of the shown columns to OUT ('-': standard output): a header "
        "line, UTF-8, LF, tab, line feed, carriage return and backslash in texts as \\t, \\n, "
        "\\r, \\\\, other control characters and a quote that begins a field as \\xHH, a line "
        "of one empty field as \"\"; e.g. --tsv events.tsv");
    exportCommand->add_option(
        "--sheet", options.sheetOut,
        "Write a CSV for spreadsheets of the shown columns to OUT ('-': standard output): commas, "
        "RFC 4180 quotes, UTF-8 with a byte-order mark, and a ' before a cell that begins with "
        "=, +, -, @, a tab or a carriage return (not before - alone) so it never runs as a "
        "formula; e.g. --sheet events.csv");
    // The groups are added singly instead of through AddTableOptions because that would bring
    // --color along, which concerns rows printed on a terminal.
    AddColumnOptions(*exportCommand, options);
    AddSeparatorOption(*exportCommand, options);
    AddQueryOptions(*exportCommand, options);
    AddAnnotationOptions(*exportCommand, options.query);
    AddCatalogOption(*exportCommand, options);
    // Fills the same field as the --zone of show; just the help differs, since here the zone leads
    // to a key in the JSON Lines and not to a column.
    AddZoneOption(*exportCommand, options.zone,
                  "The time zone the station's clock was set to (default: with --archive each "
                  "station's as the archive keeps it): JSON Lines get \"time_utc\", the time in "
                  "UTC; several histories are merged by UTC when every one has a zone");
    exportCommand->footer(std::string(kQueryFooter) +
                          " Rows come in the list's order, newest first; the counter of JSON "
                          "Lines, TSV and the spreadsheet CSV is the Cntr column's number.");

    CLI::App* stats = app.add_subcommand(
        "stats",
        "Count the events shown: first and last time stamp, per priority, address, "
        "task and event code, and a histogram over time");
    // stats merges the same kind of input as show and export, and its result goes through the same
    // RunHistoryCommand, told apart by EHistoryCommand alone.
    AddEventFileArgument(*stats, options);
    // This is the field export's --jsonl fills as well. What is written to it, counts or events,
    // depends on the EHistoryCommand given at the end of Run.
    stats->add_option("--jsonl", options.jsonlOut,
                      "Write the counts as JSON Lines to OUT ('-': standard output), one object "
                      "per table row with a key \"table\"; e.g. --jsonl counts.jsonl");
    stats->add_option("--top", options.topCodes,
                      "How many event codes the list of the most frequent ones holds (default "
                      "10), e.g. --top 20");
    // Offered although stats prints no event columns: the choice limits which texts --grep and
    // --regex look at when --in is not given.
    AddColumnOptions(*stats, options);
    AddQueryOptions(*stats, options);
    AddAnnotationOptions(*stats, options.query);
    AddCatalogOption(*stats, options);
    stats->footer(std::string(kQueryFooter) +
                  " --columns chooses the columns --grep and --regex search unless --in names "
                  "them.");

    // The report keeps its history options in a struct of its own, so they are not the ones show,
    // export and stats share, and the copy of the first event file made after parsing does not
    // touch them.
    CServiceReportOptions report;
    CLI::App* reportCommand = app.add_subcommand(
        "report",
        "Write the service report: one HTML page (it needs nothing else and prints on A4) with "
        "the events by priority, a timeline, the most frequent codes, the addresses with the "
        "most Fatal and Error events, the tasks and the newest Fatal and Error events in full");
    // AddEventFileArgument is not used here: the files are not merged but get a section each, and
    // the source options come from AddReportSourceOptions, which takes the whole report struct and
    // this pointer.
    CLI::Option* reportFiles =
        reportCommand
            ->add_option("EVENTFILE", report.history.eventFiles,
                         "Event file (.bin; '-': standard input); several files, one station's "
                         "each, get a section each and a plant summary on top")
            ->required()
            ->type_name("BIN");
    reportCommand
        ->add_option("--html", report.htmlOut,
                     "Write the page to OUT ('-': standard output), e.g. --html visit.html")
        ->required()
        ->type_name("OUT");
    // Without allow_extra_args(false) the option, being a list, would swallow the words after its
    // value. In "report --since-file old.bin new.bin --html out.html" new.bin would count as a
    // second earlier file and EVENTFILE would be missing; now it is the event file.
    reportCommand
        ->add_option("--since-file", report.sinceFiles,
                     "An earlier file of the station: the page tells what is new since then and "
                     "whether events may have been lost in between; with several event files "
                     "once per station, each matched by its header's station and file; e.g. "
                     "--since-file last_visit.bin")
        ->allow_extra_args(false)
        ->type_name("BIN");
    AddReportSourceOptions(*reportCommand, report, reportFiles);
    reportCommand->add_option("--top", report.history.topCodes,
                              "How many event codes the list of the most frequent ones holds "
                              "(default 10), e.g. --top 15");
    AddColumnOptions(*reportCommand, report.history);
    AddQueryOptions(*reportCommand, report.history);
    AddAnnotationOptions(*reportCommand, report.history.query);
    AddCatalogOption(*reportCommand, report.history);
    reportCommand->footer(std::string(kQueryFooter) +
                          " Several event files, a plant's stations, get a section each and a "
                          "plant summary on top.");

    // Used for both forms of the command, one station with --host and a list with --hosts.
    CFetchOptions fetch;
    CLI::App* fetchCommand = app.add_subcommand(
        "fetch",
        "Fetch an event file from the station by FTP, as Open CPU does, and save it; or from "
        "every station of a list at once");
    // The pointer is needed below to exclude --hosts, so the station options have to be added
    // first.
    CLI::Option* host = AddStationOptions(*fetchCommand, fetch);
    AddFetchArchiveOption(*fetchCommand, fetch.archive);
    fetchCommand->add_option("--output", fetch.output,
                             "File to save the event file as ('-': standard output, written once "
                             "the whole file has arrived), e.g. --output station.bin");
    CLI::Option* hosts = fetchCommand->add_option(
        "--hosts", fetch.hostsFile,
        "Instead of --host: a list of stations, one IPv4 address (or ADDRESS:PORT) a line, "
        "'#' for comments ('-': standard input), e.g. --hosts plant.txt");
    // CLI11 applies the exclusion in both directions, so --host together with --hosts is bad usage
    // in whatever order they are given. Giving neither is no parse error; that case gets through
    // to RunFetch.
    hosts->excludes(host);
    fetchCommand->add_option(
        "--output-dir", fetch.outputDirectory,
        "With --hosts: the directory (made when missing) that gets each station's file under the "
        "name Save As proposes (ADDRESS_TAG_yymmdd_HHMM.bin, with -PORT after the address for "
        "another port than 21), e.g. --output-dir fetched");
    // needs makes --parallel without --hosts a parse error with exit status 2, whereas the range
    // of 1 to 32 is stated in the help and not tested by the parser here.
    fetchCommand
        ->add_option("--parallel", fetch.parallel,
                     "With --hosts: how many stations are asked at once, 1 to 32 (default 8), "
                     "e.g. --parallel 16")
        ->needs(hosts);
    // --forward depends on --hosts and --archive, but unlike --parallel this is not declared to
    // CLI11, so such a line parses and goes on to RunFetch.
    AddForwardOptions(*fetchCommand, fetch.forward,
                      "With --hosts and --archive: hand each station's new events (those the "
                      "archive's add calls new, Debug too) to a receiver (may be given several "
                      "times), through the archive's outbox, queued in the add's own transaction; "
                      "at the end the receivers get what they can within 5 s, the rest waits "
                      "in the outbox for the next run: ");
    // The zone is a field of the fetch options themselves, as fetch has no table view that could
    // hold it.
    AddZoneOption(*fetchCommand, fetch.zone,
                  "With --forward: the time zone the stations' clocks were set to (default: "
                  "each station's as the archive keeps it, archive station --zone)");
    fetchCommand->footer(
        "The password is the settings' FtpPswd (or the deployment's default password), or "
        "the environment variable QUELLON_FTP_PASSWORD when it is set. With --hosts a table "
        "tells each station's bytes, time and result, in the list's order; the exit status is 1 "
        "when any station failed, and the others are fetched all the same.");

    CDiffOptions diff;
    CLI::App* diffCommand = app.add_subcommand(
        "diff",
        "Compare two saved histories of one station: the events that are new in NEW (default), "
        "those that vanished from OLD, or all with their change");
    // CLI11 fills positional arguments in the order they were added, so OLD has to come before
    // NEW. Swapping the two calls would turn "diff a.bin b.bin" around and report new events as
    // vanished.
    diffCommand->add_option("OLD", diff.oldFile, "The older event file ('-': standard input)")
        ->required();
    diffCommand->add_option("NEW", diff.newFile, "The newer event file ('-': standard input)")
        ->required();
    // --vanished and --all are separate flags, and the parser accepts both at once. With neither,
    // the command shows the new events.
    diffCommand->add_flag("--vanished", diff.vanished,
                          "The events OLD holds and NEW no longer does (the ring overwrote them, "
                          "or the station was cleared), e.g. diff old.bin new.bin --vanished");
    diffCommand->add_flag("--all", diff.all,
                          "Every event of both files, each with its change (new, vanished or "
                          "both) in a first column, e.g. diff old.bin new.bin --all");
    // Status 3 keeps "there are differences" apart from 1 for a failure and 2 for bad usage, so a
    // script can tell the three. Differences that the filters hide do not count.
    diffCommand->add_flag("--exit-code", diff.exitCode,
                          "Exit with 3 when the files differ in what the filters show (new or "
                          "vanished events), as git diff --exit-code; e.g. --exit-code");
    // The outputs use the fields of the embedded view, the same ones export fills in its own
    // options, so no second set of output names exists for diff.
    diffCommand->add_option("--jsonl", diff.view.jsonlOut,
                            "Write the events as JSON Lines to OUT ('-': standard output), with "
                            "a key \"change\" for --all; e.g. --jsonl - | jq .text");
    diffCommand->add_option("--tsv", diff.view.tsvOut,
                            "Write them as TSV to OUT ('-': standard output), with a Change "
                            "column for --all; e.g. --tsv new.tsv");
    diffCommand->add_option("--sheet", diff.view.sheetOut,
                            "Write them as a CSV for spreadsheets to OUT ('-': standard output), "
                            "with a Change column for --all; e.g. --sheet new.csv");
    // The view is a history options object, which lets diff take the same column, filter and
    // colour options as show without repeating them. --zone is not among them.
    AddTableOptions(*diffCommand, diff.view);
    diffCommand->footer(
        std::string(kQueryFooter) +
        " Events are matched by their records (time stamp, task, address, priority, code, "
        "repeat count and additional information), not by their slots or counters, so a ring "
        "that wrapped or a station that was cleared in between is told right. Without "
        "--jsonl, --tsv or --sheet the events are printed as show prints them, newest first; "
        "a line on standard error counts the new, vanished and both. Exit status: 0, or 3 with "
        "--exit-code when there are differences.");

    CWatchOptions watch;
    CLI::App* watchCommand = app.add_subcommand(
        "watch",
        "Fetch the station's file every interval and print the events that are new since the "
        "previous fetch, newest last, like journalctl -f; Ctrl+C ends it");
    // watch follows a single station and has no --hosts, so --host becomes mandatory here.
    AddStationOptions(*watchCommand, watch.station)->required();
    AddFetchArchiveOption(*watchCommand, watch.archive);
    // Kept as text: the default "30s" stands in CWatchOptions, and ParseInterval declares what
    // forms are valid. "500ms" and "0.5s" mean the same.
    watchCommand->add_option("--interval", watch.interval,
                             "Time from one fetch to the next (default 30s): a number with ms, "
                             "s, min or h, from 100 ms; e.g. --interval 10s");
    watchCommand
        ->add_option("--keep", watch.keepDirectory,
                     "Keep each fetched file that differs from the one kept before in this "
                     "directory (made when missing), under the name Save As proposes (with _2, "
                     "_3, ... when that name is taken), e.g. --keep visits")
        ->type_name("DIR");
    // The field is an optional<int>, so a count left out differs from any number given and means
    // no end. Being signed, it is not one of the options RefuseNegativeUnsignedValues guards.
    watchCommand->add_option("--count", watch.count,
                             "End after this many fetches, 1 or more (default: until Ctrl+C), "
                             "e.g. --count 3");
    // A plain flag here, unlike the --jsonl of export, stats and diff, which takes the name of an
    // output. A word after it would not be read as a file to write to.
    watchCommand->add_flag("--jsonl", watch.jsonl,
                           "Print the events as JSON Lines (one object per event, as export "
                           "--jsonl writes them) instead of the table, e.g. --jsonl | jq .text");
    AddTableOptions(*watchCommand, watch.view);
    // Stored in the view, since CWatchOptions has no zone of its own.
    AddZoneOption(*watchCommand, watch.view.zone,
                  "The time zone the station's clock was set to (default: with --archive the "
                  "station's as the archive keeps it): --jsonl and the forwarded events get "
                  "their time in UTC");
    AddForwardOptions(*watchCommand, watch.forward,
                      "Also hand every new event to a receiver (may be given several times; each "
                      "gets every event, at least once, in order, through a queue on disk that "
                      "survives outages and restarts: with --archive the archive's outbox, "
                      "otherwise a spool file): ");
    // The field belongs to the forward options, yet the option is added here and not in
    // AddForwardOptions, because that function serves fetch too, which runs once and has no state
    // to report after every fetch.
    watchCommand
        ->add_option("--metrics", watch.forward.metricsFile,
                     "Write the watch's state after every fetch to FILE in the Prometheus text "
                     "format, for node_exporter's textfile collector (last fetch, reachable, "
                     "events by priority, queue lengths), e.g. --metrics "
                     "/var/lib/node_exporter/quellon.prom")
        ->type_name("FILE");
    watchCommand->footer(
        std::string(kQueryFooter) +
        " The first fetch prints what the station holds (--since -10min begins with the last ten "
        "minutes). A failed fetch prints one line with the time and the reason on standard "
        "error, and the next is tried at the next interval; every wait for the station is "
        "bounded. The password is that of fetch; a broker's user and password come from "
        "QUELLON_MQTT_USER and QUELLON_MQTT_PASSWORD. At the end (--count, Ctrl+C, SIGTERM) "
        "the receivers get what they can within 5 s, and the rest waits in the queue for the "
        "next watch. Exit status: 0 after Ctrl+C; with --count, 1 when the last fetch failed or "
        "a file could not be kept.");

    CCatalogCheckOptions catalogCheck;
    // The command adds its own arguments in AddCatalogCheckCommand; just --catalog comes from
    // here, as AddCatalogOption is local to this file.
    CLI::App* catalogCheckCommand = AddCatalogCheckCommand(app, catalogCheck);
    AddCatalogOption(*catalogCheckCommand, catalogCheck.view);

    CArchiveOptions archive;
    // The archive command has subcommands of its own (add, stations, station, gaps, check). That
    // is why RunArchive later gets the command object besides the options.
    CLI::App* archiveCommand = AddArchiveCommand(app, archive);

    // After the subcommands, which would take it over otherwise.
    app.set_help_all_flag("--help-all", "Print the help of every subcommand and exit");
    // This walks the options that exist at this moment, so it must stay after the last subcommand
    // and option. One added below it would accept a negative number and wrap it around.
    RefuseNegativeUnsignedValues(app);

    try {
        // Fills the option structs bound above. Before this line they hold their defaults, so
        // nothing may be derived from them earlier.
        app.parse(argc, argv);
    } catch (const CLI::Success& done) {
        // --help and --version: a reader of the text that went away is a failure too.
        const int status = app.exit(done);
        // The help may still sit in the stream's buffer, and a closed pipe shows itself when it is
        // written out. Without the flush a failed write would end with the status of success. This
        // handler has to stand before the one for ParseError, from which CLI::Success is derived.
        if (!std::cout.flush()) {
            return StdoutWriteFailed(OutputFileOf(kStandardStreamArgument));
        }
        return status;
    } catch (const CLI::ParseError& error) {
        // An empty text means that CLI11's own message fits better and is printed in its place.
        const std::string unknown = UnknownSubcommandText(app);
        std::cerr << kProgramName << ": " << (unknown.empty() ? error.what() : unknown) << '\n'
                  << kUsage;
        // Returned directly instead of through app.exit, which would give CLI11's own numbers,
        // such as 106 for a missing required option, and not the documented 2.
        return kExitUsage;
    }
    // Done here because the list is filled by the parser. The guard matters for front(), which
    // must not be called on an empty list: it is empty when another subcommand ran.
    if (!options.eventFiles.empty()) {
        options.eventFile = options.eventFiles.front();
    }
    // Exactly one of the parsed() tests holds, so their order does not matter. Each command gets
    // kUsage along, as some wrong combinations of options pass the parser.
    if (show->parsed()) {
        return RunHistoryCommand(EHistoryCommand::kShow, options, kUsage);
    }
    if (archiveCommand->parsed()) {
        // The command object goes along so that RunArchive can ask it which of its nested
        // subcommands was named.
        return RunArchive(*archiveCommand, archive, kUsage);
    }
    if (fetchCommand->parsed()) {
        return RunFetch(fetch, kUsage);
    }
    if (diffCommand->parsed()) {
        return RunDiff(diff, kUsage);
    }
    if (watchCommand->parsed()) {
        return RunWatch(watch, kUsage);
    }
    if (stats->parsed()) {
        return RunHistoryCommand(EHistoryCommand::kStats, options, kUsage);
    }
    if (catalogCheckCommand->parsed()) {
        return RunCatalogCheck(catalogCheck, kUsage);
    }
    if (reportCommand->parsed()) {
        return RunServiceReport(report, kUsage);
    }
    // What is left is export, which is not tested for. A new subcommand needs its own test above
    // this line, or it would run as an export with empty options.
    return RunHistoryCommand(EHistoryCommand::kExport, options, kUsage);
}

}  // namespace

int main(int argc, char** argv) {
    // Comes first, so that the handling of interrupts is in place before a command can create a
    // temporary file.
    RemoveTemporaryFilesWhenInterrupted();
    // Lives until main returns, and so covers the run as well as the error message below. The
    // arguments are taken from this object and not from argc and argv.
    const CConsoleSession console(argc, argv);
    try {
        return Run(console.Count(), console.Values());
    } catch (const std::exception& error) {
        // Unwinding here removes the temporary files of the writers on the way.
        std::cerr << kProgramName << ": " << error.what() << std::endl;
        // Without a handler C++ leaves open whether the stack is unwound at all. Mistakes in the
        // option definitions arrive here too: CLI11 throws for a name added twice while Run builds
        // the commands, outside its own try block, so such a mistake fails every call with this
        // status.
        return kExitFailure;
    }
}
