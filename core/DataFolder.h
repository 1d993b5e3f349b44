#pragma once

#include <filesystem>
#include <string>

// The programs read every file through paths that begin with "data/". When they are started
// from a folder without "data/", the folder that holds it is looked for next to the program:
// the program's own folder and the folders above it (a build tree inside the project), then
// its installed data folder ("../share/kelmar"), and last the source tree the program was
// built from (a build tree elsewhere). The first one found becomes the working directory, and
// one line on standard error says which it is.
// Returns an empty string on success, otherwise one message saying where it looked.
std::string enterDataFolder(const char* argv0);

// The same from the program's folder (kelmardx: from GetModuleFileNameW, whatever its
// characters) and the source tree it was built from.
std::string enterDataFolder(const std::filesystem::path& programFolder);

// The same search from a given program folder and source tree (empty: not looked at). Paths
// in the message are UTF-8.
std::string enterDataFolder(const std::filesystem::path& programFolder,
                            const std::filesystem::path& sourceFolder);
