/*
 * Shared helpers for the asset tests: a per-test scratch directory that writes and names files, a
 * builder for the bytes of a binary mesh file, and a reader that returns a whole file.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// A fresh directory per test, removed afterwards.
class TempDir {
public:
    std::filesystem::path path;

    // The directory is named after the suite and the test, with every '/' turned into '-' so the
    // name stays a single path component. Anything left there from an earlier run is removed
    // first.
    TempDir() {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '-';
        path = std::filesystem::temp_directory_path() / ("kelmar-assets-" + name);
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }

    std::string file(const std::string& name) const { return (path / name).string(); }

    // Writes in binary mode so the bytes land unchanged, and returns the full path ready to pass
    // to a loader.
    std::string write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(path / name, std::ios::binary);
        out << bytes;
        return file(name);
    }
};

// The bytes of a binary mesh file: counts, positions, colours, texture coordinates, indices.
inline std::string binaryMesh(uint32_t vertexCount, uint32_t triangleCount,
                              const std::vector<float>& positions, const std::vector<float>& colors,
                              const std::vector<float>& uvs, const std::vector<uint16_t>& indices) {
    // Values are written in host byte order, with no check that the list sizes match the counts,
    // so tests can build short or inconsistent files. For example, 3 vertices and 1 triangle with
    // full lists give 8 + 36 + 36 + 24 + 6 = 110 bytes.
    std::string bytes;
    auto put = [&](const void* data, size_t size) { bytes.append(static_cast<const char*>(data), size); };
    put(&vertexCount, 4);
    put(&triangleCount, 4);
    put(positions.data(), positions.size() * 4);
    put(colors.data(), colors.size() * 4);
    put(uvs.data(), uvs.size() * 4);
    put(indices.data(), indices.size() * 2);
    return bytes;
}

// Reads in binary mode to the end of the file; a missing file yields an empty string.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
