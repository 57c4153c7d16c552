#pragma once
// Where the program's files lie, in one of two layouts:
//
//   portable   everything in the program directory, as the station's service
//              tools have always kept it: the build tree, or a folder copied
//              to a USB stick.
//   installed  the program in <prefix>/bin with <prefix>/share/quellon beside
//              it (a package, or "cmake --install"): the catalogue and the
//              help from <prefix>/share/quellon, overridden file by file by
//              the user's own in $XDG_DATA_HOME/quellon; the settings file
//              $XDG_CONFIG_HOME/quellon/quellon.ini; "diag.tmp" and the
//              copies a fetch writes in $XDG_CACHE_HOME/quellon; the
//              deployment file in <sysconfdir>/quellon (/etc/quellon for
//              the prefix /usr).
//
// This is the only code that knows which layout runs: the catalogue, the
// settings, the fetch, the help and the deployment file all ask it. The
// formats of the files are the same in both.
#include <string>

#include "core/config/search_path.h"
#include "core/session/settings_keys.h"

enum class ELayoutKind { kPortable, kInstalled };

inline constexpr const char* kDeploymentFileName = "deployment.ini";
inline constexpr const char* kAnnotationsFileName = "annotations.tsv";
// The folder of the program's own files under share/, the XDG directories
// and the system configuration directory.
inline constexpr const char* kLayoutFolderName = "quellon";
// The environment variable that names a catalogue directory for scripts.
inline constexpr const char* kCatalogVariable = "QUELLON_CATALOG";

// What the layout is decided from.
struct CLayoutInputs {
    std::string programDirectory;  // where the running program file lies
    // The settings file's name in the portable layout: the desktop program's
    // own name with ".ini"; the command-line tool reads the desktop program's.
    std::string portableSettingsName = kSettingsFileName;
    std::string home;  // the user's home directory; empty when there is none
    // The XDG base directories as the environment gives them; empty (also for
    // a relative path, which the XDG rules ignore) means the default under home.
    std::string xdgDataHome, xdgConfigHome, xdgCacheHome;
    // A directory that alone holds the catalogue (--catalog, QUELLON_CATALOG),
    // in either layout; empty: the layout's own.
    std::string catalogDirectory;
};

// The running process's inputs: its program directory, $HOME (or the home
// directory the user database gives), the XDG variables and QUELLON_CATALOG.
CLayoutInputs ProcessLayoutInputs(const std::string& portableSettingsName = kSettingsFileName);

class CFileLayout {
  public:
    // Installed when the program directory is named "bin" and the share
    // folder lies beside it; portable otherwise.
    static CFileLayout Decide(const CLayoutInputs& inputs);
    // The portable layout in the directory, whatever lies around it.
    static CFileLayout Portable(const std::string& programDirectory,
                                const std::string& settingsName = kSettingsFileName);

    ELayoutKind Kind() const { return m_kind; }
    // The prefix of an installed layout (/usr for /usr/bin/quellon); empty
    // for a portable one.
    const std::string& Prefix() const { return m_prefix; }

    // "ClassId.ini" and "Class0.ini" to "Class3.ini", file by file.
    const CSearchPath& Catalog() const { return m_catalog; }
    // The Windows help file and the user guide's folder "help".
    const CSearchPath& Help() const { return m_help; }
    // The desktop program's translations (folder "translations"), where
    // the help lies.
    const CSearchPath& Translations() const { return m_help; }
    const std::string& SettingsFile() const { return m_settingsFile; }
    // Where a fetch writes its copy and keeps "diag.tmp".
    const std::string& FetchDirectory() const { return m_fetchDirectory; }
    // The delivery queues of forwarded events: "queue" in the fetch
    // directory (the program directory when portable, the user's cache when
    // installed), where a watch that is started again finds them.
    std::string QueueDirectory() const;
    // The directory of "deployment.ini".
    const std::string& DeploymentDirectory() const { return m_deploymentDirectory; }
    // Where a user puts a station's own catalogue files: $XDG_DATA_HOME/quellon
    // when installed, the program directory when portable.
    const std::string& UserCatalogDirectory() const { return m_userCatalogDirectory; }
    // The user's bookmarks, notes and acknowledgements of events from files:
    // "annotations.tsv" in the user's data directory ($XDG_DATA_HOME/quellon
    // when installed, the program directory when portable).
    std::string AnnotationsFile() const;

    // Make the directory of the settings file, and the fetch directory, where
    // they are missing: the user's own, readable by the user only (0700). An
    // existing directory is left as it is. False when the directory is not
    // there afterwards; the write that follows then reports its failure.
    bool PrepareSettingsDirectory() const;
    bool PrepareFetchDirectory() const;
    bool PrepareAnnotationsDirectory() const;

  private:
    ELayoutKind m_kind = ELayoutKind::kPortable;
    std::string m_prefix;
    CSearchPath m_catalog, m_help;
    std::string m_settingsFile, m_fetchDirectory, m_deploymentDirectory, m_userCatalogDirectory;
};

// Creates the directory and its missing parents, each new one 0700; an
// existing one is left as it is. True when it is a directory afterwards.
bool EnsurePrivateDirectory(const std::string& directory);
