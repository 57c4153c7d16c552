/*
 * Decides where the program finds its catalogs and help and where it puts settings, fetched files
 * and annotations. Decide begins with the portable layout, in which everything lies beside the
 * program, and replaces single paths when the program sits in an installed tree; a path it cannot
 * replace keeps its portable value. Choosing a layout creates nothing on disk. The Prepare methods
 * do that through EnsurePrivateDirectory, and are to be called before writing to a directory that
 * may not exist yet.
 */
#include "core/session/file_layout.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "core/config/path.h"
#include "core/files/native_path.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kProgramFolder = "bin";
constexpr const char* kShareFolder = "share";
constexpr const char* kUsrFolder = "usr";
constexpr const char* kSysconfFolder = "etc";

// The error_code form does not throw; a path that cannot be examined counts as no directory.
bool IsDirectory(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// An XDG base directory: the variable's value, or the default under home.
// Empty when neither is there.
std::string BaseDirectory(const std::string& variable, const std::string& home,
                          const char* defaultBelowHome) {
    if (!variable.empty()) {
        return variable;
    }
    return home.empty() ? std::string() : Utf8Path(NativePath(home) / defaultBelowHome);
}

std::string Join(const std::string& directory, const char* name) {
    return Utf8Path(NativePath(directory) / name);
}

// The system configuration directory of a prefix, as GNUInstallDirs lays it
// out: /etc for /usr (also /usr unpacked below another root, so a package
// unpacked into a folder keeps its own), <prefix>/etc for any other prefix
// (/usr/local/etc, /opt/orvanel/etc).
std::string SysconfDirectoryOf(const fs::path& prefix) {
    // Only the last component is compared: /usr gives /etc, and /tmp/root/usr gives /tmp/root/etc.
    if (prefix.filename() == kUsrFolder) {
        return Utf8Path(prefix.parent_path() / kSysconfFolder);
    }
    return Utf8Path(prefix / kSysconfFolder);
}

}  // namespace

CFileLayout CFileLayout::Portable(const std::string& programDirectory,
                                  const std::string& settingsName) {
    CFileLayout layout;
    layout.m_kind = ELayoutKind::kPortable;
    layout.m_catalog = CSearchPath(programDirectory);
    layout.m_help = CSearchPath(programDirectory);
    layout.m_settingsFile = CPath::Append(programDirectory, settingsName);
    layout.m_fetchDirectory = programDirectory;
    layout.m_deploymentDirectory = programDirectory;
    layout.m_userCatalogDirectory = programDirectory;
    return layout;
}

CFileLayout CFileLayout::Decide(const CLayoutInputs& inputs) {
    const fs::path program = NativePath(inputs.programDirectory);
    const fs::path prefix = program.parent_path();
    const fs::path share = prefix / kShareFolder / kLayoutFolderName;
    // Both signs are required, as a folder named bin alone may hold a portable copy. For /usr/bin
    // the prefix is /usr and the data folder is looked for below /usr/share.
    const bool installed = program.filename() == kProgramFolder && IsDirectory(share);

    CFileLayout layout = Portable(inputs.programDirectory, inputs.portableSettingsName);
    if (installed) {
        layout.m_kind = ELayoutKind::kInstalled;
        layout.m_prefix = Utf8Path(prefix);
        layout.m_deploymentDirectory = Join(SysconfDirectoryOf(prefix), kLayoutFolderName);

        const std::string data = BaseDirectory(inputs.xdgDataHome, inputs.home, ".local/share");
        const std::string config = BaseDirectory(inputs.xdgConfigHome, inputs.home, ".config");
        const std::string cache = BaseDirectory(inputs.xdgCacheHome, inputs.home, ".cache");
        std::vector<std::string> shared;
        // Without a data directory the user's catalogs stay beside the program, and the search
        // path holds the shared folder alone. Otherwise the user's folder is put ahead of the
        // shared one.
        if (!data.empty()) {
            layout.m_userCatalogDirectory = Join(data, kLayoutFolderName);
            shared.push_back(layout.m_userCatalogDirectory);
        }
        shared.push_back(Utf8Path(share));
        layout.m_catalog = CSearchPath(shared);
        layout.m_help = CSearchPath(shared);
        // Without a home the per-user files stay beside the program, where a
        // failed write says so with its path.
        if (!config.empty()) {
            layout.m_settingsFile =
                Utf8Path(NativePath(config) / kLayoutFolderName / kSettingsFileName);
        }
        if (!cache.empty()) {
            layout.m_fetchDirectory = Join(cache, kLayoutFolderName);
        }
    }
    // Applies to both layouts and replaces the whole catalog search path. Help and the user's
    // catalog directory stay, so the annotations file does not move with it.
    if (!inputs.catalogDirectory.empty()) {
        layout.m_catalog = CSearchPath(inputs.catalogDirectory);
    }
    return layout;
}

bool CFileLayout::PrepareSettingsDirectory() const {
    return EnsurePrivateDirectory(Utf8Path(NativePath(m_settingsFile).parent_path()));
}

// The queue lies below the fetch directory; PrepareFetchDirectory creates the parent but not this
// folder.
std::string CFileLayout::QueueDirectory() const {
    return CPath::Append(m_fetchDirectory, "queue");
}

bool CFileLayout::PrepareFetchDirectory() const {
    return EnsurePrivateDirectory(m_fetchDirectory);
}

std::string CFileLayout::AnnotationsFile() const {
    return CPath::Append(m_userCatalogDirectory, kAnnotationsFileName);
}

bool CFileLayout::PrepareAnnotationsDirectory() const {
    return EnsurePrivateDirectory(m_userCatalogDirectory);
}

// Creates the directory and its missing ancestors, outermost first, by calling itself on the
// parent until one exists. If .cache is missing below an existing home, .cache is made before the
// folder inside it, and both are set to owner access. A directory that is already there is
// accepted with its permissions unchanged.
bool EnsurePrivateDirectory(const std::string& directory) {
    if (directory.empty()) {
        return false;
    }
    const fs::path path = NativePath(directory);
    if (IsDirectory(path)) {
        return true;
    }
    // A root is its own parent, so the comparison ends the recursion there; a bare relative name
    // has no parent and is created directly.
    if (path.has_parent_path() && path.parent_path() != path &&
        !EnsurePrivateDirectory(Utf8Path(path.parent_path()))) {
        return false;
    }
    std::error_code error;
    // True means that this call made the directory, so permissions are not replaced on one that
    // somebody else created in the meantime.
    if (fs::create_directory(path, error)) {
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace, error);
    }
    // Asking the disk again makes a directory that appeared between the first test and the
    // creation count as success.
    return IsDirectory(path);
}
