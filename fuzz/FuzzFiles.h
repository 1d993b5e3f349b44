#pragma once
// What the fuzz harnesses share: a scratch folder of the process's own, and a way to turn one
// fuzz input into several files for the loaders that follow names from one file to the next
// (a level naming its rooms and meshes, a room next to its collision-mesh cache), held in memory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "FileSource.h"

namespace fuzz {

// The line that separates the files of one input ("level text\n=====\nroom text...").
inline constexpr std::string_view fileSeparator = "\n=====\n";

// The input cut at every separator; the last part runs to the end; one part when there is none.
inline std::vector<std::string_view> splitFiles(const uint8_t* data, size_t size) {
    std::vector<std::string_view> parts;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    for (size_t at; (at = rest.find(fileSeparator)) != std::string_view::npos;) {
        parts.push_back(rest.substr(0, at));
        rest.remove_prefix(at + fileSeparator.size());
    }
    parts.push_back(rest);
    return parts;
}

// "<temp>/kelmar-fuzz-<pid>", created on first use and removed when the process exits through
// exit(). libFuzzer ends with _Exit and a crash leaves the folder for a look, so the folders of
// processes that are gone are removed on the next start.
inline const std::filesystem::path& scratchFolder() {
    static const std::filesystem::path folder = [] {
        namespace fs = std::filesystem;
        const std::string prefix = "kelmar-fuzz-";
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(fs::temp_directory_path(), ec)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) == 0 && !fs::exists("/proc/" + name.substr(prefix.size())))
                fs::remove_all(entry.path(), ec);
        }
        auto path = fs::temp_directory_path() / (prefix + std::to_string(getpid()));
        fs::remove_all(path);
        std::filesystem::create_directories(path);
        std::atexit([] { std::filesystem::remove_all(scratchFolder()); });
        return path;
    }();
    return folder;
}

// Writes the bytes to the file (its folders created), replacing what was there.
inline void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));
}

// The whole input as one file in the scratch folder; returns its path.
inline std::string inputAsFile(const char* name, const uint8_t* data, size_t size) {
    const std::filesystem::path path = scratchFolder() / name;
    writeFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
    return path.string();
}

// The files of one input, in memory, for the loaders that read through the file source: the disk
// is neither read nor written, so the harness runs at the speed of the loaders. What a loader
// writes (a room's collision-mesh cache) stays here until the next input.
class MemoryFiles : public FileSource {
public:
    // Installs these files as the loaders' source, with none in it, for the whole process. The
    // working directory becomes the empty scratch folder, so a loader that reads the disk
    // directly finds nothing of the repository's data.
    static MemoryFiles& installed() {
        static MemoryFiles* files = [] {
            std::filesystem::current_path(scratchFolder());
            auto* memory = new MemoryFiles;
            setFileSource(memory);
            return memory;
        }();
        return *files;
    }

    void clear() { files.clear(); }
    void add(const std::string& path, std::string_view bytes) { files[key(path)] = std::string(bytes); }

    bool read(const std::string& path, std::string& bytes) override {
        const auto found = files.find(key(path));
        if (found == files.end()) return false;
        bytes = found->second;
        return true;
    }
    bool write(const std::string& path, const std::string& bytes, AtomicFile::Mode, std::string&) override {
        files[key(path)] = bytes;
        return true;
    }

private:
    std::map<std::string, std::string> files;
    // "data/k/../m.json" and "data/m.json" are one file, as on the disk.
    static std::string key(const std::string& path) {
        return std::filesystem::path(path).lexically_normal().generic_string();
    }
};

} // namespace fuzz
