/*
 * Writes pictures and text through a temporary path + ".tmp" that commit renames into place once
 * the file is complete, after creating any missing folders. writePNG encodes through libpng.
 * writeBMP24 builds the whole BMP in memory and passes it to writeWholeFile. On any failure the
 * temporary file is removed and error gets one line.
 */
#include "PictureFiles.h"

#include <cstdio>
#include <filesystem>
#include <png.h>
#include <vector>

namespace {

bool commit(const std::string& tmp, const std::string& path, std::string& error) {
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        // The half-written temporary file is deleted so no stray .tmp is left behind.
        std::filesystem::remove(tmp, ec);
        error = path + ": cannot rename the temporary file into place";
        return false;
    }
    return true;
}

bool prepareFolder(const std::string& path, std::string& error) {
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name has no parent folder and needs none.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (ec) {
        error = path + ": cannot create folder " + parent.string();
        return false;
    }
    return true;
}

// Numbers are stored little-endian, as the BMP header requires.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

} // namespace

bool writePNG(const std::string& path, const Raster& picture, std::string& error) {
    if (!prepareFolder(path, error)) return false;
    std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        error = path + ": cannot open for writing";
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng jumps back to this setjmp on any later encoding error, so this branch also cleans up
    // after a failure part-way through.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        std::remove(tmp.c_str());
        error = path + ": libpng could not encode the picture";
        return false;
    }
    png_init_io(png, f);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, png_uint_32(picture.width()), png_uint_32(picture.height()), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const std::vector<uint8_t>& bytes = picture.bytes();
    for (int y = 0; y < picture.height(); ++y)
        png_write_row(png, bytes.data() + size_t(y) * picture.width() * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    bool ok = std::fclose(f) == 0;
    if (!ok) {
        std::remove(tmp.c_str());
        error = path + ": write failed";
        return false;
    }
    return commit(tmp, path, error);
}

bool writeBMP24(const std::string& path, const Raster& picture, std::string& error) {
    if (picture.width() % 4 != 0) {
        error = path + ": width " + std::to_string(picture.width()) + " is not a multiple of 4";
        return false;
    }
    // With no row padding, the pixel data is exactly width × height × 3 bytes; 512 × 512 gives
    // 786432.
    uint32_t imageSize = uint32_t(picture.width()) * uint32_t(picture.height()) * 3;
    std::vector<uint8_t> out;
    out.reserve(54 + imageSize);
    out.push_back('B');
    out.push_back('M');
    // A 14-byte file header and a 40-byte info header put 54 bytes before the pixels.
    put32(out, 54 + imageSize);
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, uint32_t(picture.width()));
    put32(out, uint32_t(picture.height()));
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);
    put32(out, imageSize);
    // These are the resolution fields, in pixels per metre.
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    const std::vector<uint8_t>& bytes = picture.bytes();
    // BMP stores the bottom row first and each pixel as blue, green, red.
    for (int y = picture.height() - 1; y >= 0; --y)
        for (int x = 0; x < picture.width(); ++x) {
            const uint8_t* p = &bytes[(size_t(y) * picture.width() + x) * 4];
            out.push_back(p[2]);
            out.push_back(p[1]);
            out.push_back(p[0]);
        }
    return writeWholeFile(path, std::string(out.begin(), out.end()), error);
}

bool writeWholeFile(const std::string& path, const std::string& text, std::string& error) {
    if (!prepareFolder(path, error)) return false;
    std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        error = path + ": cannot open for writing";
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose can fail while flushing buffered data, so its result counts as well as fwrite's.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::remove(tmp.c_str());
        error = path + ": write failed";
        return false;
    }
    return commit(tmp, path, error);
}
