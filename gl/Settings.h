// Shared with the Direct3D 12 edition: no OpenGL.
#pragma once

#include <filesystem>
#include <string>

// What the game remembers between runs, in a small JSON file ({"muted": true}).
struct Settings {
    bool muted = false;
};

// The settings file: settings.json in the user's config folder; empty without a home.
std::filesystem::path settingsPath();

// The settings in the file. A missing file gives the defaults silently; a file that cannot be
// read or parsed, or whose "muted" is not true or false, gives the defaults and one line in
// `problem` naming the file and what is wrong.
Settings loadSettings(const std::filesystem::path& path, std::string& problem);

// Writes the file (its folder made if needed) through a temporary file renamed into place.
// False with a one-line `error` when it cannot. In the web page the page is then told, so that
// it keeps the file in the browser's storage.
bool saveSettings(const std::filesystem::path& path, const Settings& settings, std::string& error);
