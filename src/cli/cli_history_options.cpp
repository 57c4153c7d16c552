/*
 * Binds command-line options to the caller's CHistoryOptions, or to a string for --zone, through
 * CLI11. The functions only register: the values arrive when the command line is parsed, so the
 * bound object must live until then. AddEventFileArgument passes its argument on to
 * AddArchiveSourceOptions, which makes the two sources exclude each other, and AddTableOptions
 * joins several groups in one call.
 */
#include "cli/cli_history_options.h"

#include "core/session/file_layout.h"

namespace {

// --archive DB and --station S for show, export and stats; EVENTFILE is
// then not given.
void AddColorOption(CLI::App& command, CHistoryOptions& options) {
    // Another word than these three is refused while parsing; without the option the field keeps
    // its initial "auto".
    command
        .add_option("--color", options.color,
                    "Colours for Fatal, Error and Warn rows: auto (on a terminal, unless "
                    "NO_COLOR is set), always or never; e.g. --color=never")
        ->check(CLI::IsMember({"auto", "always", "never"}));
}

}  // namespace

// Takes back the required() that AddEventFileArgument sets, as --archive may stand in its place.
// The parser therefore accepts a command line with neither of them.
void AddArchiveSourceOptions(CLI::App& command, CHistoryOptions& options, CLI::Option* eventFiles) {
    eventFiles->required(false);
    CLI::Option* archive =
        command
            .add_option("--archive", options.archive,
                        "Instead of EVENTFILE: the stations of an archive (an SQLite file or a "
                        "postgresql:// address), merged by time with a Station column as several "
                        "files are, e.g. --archive plant.db")
            ->type_name("DB");
    // Naming both sources is a parse error, so a parsed command has event files or an archive, not
    // both.
    archive->excludes(eventFiles);
    command
        .add_option("--station", options.stations,
                    "With --archive: only this station (several times for several; default: "
                    "every station of the archive), e.g. --station 192.168.0.10")
        ->needs(archive);
}

// The argument has to be registered first, because the archive options refer to it.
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
    AddArchiveSourceOptions(command, options, files);
}

void AddSeparatorOption(CLI::App& command, CHistoryOptions& options) {
    // The target is an optional: without --sep it stays unset, which RunExportSeveral relies on to
    // refuse the option only when it was given.
    command.add_option("--sep", options.separator,
                       "Separator text of the station's CSV and ASCII tables (default: SepCsv or "
                       "SepAscii of the settings file), e.g. --sep ','");
}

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

// The lead is set directly before the colon, so it should end without punctuation. Only the text
// is stored here; PrepareView parses the one in CHistoryOptions.
void AddZoneOption(CLI::App& command, std::string& zone, const std::string& lead) {
    command
        .add_option("--zone", zone,
                    lead +
                        ": an IANA name of the system's database or a fixed offset (UTC in RFC "
                        "3339 with Z); a local time that occurs twice at a change of the clocks "
                        "is taken as the first, one that never occurs as if the clock had not "
                        "yet moved; e.g. --zone Europe/Berlin or --zone +01:00")
        ->type_name("ZONE");
}

void AddTableOptions(CLI::App& command, CHistoryOptions& options) {
    AddColumnsOption(command, options.columns);
    AddSeparatorOption(command, options);
    AddQueryOptions(command, options.query);
    AddCatalogOption(command, options);
    AddColorOption(command, options);
}
