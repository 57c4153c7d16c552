// The layout's inputs as the running process finds them: the one place that
// reads the environment for the layout.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/config/path.h"
#include "core/session/file_layout.h"

#if !defined(_WIN32)
#include <pwd.h>
#include <unistd.h>

#include <vector>
#endif

namespace {

// The variable's value; empty when it is not set.
std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// The XDG rules take only absolute paths; any other value counts as unset.
std::string AbsoluteVariable(const char* name) {
    std::string value = Variable(name);
    return std::filesystem::path(value).is_absolute() ? value : std::string();
}

std::string HomeDirectory() {
    if (std::string home = AbsoluteVariable("HOME"); !home.empty()) {
        return home;
    }
#if !defined(_WIN32)
    // A program started without HOME (from a service, or env -i) still has
    // a user, and the user database knows the user's home.
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr &&
        std::filesystem::path(found->pw_dir).is_absolute()) {
        return found->pw_dir;
    }
#endif
    return {};
}

}  // namespace

CLayoutInputs ProcessLayoutInputs(const std::string& portableSettingsName) {
    CLayoutInputs inputs;
    inputs.programDirectory = CPath::GetModuleDirectory();
    inputs.portableSettingsName = portableSettingsName;
    inputs.home = HomeDirectory();
    inputs.xdgDataHome = AbsoluteVariable("XDG_DATA_HOME");
    inputs.xdgConfigHome = AbsoluteVariable("XDG_CONFIG_HOME");
    inputs.xdgCacheHome = AbsoluteVariable("XDG_CACHE_HOME");
    inputs.catalogDirectory = Variable(kCatalogVariable);
    return inputs;
}
