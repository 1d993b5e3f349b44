// Shared with the Direct3D 12 edition: no OpenGL. UTF-8 text into the wide-character Win32 functions.
#include "WideText.h"

#include <windows.h>

#include <vector>

#include "Platform.h"

std::wstring widen(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

void showErrorBox(const std::string& utf8) {
    showStartupError(utf8.c_str());
}

std::filesystem::path programPath() {
    // The path is cut (and the length equals the buffer's) when the buffer is too small.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        if (length < buffer.size()) return std::filesystem::path(std::wstring(buffer.data(), length));
        if (buffer.size() >= 32768) return {};
        buffer.resize(buffer.size() * 2);
    }
}
