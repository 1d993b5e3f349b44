// The picture readers on small files: BMPs built byte by byte here (every header field visible),
// and PNGs and BMPs written by ImageMagick (fixtures/), so the readers are checked against an
// independent writer.
#include "Image.h"
#include "Texture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;

// The fixture path is built from the KELMAR_SOURCE_DIR macro rather than from the working
// directory.
const std::string fixtures = std::string(KELMAR_SOURCE_DIR) + "/tests/images/fixtures/";

// Reads the whole file as bytes; a stream that failed to open yields an empty vector.
Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A scratch directory per test, removed afterwards.
class ScratchDir : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        // A random number and the test name go into the directory name, so concurrent runs or
        // tests sharing the temp directory do not write into each other's files.
        dir = fs::temp_directory_path() / ("kelmar-images-" + std::to_string(std::random_device{}()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    // remove_all deletes the directory and everything written into it, even after a failed
    // expectation.
    void TearDown() override { fs::remove_all(dir); }
    std::string write(const std::string& name, const Bytes& bytes) {
        const std::string path = (dir / name).string();
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before its path is returned.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path;
    }
    enum class PathKind { File, Missing, Directory };
    // A file holding the bytes, a path where nothing exists, or a directory with the picture's name.
    std::string pathFor(PathKind kind, const std::string& name, const Bytes& bytes) {
        // Only File writes the bytes; the other kinds ignore them.
        if (kind == PathKind::File) return write(name, bytes);
        // Missing gets a name that is never created; Directory creates a folder under that name,
        // so opening it as a file fails.
        const fs::path path = dir / ((kind == PathKind::Missing ? "absent-" : "folder-") + name);
        if (kind == PathKind::Directory) fs::create_directories(path);
        return path.string();
    }
};

// Colour of the picture at column x, row y counted from the bottom, as B, G, R.
unsigned char channel(int x, int y, int c) {
    // Blue grows with x, green with y, red with both: pixel (2, 1) is B 33, G 18, R 203. For the
    // small sizes used in the pixel checks no channel equals 0xEE, so a padding byte read as
    // colour never matches.
    return static_cast<unsigned char>(c == 0 ? 16 * x + 1 : c == 1 ? 16 * y + 2 : 200 + x + y);
}

// The defaults describe a 4 x 2, 24-bit, uncompressed picture with the 40-byte info header; each
// field can be changed to produce one valid variant or one defect.
struct BMPLayout {
    int32_t width = 4;
    int32_t height = 2; // negative: rows stored top first
    uint16_t bits = 24;
    uint32_t compression = 0;
    bool sizeField = true; // false: image-size field 0
    uint32_t infoSize = 40;
    int32_t dataOffset = -1; // -1: right after the headers
};

void put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}
void put16(Bytes& b, size_t at, uint16_t v) {
    b[at] = static_cast<unsigned char>(v);
    b[at + 1] = static_cast<unsigned char>(v >> 8);
}

// A BMP file with rows padded to 4 bytes (padding 0xEE so an unstripped pad shows up as a colour).
Bytes makeBMP(const BMPLayout& l) {
    const int rows = l.height < 0 ? -l.height : l.height;
    // Rows round up to a multiple of 4 bytes: width 3 gives (9 + 3) & ~3 = 12, three bytes of
    // padding; width 5 gives (15 + 3) & ~3 = 16, one byte.
    const int rowBytes = (l.width * 3 + 3) & ~3;
    const uint32_t headers = 14 + l.infoSize;
    const uint32_t offset = l.dataOffset < 0 ? headers : uint32_t(l.dataOffset);
    // At least 54 bytes are allocated even for the 12-byte info header, so the fields written
    // below, up to byte 37, always fit.
    Bytes b(std::max<size_t>(headers, 54), 0);
    // A dataOffset past the headers, such as 70, leaves a zero-filled gap. An offset of 0, or one
    // inside the headers, only changes the field at byte 10, and the pixels still follow the
    // headers.
    b.resize(std::max<size_t>(b.size(), offset), 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 10, offset);
    put32(b, 14, l.infoSize);
    put32(b, 18, uint32_t(l.width));
    put32(b, 22, uint32_t(l.height));
    put16(b, 26, 1);
    put16(b, 28, l.bits);
    put32(b, 30, l.compression);
    // The image-size field counts padded rows: 4 x 2 gives 12 * 2 = 24.
    put32(b, 34, l.sizeField ? uint32_t(rowBytes * rows) : 0);
    for (int r = 0; r < rows; ++r) {
        // With a positive height the file stores rows bottom first, so stored row r is picture row
        // r; with a negative height the first stored row is the top one, rows - 1.
        const int y = l.height > 0 ? r : rows - 1 - r;
        for (int x = 0; x < l.width; ++x)
            for (int c = 0; c < 3; ++c)
                b.push_back(channel(x, y, c));
        for (int p = l.width * 3; p < rowBytes; ++p)
            b.push_back(0xEE);
    }
    // The total file size at byte 2 is written last, once all the pixel bytes are in.
    put32(b, 2, uint32_t(b.size()));
    return b;
}

// Tightly packed B, G, R rows, bottom first.
Bytes expectedBGR(int width, int rows) {
    Bytes out;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                out.push_back(channel(x, y, c));
    return out;
}

Bytes pixelsOf(const unsigned char* p, size_t n) {
    // A null result becomes an empty vector, so a failed read compares as an empty picture rather
    // than dereferencing null.
    return p ? Bytes(p, p + n) : Bytes{};
}

} // namespace

class BMPReader : public ScratchDir {};

TEST_F(BMPReader, ReadsRowsBottomFirstWithoutPadding) {
    struct Case {
        const char* what;
        BMPLayout layout;
    };
    // The last three cases put the offset field at 0, inside the 54 header bytes, or inside the
    // 138-byte V5 header. Each still expects the pixels makeBMP placed right after the headers.
    const Case cases[] = {
        {"width multiple of 4, size field set", {4, 2}},
        {"image-size field 0", {.width = 4, .height = 2, .sizeField = false}},
        {"rows padded to 4 bytes", {3, 2}},
        {"padded rows, size field 0", {.width = 5, .height = 3, .sizeField = false}},
        {"rows stored top first", {5, -3}},
        {"single pixel", {1, 1}},
        {"V5 header, pixels at the announced offset", {.width = 3, .height = 2, .infoSize = 124}},
        {"gap between headers and pixels", {.width = 2, .height = 2, .dataOffset = 70}},
        {"offset 0: pixels right after the headers", {.width = 3, .height = 2, .dataOffset = 0}},
        {"offset inside the headers", {.width = 3, .height = 2, .dataOffset = 20}},
        {"V5 header, offset inside it", {.width = 3, .height = 2, .infoSize = 124, .dataOffset = 54}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = write("p.bmp", makeBMP(c.layout));
        // w and h start at 7, so the expectations show the reader wrote them.
        unsigned short w = 7, h = 7;
        unsigned char* p = Image::loadBMP24(path.c_str(), &w, &h);
        // A negative height is still reported as its absolute value in h.
        const int rows = c.layout.height < 0 ? -c.layout.height : c.layout.height;
        EXPECT_TRUE(Image::lastError.ok()) << Image::lastError.line();
        EXPECT_EQ(w, c.layout.width);
        EXPECT_EQ(h, rows);
        EXPECT_EQ(pixelsOf(p, size_t(w) * h * 3), expectedBGR(c.layout.width, rows));
        delete[] p;
    }
}

TEST_F(BMPReader, ReadsFilesWrittenByImageMagick) {
    // The same 3 x 2 picture as a classic 40-byte-header BMP and as a V5 BMP.
    const Bytes expected = {30, 20, 10,  60, 50,  40, 90,  80, 70, // bottom row
                            0,  0,  255, 0,  255, 0,  255, 0,  0}; // top row: red, green, blue
    // Both files must decode to the same B, G, R bytes, bottom row first, so the red top-left
    // pixel reads 0, 0, 255 whichever header version the file carries.
    for (const char* name : {"rgb3x2.bmp", "rgb3x2-v5.bmp"}) {
        SCOPED_TRACE(name);
        unsigned short w = 0, h = 0;
        unsigned char* p = Image::loadBMP24((fixtures + name).c_str(), &w, &h);
        ASSERT_EQ(w, 3);
        ASSERT_EQ(h, 2);
        EXPECT_EQ(pixelsOf(p, expected.size()), expected);
        delete[] p;
    }
}

TEST_F(BMPReader, FontReaderTakesAlphaFromRed) {
    BMPLayout l{3, 2};
    const std::string path = write("f.fnt", makeBMP(l));
    unsigned short w = 0, h = 0;
    // The font reader returns four bytes per pixel: B, G, R and an alpha copied from R, which is
    // how the expected vector is built here.
    unsigned char* p = Image::loadBMP24Font(path.c_str(), &w, &h);
    ASSERT_NE(p, nullptr);
    const Bytes bgr = expectedBGR(3, 2);
    Bytes expected;
    for (size_t i = 0; i < bgr.size(); i += 3)
        expected.insert(expected.end(), {bgr[i], bgr[i + 1], bgr[i + 2], bgr[i + 2]});
    EXPECT_EQ(pixelsOf(p, expected.size()), expected);
    delete[] p;

    // A single glyph pixel (B, G, R) = (10, 20, 200).
    Bytes one = makeBMP({1, 1});
    // Byte 54 is the first pixel byte, after the 14-byte file header and the 40-byte info header.
    one[54] = 10;
    one[55] = 20;
    one[56] = 200;
    p = Image::loadBMP24Font(write("g.fnt", one).c_str(), &w, &h);
    EXPECT_EQ(pixelsOf(p, 4), (Bytes{10, 20, 200, 200}));
    delete[] p;
}

TEST_F(BMPReader, RejectsFilesItCannotReadWithOneLine) {
    struct Case {
        const char* what;
        Bytes file;
        ImageError::Problem problem;
        PathKind kind = PathKind::File;
    };
    const Bytes good = makeBMP({4, 2});
    // cut takes its bytes by value and returns a shortened copy.
    auto cut = [](Bytes b, size_t n) {
        b.resize(n);
        return b;
    };
    // Headers claiming another size over a few bytes of pixels.
    auto claiming = [&good](int32_t width, int32_t height) {
        Bytes b = good;
        // Only the size fields at 18 and 22 change; the 24 pixel bytes of the 4 x 2 picture stay.
        // The TooLarge cases therefore show the size limit is checked before the pixels are read.
        put32(b, 18, uint32_t(width));
        put32(b, 22, uint32_t(height));
        return b;
    };
    // Shortening the padded 3 x 2 file by 3 bytes removes only the last row's padding, and that
    // already counts as truncated. 70000 x 1 has few pixels yet is BadSize, since the width does
    // not fit 16 bits. 65535 x -65535 counts the height by its magnitude and is TooLarge like the
    // positive one.
    const Case cases[] = {
        {"missing file", {}, ImageError::CannotOpen, PathKind::Missing},
        {"a directory", {}, ImageError::CannotOpen, PathKind::Directory},
        {"empty file", {}, ImageError::Truncated},
        {"cut inside the headers", cut(good, 30), ImageError::Truncated},
        {"last pixel byte missing", cut(good, good.size() - 1), ImageError::Truncated},
        {"padding of the last row missing", cut(makeBMP({3, 2}), makeBMP({3, 2}).size() - 3),
         ImageError::Truncated},
        {"not a BMP", {'G', 'I', 'F', '8', '9', 'a', 0, 0}, ImageError::NotBMP},
        {"32-bit", makeBMP({.bits = 32}), ImageError::Unsupported},
        {"8-bit", makeBMP({.bits = 8}), ImageError::Unsupported},
        {"run-length compressed", makeBMP({.compression = 1}), ImageError::Unsupported},
        {"OS/2 12-byte header", makeBMP({.infoSize = 12}), ImageError::Unsupported},
        {"zero width", makeBMP({.width = 0}), ImageError::BadSize},
        {"zero height", makeBMP({.height = 0}), ImageError::BadSize},
        {"negative width", makeBMP({.width = -4}), ImageError::BadSize},
        {"wider than 16 bits", makeBMP({.width = 70000, .height = 1}), ImageError::BadSize},
        {"65535 x 65535 pixels", claiming(65535, 65535), ImageError::TooLarge},
        {"65535 x -65535 pixels", claiming(65535, -65535), ImageError::TooLarge},
        {"one pixel more than a picture may have", claiming(8192, 8193), ImageError::TooLarge},
    };
    using Reader = unsigned char* (*)(const char*, unsigned short*, unsigned short*);
    // Both readers are held to the same table of failures.
    for (Reader read : {Reader(&Image::loadBMP24), Reader(&Image::loadBMP24Font)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const std::string path = pathFor(c.kind, "bad.bmp", c.file);
            // w and h start at 9, so the zeros expected after a failure prove the reader cleared
            // them.
            unsigned short w = 9, h = 9;
            ::testing::internal::CaptureStderr();
            unsigned char* p = read(path.c_str(), &w, &h);
            const std::string err = ::testing::internal::GetCapturedStderr();
            EXPECT_EQ(p, nullptr);
            EXPECT_EQ(w, 0);
            EXPECT_EQ(h, 0);
            EXPECT_EQ(Image::lastError.problem, c.problem) << Image::lastError.line();
            EXPECT_EQ(Image::lastError.file, path);
            // Every failure prints exactly one line to stderr, the same text as lastError.line(),
            // and that line names the path.
            EXPECT_EQ(err, Image::lastError.line() + "\n");
            EXPECT_NE(err.find(path), std::string::npos);
            delete[] p;
        }
    }
}

class PNGReader : public ScratchDir {};

TEST_F(PNGReader, DeliversEightBitRGBABottomRowFirst) {
    // Most fixtures hold a 2 x 2 picture: top row red, green; bottom row blue and (except where the
    // file has no alpha) a fully transparent red that must come out black.
    const Bytes red = {255, 0, 0, 255}, green = {0, 255, 0, 255}, blue = {0, 0, 255, 255},
                clear = {0, 0, 0, 0};
    auto join = [](std::initializer_list<Bytes> px) {
        Bytes out;
        for (const Bytes& p : px)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    auto grey = [](unsigned char v) { return Bytes{v, v, v, 255}; };
    struct Case {
        const char* file;
        unsigned short width, height;
        Bytes expected;
    };
    // Rows come out bottom first as R, G, B, A, with the transparent red turned black. rgb16 has
    // no alpha, so its bottom-right pixel stays plain red, and its 16-bit samples arrive as 8-bit
    // values.
    const Case cases[] = {
        {"rgba8.png", 2, 2, join({blue, clear, red, green})},
        {"rgba8-interlaced.png", 2, 2, join({blue, clear, red, green})},
        {"palette.png", 2, 2, join({blue, clear, red, green})},
        {"rgb16.png", 2, 2, join({blue, red, red, green})},
        {"grey.png", 2, 2, join({grey(200), grey(255), grey(0), grey(100)})},
        // 3 x 2, no transparency: bottom row (10, 20, 30), (40, 50, 60), (70, 80, 90).
        {"palette-opaque.png", 3, 2,
         join({{10, 20, 30, 255}, {40, 50, 60, 255}, {70, 80, 90, 255}, red, green, blue})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        unsigned short w = 0, h = 0;
        unsigned char* p = Image::loadPNG((fixtures + c.file).c_str(), &w, &h);
        EXPECT_TRUE(Image::lastError.ok()) << Image::lastError.line();
        ASSERT_EQ(w, c.width);
        ASSERT_EQ(h, c.height);
        EXPECT_EQ(pixelsOf(p, c.expected.size()), c.expected);
        delete[] p;
    }
}

TEST_F(PNGReader, RejectsFilesItCannotDecodeWithOneLine) {
    const Bytes png = readFile(fixtures + "rgba8.png");
    ASSERT_GT(png.size(), 60u);
    auto cut = [&png](size_t n) { return Bytes(png.begin(), png.begin() + n); };
    Bytes badCrc = png;
    // Byte 20 is the first byte of the height field in the header chunk, so flipping a bit there
    // no longer matches the chunk's stored checksum.
    badCrc[20] ^= 0x40; // inside IHDR
    // The header chunk rewritten to claim another size, with a valid checksum.
    auto claiming = [&png](uint32_t width, uint32_t height) {
        Bytes b = png;
        // The header chunk stores width at bytes 16 to 19 and height at 20 to 23, big-endian. The
        // checksum covers the chunk type and its 13 data bytes, 17 bytes from byte 12, and is
        // stored at 29.
        for (int i = 0; i < 4; ++i) {
            b[16 + i] = static_cast<unsigned char>(width >> (24 - 8 * i));
            b[20 + i] = static_cast<unsigned char>(height >> (24 - 8 * i));
        }
        const uint32_t crc = uint32_t(crc32(0, b.data() + 12, 17));
        for (int i = 0; i < 4; ++i)
            b[29 + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
        return b;
    };
    Bytes headerAndAFewBytes = claiming(65535, 65535);
    // 50 bytes are the 33 bytes of signature and header chunk plus 17 more, so the claimed size is
    // known but little data follows; TooLarge is still expected, so the size limit is checked
    // before the data.
    headerAndAFewBytes.resize(50); // into the image data chunk
    struct Case {
        const char* what;
        Bytes file;
        ImageError::Problem problem;
        PathKind kind = PathKind::File;
    };
    // An empty file is NotPNG here, unlike the BMP reader's Truncated, while 4 bytes of signature
    // are Truncated. 4000 x 4000 is within the limits, so the reader reaches the data and finds it
    // too short, which counts as Corrupt.
    const Case cases[] = {
        {"missing file", {}, ImageError::CannotOpen, PathKind::Missing},
        {"a directory", {}, ImageError::CannotOpen, PathKind::Directory},
        {"empty file", {}, ImageError::NotPNG},
        {"a BMP named .png", makeBMP({2, 2}), ImageError::NotPNG},
        {"half a signature", cut(4), ImageError::Truncated},
        {"signature only", cut(8), ImageError::Truncated},
        {"cut inside the header chunk", cut(20), ImageError::Truncated},
        {"cut inside the image data", cut(45), ImageError::Truncated},
        {"header checksum wrong", badCrc, ImageError::Corrupt},
        {"wider than 16 bits", claiming(70000, 2), ImageError::BadSize},
        {"higher than 16 bits", claiming(2, 100000), ImageError::BadSize},
        {"65535 x 65535 pixels", claiming(65535, 65535), ImageError::TooLarge},
        {"a 65535 x 65535 header and a few bytes", headerAndAFewBytes, ImageError::TooLarge},
        {"one pixel more than a picture may have", claiming(8193, 8192), ImageError::TooLarge},
        {"far more pixels than the data holds", claiming(4000, 4000), ImageError::Corrupt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = pathFor(c.kind, "bad.png", c.file);
        unsigned short w = 9, h = 9;
        ::testing::internal::CaptureStderr();
        unsigned char* p = Image::loadPNG(path.c_str(), &w, &h);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(p, nullptr);
        EXPECT_EQ(w, 0);
        EXPECT_EQ(h, 0);
        EXPECT_EQ(Image::lastError.problem, c.problem) << Image::lastError.line();
        EXPECT_EQ(err, Image::lastError.line() + "\n");
        EXPECT_NE(err.find(path), std::string::npos);
        delete[] p;
    }
}

TEST_F(PNGReader, WarningsAboutADamagedButReadableFileNameTheFile) {
    // An optional text chunk with a wrong checksum, after the header chunk: libpng warns and
    // skips it, and the picture still reads.
    const Bytes png = readFile(fixtures + "rgba8.png");
    // A tEXt chunk with 4 data bytes, keyword a and text bc, followed by a checksum that does not
    // match them.
    Bytes chunk = {0, 0, 0, 4, 't', 'E', 'X', 't', 'a', 0, 'b', 'c', 0xDE, 0xAD, 0xBE, 0xEF};
    // 33 bytes are the 8-byte signature plus the 25-byte header chunk (length, type, 13 data
    // bytes, checksum), so the extra chunk goes right after it.
    Bytes damaged(png.begin(), png.begin() + 33); // signature and header chunk
    damaged.insert(damaged.end(), chunk.begin(), chunk.end());
    damaged.insert(damaged.end(), png.begin() + 33, png.end());
    const std::string path = write("damaged.png", damaged);
    unsigned short w = 0, h = 0;
    ::testing::internal::CaptureStderr();
    unsigned char* p = Image::loadPNG(path.c_str(), &w, &h);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(p, nullptr);
    EXPECT_TRUE(Image::lastError.ok()) << Image::lastError.line();
    EXPECT_EQ(w, 2);
    // The warning comes through as one stderr line prefixed with the file's path, while lastError
    // stays ok.
    EXPECT_EQ(err, "Image \"" + path + "\": PNG warning: tEXt: CRC error\n");
    delete[] p;
}

class TextureLoad : public ScratchDir {};

TEST_F(TextureLoad, ChoosesTheReaderByTheCaseSensitiveEnding) {
    const Bytes bmp = makeBMP({4, 2});
    const Bytes png = readFile(fixtures + "rgba8.png");
    struct Case {
        const char* name;
        const Bytes* file;
        unsigned internalFormat, format;
        size_t bytesPerPixel;
    };
    // Only a name ending in lower-case .bmp gets the 24-bit reader with RGB and BGR formats, and
    // .png gets the PNG reader. The other three names, .fnt, upper-case .BMP and a bare bmp with
    // no dot, all get the font reader's BGRA with alpha taken from red.
    const Case cases[] = {
        {"grass.bmp", &bmp, Texture::FormatRGB, Texture::FormatBGR, 3},
        {"grass.png", &png, Texture::FormatRGBA, Texture::FormatRGBA, 4},
        {"font.bmp.fnt", &bmp, Texture::FormatRGBA, Texture::FormatBGRA, 4},
        {"GRASS.BMP", &bmp, Texture::FormatRGBA, Texture::FormatBGRA, 4},
        {"bmp", &bmp, Texture::FormatRGBA, Texture::FormatBGRA, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write(c.name, *c.file);
        Texture t(path.c_str());
        EXPECT_TRUE(t.error.ok()) << t.error.line();
        EXPECT_EQ(t.internalFormat, c.internalFormat);
        EXPECT_EQ(t.format, c.format);
        ASSERT_NE(t.getPixels(), nullptr);
        // Only the 3-byte case compares every pixel with the BMP's bytes; the BGRA cases check
        // that the first pixel's alpha equals its red.
        if (c.bytesPerPixel == 3) {
            EXPECT_EQ(pixelsOf(t.getPixels(), 24), expectedBGR(4, 2));
        }
        if (c.format == Texture::FormatBGRA) {
            EXPECT_EQ(t.getPixels()[3], t.getPixels()[2]);
        }
        // deletePixels frees only the pixel buffer; the width stays.
        t.deletePixels();
        EXPECT_EQ(t.getPixels(), nullptr);
        EXPECT_GT(t.getWidth(), 0);
    }
}

TEST_F(TextureLoad, FailedLoadLeavesAnEmptyTextureAndKeepsTheReason) {
    Texture t((fixtures + "rgba8.png").c_str());
    ASSERT_EQ(t.getWidth(), 2);
    // The first four bytes of a PNG signature, which the reader reports as Truncated, as in the
    // rejection table.
    const std::string path = write("broken.png", Bytes{0x89, 'P', 'N', 'G'});
    ::testing::internal::CaptureStderr();
    // Reloading a texture that already holds a picture clears its pixels and its size when the new
    // read fails.
    t.load(path.c_str());
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(t.getPixels(), nullptr);
    EXPECT_EQ(t.getWidth(), 0);
    EXPECT_EQ(t.getHeight(), 0);
    EXPECT_EQ(t.error.problem, ImageError::Truncated);
    // error.file records the failing path, not the earlier good one.
    EXPECT_EQ(t.error.file, path);

    // The reason belongs to the texture: a later good read elsewhere does not erase it.
    Texture other((fixtures + "grey.png").c_str());
    EXPECT_TRUE(other.error.ok());
    EXPECT_EQ(t.error.problem, ImageError::Truncated);
}
