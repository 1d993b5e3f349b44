// Shared with the Direct3D 12 edition: no OpenGL.
#include "Image.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <sstream>
#include <vector>

#include "FileSource.h"

ImageError Image::lastError;

std::string ImageError::line() const {
    return "Image \"" + file + "\": " + message;
}

namespace {

// Widths and heights are stored in 16 bits.
constexpr int64_t maxSide = 65535;

unsigned char* fail(const char* path, ImageError::Problem problem, const std::string& message,
                    unsigned short* width, unsigned short* height) {
    Image::lastError = ImageError{problem, path ? path : "", message};
    if (width) *width = 0;
    if (height) *height = 0;
    std::fprintf(stderr, "%s\n", Image::lastError.line().c_str());
    return nullptr;
}

// The pixel count in 64 bits, checked before any buffer of that size is made.
bool tooManyPixels(uint64_t width, uint64_t height) {
    return width * height > Image::maxPixels;
}

std::string tooManyPixelsMessage(const char* kind, uint64_t width, uint64_t height) {
    return std::string(kind) + " of " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels is larger than the " + std::to_string(Image::maxPixels) + " pixels a picture may have";
}

// Reads a picture file whole from the file source into `in`, or says why it cannot (a directory
// opens as a stream on some systems and then reads as an empty file of an absurd size).
bool openPicture(const char* path, std::istringstream& in, unsigned short* width, unsigned short* height) {
    std::error_code ec;
    if (path && std::filesystem::is_directory(path, ec)) {
        fail(path, ImageError::CannotOpen, "is a directory, not a picture file", width, height);
        return false;
    }
    std::string bytes;
    if (!fileSource().read(path ? path : "", bytes)) {
        fail(path, ImageError::CannotOpen, "cannot be opened", width, height);
        return false;
    }
    in.str(bytes);
    return true;
}

uint32_t u32(const unsigned char* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}
uint16_t u16(const unsigned char* p) {
    return uint16_t(p[0] | p[1] << 8);
}

// The pixels of a 24-bit BMP, bottom row first, rows without their 4-byte padding.
struct BMPPixels {
    std::vector<unsigned char> bgr;
    unsigned short width = 0;
    unsigned short height = 0;
};

bool readBMP(const char* path, BMPPixels& out, unsigned short* width, unsigned short* height) {
    Image::lastError = ImageError{};
    std::istringstream in;
    if (!openPicture(path, in, width, height)) return false;
    in.seekg(0, std::ios::end);
    const int64_t fileSize = in.tellg();
    in.seekg(0);

    // The file header, then the information header, whose first field is its own size.
    unsigned char header[14 + 40] = {};
    in.read(reinterpret_cast<char*>(header), 18);
    if (in.gcount() >= 2 && (header[0] != 'B' || header[1] != 'M')) {
        fail(path, ImageError::NotBMP, "not a BMP file (no \"BM\" signature)", width, height);
        return false;
    }
    const unsigned char* info = header + 14;
    const uint32_t infoSize = u32(info);
    bool complete = in.gcount() == 18;
    if (complete && infoSize < 40) {
        fail(path, ImageError::Unsupported,
             "BMP information header of " + std::to_string(infoSize) + " bytes is not supported (40 or more)",
             width, height);
        return false;
    }
    if (complete) {
        in.read(reinterpret_cast<char*>(header) + 18, sizeof header - 18);
        complete = in.gcount() == std::streamsize(sizeof header - 18);
    }
    if (!complete) {
        fail(path, ImageError::Truncated,
             "truncated BMP: " + std::to_string(fileSize) + " bytes, shorter than its headers", width,
             height);
        return false;
    }
    const uint32_t dataOffset = u32(header + 10);
    const int32_t w = int32_t(u32(info + 4));
    const int32_t h = int32_t(u32(info + 8));
    const uint16_t bitCount = u16(info + 14);
    const uint32_t compression = u32(info + 16);

    if (bitCount != 24) {
        fail(path, ImageError::Unsupported,
             std::to_string(bitCount) + "-bit BMP, only 24-bit BMP files are read", width, height);
        return false;
    }
    if (compression != 0) {
        fail(path, ImageError::Unsupported,
             "compressed BMP (compression " + std::to_string(compression) +
                 "), only uncompressed 24-bit BMP files are read",
             width, height);
        return false;
    }
    const int64_t rowsCount = h < 0 ? -int64_t(h) : int64_t(h);
    if (w <= 0 || rowsCount == 0 || w > maxSide || rowsCount > maxSide) {
        fail(path, ImageError::BadSize,
             "BMP size " + std::to_string(w) + " x " + std::to_string(h) + " is not between 1 and 65535",
             width, height);
        return false;
    }
    if (tooManyPixels(uint64_t(w), uint64_t(rowsCount))) {
        fail(path, ImageError::TooLarge, tooManyPixelsMessage("BMP", uint64_t(w), uint64_t(rowsCount)), width,
             height);
        return false;
    }
    // Headers larger than the classic 40 bytes (V4, V5) put the pixels further on: the file header
    // says where. An offset inside the headers (often 0, from writers that leave it unset) cannot
    // be right; the pixels are then read right after the headers.
    const int64_t pixelsAt = std::max<int64_t>(dataOffset, 14 + int64_t(infoSize));
    const int64_t rowBytes = (int64_t(w) * 3 + 3) & ~int64_t(3);
    const int64_t needed = rowBytes * rowsCount;
    if (pixelsAt + needed > fileSize) {
        fail(path, ImageError::Truncated,
             "truncated BMP: " + std::to_string(w) + " x " + std::to_string(rowsCount) + " pixels need " +
                 std::to_string(needed) + " bytes, the file holds " +
                 std::to_string(std::max<int64_t>(0, fileSize - pixelsAt)),
             width, height);
        return false;
    }

    std::vector<unsigned char> file(needed);
    in.seekg(pixelsAt);
    in.read(reinterpret_cast<char*>(file.data()), needed);
    if (in.gcount() != needed) {
        fail(path, ImageError::Truncated, "truncated BMP: read failed inside the pixel data", width, height);
        return false;
    }
    const size_t tight = size_t(w) * 3;
    out.bgr.resize(tight * rowsCount);
    // A positive height stores the bottom row first, as we keep it; a negative one stores the top row first.
    for (int64_t r = 0; r < rowsCount; ++r) {
        const int64_t src = h > 0 ? r : rowsCount - 1 - r;
        std::memcpy(out.bgr.data() + r * tight, file.data() + src * rowBytes, tight);
    }
    out.width = static_cast<unsigned short>(w);
    out.height = static_cast<unsigned short>(rowsCount);
    if (width) *width = out.width;
    if (height) *height = out.height;
    return true;
}

// Everything the PNG decoder changes between setjmp and a libpng error lives here, outside the frame
// that calls setjmp, so it keeps its value when libpng jumps back.
struct PNGRead {
    const char* path = nullptr;
    std::istream* in = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_infop endInfo = nullptr;
    unsigned char* pixels = nullptr;
    png_bytep* rows = nullptr;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool badSize = false; // zero, or over 65535 wide or high (libpng's user limit)
    bool tooMany = false; // more than Image::maxPixels
    bool noMemory = false;
    char message[200] = {};
};

void pngError(png_structp png, png_const_charp message) {
    auto* read = static_cast<PNGRead*>(png_get_error_ptr(png));
    std::snprintf(read->message, sizeof read->message, "%s", message);
    png_longjmp(png, 1);
}

// libpng warns about damage it can read past (a bad checksum on an optional chunk, say): one line
// naming the file. A side over the user limit is reported by the reader as a bad size instead.
void pngWarning(png_structp png, png_const_charp message) {
    auto* read = static_cast<PNGRead*>(png_get_error_ptr(png));
    if (std::strstr(message, "exceeds user limit")) {
        read->badSize = true;
        return;
    }
    std::fprintf(stderr, "Image \"%s\": PNG warning: %s\n", read->path, message);
}

// Returns false with read->message set when libpng gave up.
bool decodePNG(PNGRead* read) {
    if (setjmp(png_jmpbuf(read->png))) return false;
    png_structp png = read->png;
    png_infop info = read->info;
    png_set_read_fn(png, read->in, &Image::userReadData);
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);

    read->width = png_get_image_width(png, info);
    read->height = png_get_image_height(png, info);
    if (read->width == 0 || read->height == 0 || read->width > maxSide || read->height > maxSide) {
        read->badSize = true;
        return false;
    }
    if (tooManyPixels(read->width, read->height)) {
        read->tooMany = true;
        return false;
    }
    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);

    // Whatever the file holds, deliver 8-bit RGBA.
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_scale_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const size_t rowBytes = size_t(read->width) * 4;
    if (png_get_rowbytes(png, info) != rowBytes)
        png_error(png, "unexpected row size after conversion to RGBA");

    read->pixels = new (std::nothrow) unsigned char[rowBytes * read->height];
    read->rows = new (std::nothrow) png_bytep[read->height];
    if (!read->pixels || !read->rows) {
        read->noMemory = true;
        return false;
    }
    // The file stores the top row first; we keep the bottom row first.
    for (png_uint_32 r = 0; r < read->height; ++r)
        read->rows[r] = read->pixels + size_t(read->height - r - 1) * rowBytes;
    png_read_image(png, read->rows);
    return true;
}

} // namespace

void Image::userReadData(png_struct_def* png, unsigned char* data, size_t length) {
    auto* in = static_cast<std::istream*>(png_get_io_ptr(png));
    in->read(reinterpret_cast<char*>(data), std::streamsize(length));
    if (size_t(in->gcount()) != length) png_error(png, "file is truncated");
}

unsigned char* Image::loadBMP24(const char* path, unsigned short* width, unsigned short* height) {
    BMPPixels bmp;
    if (!readBMP(path, bmp, width, height)) return nullptr;
    auto* pixels = new unsigned char[bmp.bgr.size()];
    std::memcpy(pixels, bmp.bgr.data(), bmp.bgr.size());
    return pixels;
}

unsigned char* Image::loadBMP24Font(const char* path, unsigned short* width, unsigned short* height) {
    BMPPixels bmp;
    if (!readBMP(path, bmp, width, height)) return nullptr;
    const size_t count = bmp.bgr.size() / 3;
    auto* pixels = new unsigned char[count * 4];
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* s = bmp.bgr.data() + i * 3;
        unsigned char* d = pixels + i * 4;
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        d[3] = s[2];
    }
    return pixels;
}

unsigned char* Image::loadPNG(const char* path, unsigned short* width, unsigned short* height) {
    lastError = ImageError{};
    std::istringstream in;
    if (!openPicture(path, in, width, height)) return nullptr;
    unsigned char signature[8];
    in.read(reinterpret_cast<char*>(signature), 8);
    const auto got = size_t(in.gcount());
    if (got == 0 || png_sig_cmp(signature, 0, got) != 0)
        return fail(path, ImageError::NotPNG, "not a PNG file (bad signature)", width, height);
    if (got < 8)
        return fail(path, ImageError::Truncated, "truncated PNG: the file ends inside its signature", width,
                    height);

    PNGRead read;
    read.path = path;
    read.in = &in;
    read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read, pngError, pngWarning);
    // libpng then refuses a larger header itself, before it sizes anything by it.
    if (read.png) png_set_user_limits(read.png, maxSide, maxSide);
    if (read.png) read.info = png_create_info_struct(read.png);
    if (read.info) read.endInfo = png_create_info_struct(read.png);
    if (!read.endInfo) {
        png_destroy_read_struct(read.png ? &read.png : nullptr, read.info ? &read.info : nullptr, nullptr);
        return fail(path, ImageError::OutOfMemory, "libpng could not be set up", width, height);
    }

    const bool decoded = decodePNG(&read);
    delete[] read.rows;
    png_destroy_read_struct(&read.png, &read.info, &read.endInfo);
    if (!decoded) {
        delete[] read.pixels;
        if (read.badSize && read.width == 0 && read.height == 0)
            return fail(path, ImageError::BadSize, "PNG size is over 65535 pixels wide or high", width,
                        height);
        if (read.badSize)
            return fail(path, ImageError::BadSize,
                        "PNG size " + std::to_string(read.width) + " x " + std::to_string(read.height) +
                            " is not between 1 and 65535",
                        width, height);
        if (read.tooMany)
            return fail(path, ImageError::TooLarge, tooManyPixelsMessage("PNG", read.width, read.height),
                        width, height);
        if (read.noMemory)
            return fail(path, ImageError::OutOfMemory, "not enough memory for the pixels", width, height);
        const bool truncated = std::strcmp(read.message, "file is truncated") == 0;
        return fail(path, truncated ? ImageError::Truncated : ImageError::Corrupt,
                    truncated ? std::string("truncated PNG: the file ends before the image does")
                              : std::string("PNG cannot be decoded: ") + read.message,
                    width, height);
    }

    const size_t count = size_t(read.width) * read.height;
    for (size_t i = 0; i < count; ++i) {
        unsigned char* p = read.pixels + i * 4;
        if (p[3] == 0) p[0] = p[1] = p[2] = 0;
    }
    if (width) *width = static_cast<unsigned short>(read.width);
    if (height) *height = static_cast<unsigned short>(read.height);
    return read.pixels;
}

bool Image::opaque(const unsigned char* pixels, size_t count) {
    if (!pixels) return true;
    for (size_t i = 0; i < count; ++i)
        if (pixels[4 * i + 3] != 255) return false;
    return true;
}
