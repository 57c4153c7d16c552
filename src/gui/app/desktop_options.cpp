/*
 * Holds the texts and the argument handling of the desktop program's command line.
 * AnswerInformationOption prints the help or version text and gives an exit code, or nullopt when
 * the arguments ask for neither. PlantArgument picks out the name that follows the plant option.
 * Both expect the program's own name as the first argument.
 */
#include "gui/app/desktop_options.h"

#include <cstdio>

#include "core/session/file_layout.h"
#include "core/text/program_version.h"

namespace {

constexpr const char* kDesktopProgramName = "quellon";

// The flush is part of the check: output is buffered, so a full disk may show only there and not
// in fwrite.
bool WriteOut(const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
           std::fflush(stdout) == 0;
}

}  // namespace

std::string DesktopHelpText() {
    return std::string("Usage: ") + kDesktopProgramName + " [EVENTFILE]\n" +
           "   or: " + kDesktopProgramName +
           " --plant DB|STATIONLIST\n"
           "Orvanel: reads the event history of an RZ5 Ethernet CPU (7316) station.\n"
           "Opens EVENTFILE (an event file saved earlier, .bin) at start; Open CPU\n"
           "fetches the station's event files by FTP. The events are shown newest\n"
           "first, filtered by address, event code, priority or task, and exported\n"
           "as CSV or as a text table.\n"
           "\n"
           "The whole argument text is the path of the event file: its words are\n"
           "joined with single blanks, so a name with blanks needs no quotes.\n"
           "The environment variable " +
           kCatalogVariable +
           " names a directory that alone holds the event\n"
           "text catalogue (ClassId.ini, Class0.ini to Class3.ini).\n"
           "\n"
           "Options:\n"
           "  -h, --help     Print this help and exit\n"
           "      --version  Print the version and exit\n"
           "      --plant DB|STATIONLIST\n"
           "                 Open the plant overview (View, Plant) at start: every station\n"
           "                 of an archive (an SQLite file or a postgresql:// address, its\n"
           "                 password in PGPASSWORD or ~/.pgpass), or of a station list file\n"
           "                 as quellon-cli fetch --hosts reads it (one IPv4 address[:PORT]\n"
           "                 a line); kept for the next start\n";
}

std::string DesktopVersionText() {
    return std::string(kDesktopProgramName) + " (" + kProjectName + ") " + kProjectVersion + "\n";
}

// Words after the option are joined with single blanks, so {program, option, "my", "list.txt"}
// gives "my list.txt". The option without a name gives nullopt.
std::optional<std::string> PlantArgument(const std::vector<std::string>& arguments) {
    if (arguments.size() < 3 || arguments[1] != kPlantOption) {
        return std::nullopt;
    }
    std::string name = arguments[2];
    for (size_t i = 3; i < arguments.size(); ++i) {
        name += ' ' + arguments[i];
    }
    return name;
}

// Answers only when the option stands alone: "--help" with a further word gives nullopt, as does
// an unknown option.
std::optional<int> AnswerInformationOption(const std::vector<std::string>& arguments) {
    if (arguments.size() != 2) {
        return std::nullopt;
    }
    const std::string& option = arguments[1];
    std::string text;
    if (option == "--help" || option == "-h") {
        text = DesktopHelpText();
    } else if (option == "--version") {
        text = DesktopVersionText();
    } else {
        return std::nullopt;
    }
    // Text that could not be written in full gives exit code 1, so a script does not take a cut
    // output for success.
    if (!WriteOut(text)) {
        std::fputs("quellon: Error writing file:\n<standard output>\n", stderr);
        return 1;
    }
    return 0;
}
