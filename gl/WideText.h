// Shared with the Direct3D 12 edition (Windows only): text crossing the Win32 boundary through
// the wide-character functions (window titles, kelmardx's message boxes and program path): the
// project's strings are UTF-8, Windows' wide strings UTF-16.
#pragma once

#include <filesystem>
#include <string>

// The UTF-16 form of UTF-8 text; a malformed sequence becomes U+FFFD.
std::wstring widen(const std::string& utf8);
// The program's error box (MessageBoxW): caption "An error occurred", error icon, no owner
// window. Returns when the user closes it.
void showErrorBox(const std::string& utf8);
// The running program's full path (GetModuleFileNameW), however long and whatever its
// characters; empty when it cannot be read.
std::filesystem::path programPath();
