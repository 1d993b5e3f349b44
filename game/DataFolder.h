#pragma once

#include <filesystem>
#include <string>

// The programs read every file through paths that begin with "data/". When they are started
// from a folder without "data/", the folder that holds it is looked for next to the program:
// the program's own folder and the folders above it (a build tree inside the project), then
// its installed data folder ("../share/kelmar"), and last the source tree the program was
// built from (a build tree elsewhere). The first one found becomes the working directory.
// Returns an empty string on success, otherwise one message saying where it looked.
std::string enterDataFolder(const char* argv0);

// The same search from a given program folder and source tree (empty: not looked at).
std::string enterDataFolder(const std::filesystem::path& programFolder,
                            const std::filesystem::path& sourceFolder);
