#pragma once

#include <filesystem>
#include <string>

// Text crossing the Win32 boundary in kelmardx, which calls the wide-character functions
// everywhere: the project's strings are UTF-8, Windows' wide strings UTF-16.

// The UTF-16 form of UTF-8 text; a malformed sequence becomes U+FFFD.
std::wstring widen(const std::string& utf8);
// The program's error box (MessageBoxW): caption "An error occurred", error icon, no owner
// window. Returns when the user closes it.
void showErrorBox(const std::string& utf8);
// The running program's full path (GetModuleFileNameW), however long and whatever its
// characters; empty when it cannot be read.
std::filesystem::path programPath();
