/*
 * Translates between the desktop section of the settings file and CDesktopSettings.
 * LoadDesktopSettings starts from the struct's defaults and replaces a value where the file gives
 * a usable one; DesktopSettingsEntries turns the struct back into key and value pairs under the
 * same keys, for the caller to write. In between, RememberRecentFile, ChooseWatchArchive and
 * ChoosePlant change the struct and refuse text that would not survive the trip through the file.
 * Optional values and the chosen flags carry the difference between a missing key and an empty
 * value through both directions.
 */
#include "core/session/desktop_settings.h"

#include <algorithm>

#include "core/text/format.h"

namespace {

constexpr const char* kDetailsHeightKey = "DetailsHeight";
constexpr const char* kWindowXKey = "WindowX";
constexpr const char* kWindowYKey = "WindowY";
constexpr const char* kWindowWidthKey = "WindowWidth";
constexpr const char* kWindowHeightKey = "WindowHeight";
constexpr const char* kFindMatchCaseKey = "FindMatchCase";
constexpr const char* kFindRegexKey = "FindRegex";
constexpr const char* kWatchIntervalKey = "WatchInterval";
constexpr const char* kWatchArchiveKey = "WatchArchive";
constexpr const char* kLanguageKey = "Language";
constexpr const char* kPlantArchiveKey = "PlantArchive";
constexpr const char* kPlantStationsKey = "PlantStations";
constexpr const char* kPlantIntervalKey = "PlantInterval";

// Keys count from 1 while the list counts from 0: index 0 is Recent1 and index 9 is Recent10.
std::string RecentKey(size_t index) {
    return StrFormat("Recent%i", static_cast<int>(index + 1));
}

std::string FlagText(bool flag) {
    return flag ? "1" : "0";
}

// Any number other than 0 and 1 gives the default, as a flag the program
// did not write.
bool ReadFlag(const CIniDocument& document, const char* key, bool defaultValue) {
    const int value = document.FindInt(kDesktopSection, key, defaultValue ? 1 : 0);
    return value == 0 || value == 1 ? value == 1 : defaultValue;
}

// The length limit is inclusive. Empty text gives false here, so callers for which empty is a
// valid choice test for it before they ask.
bool StoresAsItIs(const std::string& path) {
    return !path.empty() && path.size() <= kIniMaxValueLength &&
           path.find_first_of("\r\n") == std::string::npos;
}

}  // namespace

CDesktopSettings LoadDesktopSettings(const CIniFile& file) {
    const CIniDocument document = file.Load();
    CDesktopSettings settings;
    for (size_t view = 0; view < kDesktopViewCount; ++view) {
        settings.views[view] =
            ReadFlag(document, kDesktopViews[view].key, kDesktopViews[view].shown);
    }
    // A height that is no height gives the details' own.
    if (const int height = document.FindInt(kDesktopSection, kDetailsHeightKey, 0); height > 0) {
        settings.detailsHeight = height;
    }
    // The struct's own initial value serves as the default, so it is stated in one place.
    settings.findMatchCase = ReadFlag(document, kFindMatchCaseKey, settings.findMatchCase);
    settings.findRegex = ReadFlag(document, kFindRegexKey, settings.findRegex);
    // An interval the program would not offer gives the default: a watch
    // that fetches without a pause, or hardly ever, was never asked for.
    const int seconds = document.FindInt(kDesktopSection, kWatchIntervalKey, kDefaultWatchSeconds);
    // Both ends are allowed. With limits of 5 and 86400, a stored 3 leaves watchSeconds at its
    // initial 30, and is not raised to 5.
    if (seconds >= kLeastWatchSeconds && seconds <= kMostWatchSeconds) {
        settings.watchSeconds = seconds;
    }
    const std::optional<std::string> archive = document.Find(kDesktopSection, kWatchArchiveKey);
    settings.watchArchive = archive.value_or("");
    // The key's presence counts, not its value: an empty archive in the file was chosen as none,
    // and has to be written again as such.
    settings.watchArchiveChosen = archive.has_value();
    settings.language = document.Find(kDesktopSection, kLanguageKey).value_or("");
    const std::optional<std::string> plant = document.Find(kDesktopSection, kPlantArchiveKey);
    const std::optional<std::string> stations = document.Find(kDesktopSection, kPlantStationsKey);
    settings.plantArchive = plant.value_or("");
    settings.plantStations = stations.value_or("");
    // One of the two keys is enough; the other then reads as empty, and both are written from then
    // on.
    settings.plantChosen = plant.has_value() || stations.has_value();
    const int plantSeconds =
        document.FindInt(kDesktopSection, kPlantIntervalKey, kDefaultWatchSeconds);
    if (plantSeconds >= kLeastWatchSeconds && plantSeconds <= kMostWatchSeconds) {
        settings.plantSeconds = plantSeconds;
    }

    CWindowPlacement window;
    window.x = document.FindInt(kDesktopSection, kWindowXKey, 0);
    window.y = document.FindInt(kDesktopSection, kWindowYKey, 0);
    window.width = document.FindInt(kDesktopSection, kWindowWidthKey, 0);
    window.height = document.FindInt(kDesktopSection, kWindowHeightKey, 0);
    // A missing size reads as 0, so the placement is dropped as a whole and settings.window stays
    // empty. The position is not tested: a window on a screen left of or above the main one can
    // have negative coordinates.
    if (window.width > 0 && window.height > 0) {
        settings.window = window;
    }

    // Gaps and repeats are closed up in reading order. Recent1=a, an empty Recent2, Recent3=a and
    // Recent4=b give the list a, b, which is then written as Recent1 and Recent2.
    for (size_t i = 0; i < kRecentFileCount; ++i) {
        const std::optional<std::string> path = document.Find(kDesktopSection, RecentKey(i));
        if (path && !path->empty() &&
            std::find(settings.recentFiles.begin(), settings.recentFiles.end(), *path) ==
                settings.recentFiles.end()) {
            settings.recentFiles.push_back(*path);
        }
    }
    return settings;
}

std::vector<CIniFile::CEntry> DesktopSettingsEntries(const CDesktopSettings& settings) {
    std::vector<CIniFile::CEntry> entries;
    for (size_t view = 0; view < kDesktopViewCount; ++view) {
        entries.push_back(
            {kDesktopSection, kDesktopViews[view].key, FlagText(settings.views[view])});
    }
    if (settings.detailsHeight) {
        entries.push_back(
            {kDesktopSection, kDetailsHeightKey, StrFormat("%i", *settings.detailsHeight)});
    }
    entries.push_back({kDesktopSection, kFindMatchCaseKey, FlagText(settings.findMatchCase)});
    entries.push_back({kDesktopSection, kFindRegexKey, FlagText(settings.findRegex)});
    entries.push_back({kDesktopSection, kWatchIntervalKey, StrFormat("%i", settings.watchSeconds)});
    // Only once one was chosen: the section of a user who never did stays as it was.
    if (settings.watchArchiveChosen) {
        entries.push_back({kDesktopSection, kWatchArchiveKey, settings.watchArchive});
    }
    // Loading gives empty text for a missing key, so leaving the key out brings back the same
    // state.
    if (!settings.language.empty()) {
        entries.push_back({kDesktopSection, kLanguageKey, settings.language});
    }
    if (settings.plantChosen) {
        entries.push_back({kDesktopSection, kPlantArchiveKey, settings.plantArchive});
        entries.push_back({kDesktopSection, kPlantStationsKey, settings.plantStations});
    }
    // The interval can differ from the default before a plant is chosen, and would be lost if it
    // depended on plantChosen alone. Without a plant, 60 seconds are written and 30 are not.
    if (settings.plantChosen || settings.plantSeconds != kDefaultWatchSeconds) {
        entries.push_back(
            {kDesktopSection, kPlantIntervalKey, StrFormat("%i", settings.plantSeconds)});
    }
    // The four numbers are written together, since loading needs both sizes to accept the
    // position.
    if (settings.window) {
        const CWindowPlacement& window = *settings.window;
        entries.push_back({kDesktopSection, kWindowXKey, StrFormat("%i", window.x)});
        entries.push_back({kDesktopSection, kWindowYKey, StrFormat("%i", window.y)});
        entries.push_back({kDesktopSection, kWindowWidthKey, StrFormat("%i", window.width)});
        entries.push_back({kDesktopSection, kWindowHeightKey, StrFormat("%i", window.height)});
    }
    // The second bound keeps a list filled by other means to the keys that loading looks for.
    for (size_t i = 0; i < settings.recentFiles.size() && i < kRecentFileCount; ++i) {
        entries.push_back({kDesktopSection, RecentKey(i), settings.recentFiles[i]});
    }
    return entries;
}

bool RememberRecentFile(CDesktopSettings& settings, const std::string& path) {
    if (!StoresAsItIs(path)) {
        return false;
    }
    std::vector<std::string>& recent = settings.recentFiles;
    // Taking the path out first keeps it single and keeps the length when it was listed: a, b, c
    // with c remembered becomes c, a, b. A new path pushes the others down, and the cut below
    // removes from the old end.
    std::erase(recent, path);
    recent.insert(recent.begin(), path);
    if (recent.size() > kRecentFileCount) {
        recent.resize(kRecentFileCount);
    }
    return true;
}

bool ChooseWatchArchive(CDesktopSettings& settings, const std::string& name) {
    // Empty text passes, meaning no archive, and still sets the chosen flag, so that the empty
    // value replaces an earlier one in the file.
    if (!name.empty() && !StoresAsItIs(name)) {
        return false;
    }
    settings.watchArchive = name;
    settings.watchArchiveChosen = true;
    return true;
}

bool ChoosePlant(CDesktopSettings& settings, const std::string& archive,
                 const std::string& stations) {
    // Both names are checked before either is stored, so a bad station list cannot leave a new
    // archive paired with the old list. The interval is not touched.
    if ((!archive.empty() && !StoresAsItIs(archive)) ||
        (!stations.empty() && !StoresAsItIs(stations))) {
        return false;
    }
    settings.plantArchive = archive;
    settings.plantStations = stations;
    settings.plantChosen = true;
    return true;
}
