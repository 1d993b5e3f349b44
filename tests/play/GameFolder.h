#pragma once

#include <filesystem>
#include <string>

#include <unistd.h>

// A scratch game folder for one test program: "data/" holds links to every entry of the
// project's data tree except the level, and "data/Kelmar/" a copy of a fixture level, so the
// game runs on real files with a level the tests control (and may write its caches into).
inline std::filesystem::path makeGameFolder(const std::string& name,
                                            const std::filesystem::path& fixtureLevel) {
    namespace fs = std::filesystem;
    fs::path source = fs::path(KELMAR_SOURCE_DIR) / "data";
    fs::path root = fs::temp_directory_path() / ("kelmar-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "data" / "Kelmar");
    if (fs::exists(source)) {
        for (const auto& entry : fs::directory_iterator(source)) {
            if (entry.path().filename() != "Kelmar")
                fs::create_symlink(entry.path(), root / "data" / entry.path().filename());
        }
    }
    for (const auto& entry : fs::directory_iterator(fixtureLevel))
        fs::copy_file(entry.path(), root / "data" / "Kelmar" / entry.path().filename());
    return root;
}
