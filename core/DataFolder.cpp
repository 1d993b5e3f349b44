/*
 * Finds the folder that holds data/ and makes it the working directory. The one-argument overloads
 * work out the program's folder and add the build's source tree, then both reach the
 * three-argument search. That search tries the current folder, the program's folder and up to four
 * folders above it, the installed share folder, and last the source tree, taking the first that
 * has data/.
 */
#include "DataFolder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace {

// How far above the program's folder the project may lie (build/<preset>/tools/<program>/).
constexpr int levelsAbove = 4;

bool holdsData(const fs::path& folder) {
    std::error_code ec;
    return fs::is_directory(folder / "data", ec);
}

fs::path programFolder(const char* argv0) {
    std::error_code ec;
#ifdef _WIN32
    // A length equal to the buffer size means the path was cut off, so it is treated as a failure
    // and argv0 is used instead.
    std::vector<wchar_t> module(32768);
    const DWORD length = GetModuleFileNameW(nullptr, module.data(), static_cast<DWORD>(module.size()));
    fs::path self = length > 0 && length < module.size() ? fs::path(module.data()) : fs::path();
#else
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
#endif
    if (ec || self.empty()) {
        // An empty path tells the search not to look next to the program.
        if (argv0 == nullptr || *argv0 == '\0') return {};
        self = fs::absolute(argv0, ec);
        if (ec) return {};
    }
    return self.parent_path();
}

// Paths in the message keep every character, whatever the system's narrow code page.
std::string utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace

std::string enterDataFolder(const char* argv0) {
    return enterDataFolder(programFolder(argv0));
}

std::string enterDataFolder(const fs::path& programFolder) {
    return enterDataFolder(programFolder, KELMAR_SOURCE_DIR);
}

std::string enterDataFolder(const fs::path& folder, const fs::path& sourceFolder) {
    std::error_code ec;
    fs::path here = fs::current_path(ec);
    if (holdsData(here)) return {};

    // The current folder is listed only for the message; the search loop starts after it, because
    // it already failed.
    std::vector<fs::path> looked = {here};
    if (!folder.empty()) {
        fs::path candidate = folder;
        // For /a/b this gives /a/b, /a and /, and stops at the root, whose parent is itself.
        for (int i = 0; i <= levelsAbove && !candidate.empty(); ++i) {
            if (candidate != here) looked.push_back(candidate);
            if (candidate == candidate.parent_path()) break;
            candidate = candidate.parent_path();
        }
        looked.push_back((folder / ".." / "share" / "kelmar").lexically_normal());
    }
    // The source tree is skipped when an equal path is already listed.
    if (!sourceFolder.empty() && std::find(looked.begin(), looked.end(), sourceFolder) == looked.end())
        looked.push_back(sourceFolder);
    for (size_t i = 1; i < looked.size(); ++i) {
        if (holdsData(looked[i])) {
            fs::current_path(looked[i], ec);
            // A folder that cannot be entered is passed over and the next one is tried.
            if (ec) continue;
            // Said once, so nobody mistakes whose level is played or checked.
            const std::string where = utf8(looked[i] / "data");
            std::fprintf(stderr, "Using the data folder %s (the current folder has no data/)\n",
                         where.c_str());
            return {};
        }
    }

    std::string message = "Cannot find the game's data folder \"data/\"; looked in";
    for (size_t i = 0; i < looked.size(); ++i)
        message += (i ? ", " : " ") + utf8(looked[i]);
    return message;
}
