#pragma once
// What the desktop program answers without a window: --help and --version,
// on standard output, as any program on the desktop's command line does
// (and as the manual page is made from). Everything else on the command line
// is the path of the event file to open, or --plant and what the plant
// overview opens.
#include <optional>
#include <string>
#include <vector>

// The exit status for "--help", "-h" or "--version" given alone, after the
// text is written; nullopt for any other command line (the window starts).
std::optional<int> AnswerInformationOption(const std::vector<std::string>& arguments);

// "--plant NAME": the archive or station list the plant overview opens with
// (the words after the option joined with single blanks, as a path is);
// none for any other command line.
inline constexpr const char* kPlantOption = "--plant";
std::optional<std::string> PlantArgument(const std::vector<std::string>& arguments);

std::string DesktopHelpText();
std::string DesktopVersionText();
