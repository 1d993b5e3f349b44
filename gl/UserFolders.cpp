// Shared with the Direct3D 12 edition: no OpenGL.
#include "UserFolders.h"

#include <cstdlib>

namespace {

// An absolute path from the variable; the XDG rules say a relative one is to be ignored.
std::filesystem::path fromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return {};
    std::filesystem::path p(value);
    return p.is_absolute() ? p : std::filesystem::path();
}

#ifndef _WIN32
std::filesystem::path underHome(const char* xdgVariable, const char* fallback) {
    std::filesystem::path base = fromEnvironment(xdgVariable);
    if (base.empty()) {
        std::filesystem::path home = fromEnvironment("HOME");
        if (home.empty()) return {};
        base = home / fallback;
    }
    return base / "kelmar";
}
#endif

} // namespace

#ifdef _WIN32
std::filesystem::path userConfigFolder() {
    std::filesystem::path base = fromEnvironment("APPDATA");
    return base.empty() ? base : base / "Kelmar";
}

std::filesystem::path userDataFolder() {
    std::filesystem::path base = fromEnvironment("LOCALAPPDATA");
    return base.empty() ? base : base / "Kelmar";
}
#else
std::filesystem::path userConfigFolder() {
    return underHome("XDG_CONFIG_HOME", ".config");
}

std::filesystem::path userDataFolder() {
    return underHome("XDG_DATA_HOME", ".local/share");
}
#endif
