#pragma once
// What the desktop program remembers beyond the station tool's settings: the
// views of the main window and the height the user gave the details, its
// place on the screen, the files opened last and the find bar's toggles. They live in a section of
// their own after the settings file's other sections, so the keys, order and formats of those stay
// exactly as they were, and a file without the section gives the defaults.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/config/ini_file.h"

inline constexpr const char* kDesktopSection = "Desktop";
inline constexpr size_t kRecentFileCount = 10;
// The watch of a station fetches its file every so many seconds.
inline constexpr int kDefaultWatchSeconds = 30;
inline constexpr int kLeastWatchSeconds = 5;
inline constexpr int kMostWatchSeconds = 24 * 60 * 60;

// The panes of the main window that the View menu shows or hides, each kept
// as a flag under its key, in this order: a pane the View menu gets later is
// one more entry here.
enum EDesktopView : size_t { kViewTimeline, kViewDetails, kDesktopViewCount };
struct CDesktopViewKey {
    const char* key;
    bool shown;  // where the file has no such flag
};
inline constexpr std::array<CDesktopViewKey, kDesktopViewCount> kDesktopViews = {{
    {"Timeline", true},
    {"Details", false},
}};
using CDesktopViews = std::array<bool, kDesktopViewCount>;
constexpr CDesktopViews DefaultDesktopViews() {
    CDesktopViews views{};
    for (size_t view = 0; view < kDesktopViewCount; ++view) {
        views[view] = kDesktopViews[view].shown;
    }
    return views;
}

// The window's frame as the desktop reports it, in its own pixels.
struct CWindowPlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const CWindowPlacement&) const = default;
};

struct CDesktopSettings {
    CDesktopViews views = DefaultDesktopViews();
    // The details' height as the user last dragged it, in the desktop's
    // pixels; none: as tall as the details ask (nothing is written then).
    std::optional<int> detailsHeight;
    std::optional<CWindowPlacement> window;
    // Newest first, at most kRecentFileCount, each path once.
    std::vector<std::string> recentFiles;
    bool findMatchCase = false;
    bool findRegex = false;
    // From the start of one fetch of a watched station to the next.
    int watchSeconds = kDefaultWatchSeconds;
    // The archive every fetch of the watch is added to (an SQLite file or a
    // PostgreSQL address without a password); empty: none. Written once one
    // was chosen (an empty one then too, which replaces the one before).
    std::string watchArchive;
    bool watchArchiveChosen = false;
    // The language of the desktop program's texts from its next start ("de");
    // empty where none was chosen: English, whatever the system's locale.
    std::string language;
    // The plant overview: its archive, its station list file (empty: the
    // archive's stations), and how often it fetches them. Written once chosen.
    std::string plantArchive;
    std::string plantStations;
    int plantSeconds = kDefaultWatchSeconds;
    bool plantChosen = false;
};

// The section's keys; defaults where the file, the section or a key is missing.
CDesktopSettings LoadDesktopSettings(const CIniFile& file);
// The section's keys in their order, for the one write of the settings file.
std::vector<CIniFile::CEntry> DesktopSettingsEntries(const CDesktopSettings& settings);

// Puts the path at the top of the recent files (moving it there when it is
// listed already; the oldest falls off past kRecentFileCount). False, and
// nothing changes, for a path the settings file could not give back as it
// is: one with a line break, or longer than an INI value reads back.
bool RememberRecentFile(CDesktopSettings& settings, const std::string& path);

// Sets the watch's archive (empty: none). False, and nothing changes, for a
// name the settings file could not give back as it is.
bool ChooseWatchArchive(CDesktopSettings& settings, const std::string& name);
// Sets the plant overview's archive and station list. False, and nothing
// changes, for a name the settings file could not give back as it is.
bool ChoosePlant(CDesktopSettings& settings, const std::string& archive,
                 const std::string& stations);
