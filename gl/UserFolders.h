// Shared with the Direct3D 12 edition: no OpenGL.
#pragma once

#include <filesystem>

// The user's own folders for Kelmar, by the platform's convention; read from the environment
// only. Each is empty when the environment names no home.

// Settings: $XDG_CONFIG_HOME/kelmar, else ~/.config/kelmar (%APPDATA%\Kelmar on Windows).
std::filesystem::path userConfigFolder();
// Files the player keeps: $XDG_DATA_HOME/kelmar, else ~/.local/share/kelmar
// (%LOCALAPPDATA%\Kelmar on Windows).
std::filesystem::path userDataFolder();
