// Shared with the Direct3D 12 edition: no OpenGL.
#pragma once

#include <cstddef>
#include <string>

struct png_struct_def;

// Why a picture file gave no pixels. Loaders hand this back as a value so tools can list the
// problems of a level without parsing the console; `problem` is NoProblem after a good read.
struct ImageError {
    enum Problem {
        NoProblem,   // (not "None": X11 headers define that as a macro)
        CannotOpen,  // missing or unreadable file
        Truncated,   // the file ends before the headers or the pixels it announces
        NotBMP,      // no "BM" signature
        NotPNG,      // no PNG signature
        Unsupported, // a BMP that is not uncompressed 24-bit
        BadSize,     // zero, negative or over 65535 pixels wide or high
        TooLarge,    // more pixels than Image::maxPixels, refused before anything is allocated
        Corrupt,     // headers that contradict themselves, or data libpng cannot decode
        OutOfMemory,
    };
    Problem problem = NoProblem;
    std::string file;
    std::string message; // what is wrong, without the file name

    bool ok() const { return problem == NoProblem; }
    // One line for the console: the file and what is wrong with it.
    std::string line() const;
};

// Readers for the three kinds of picture the engine uses. Each returns a new[] pixel array, rows
// bottom to top, tightly packed (no row padding), and writes the size. On failure they return null,
// write 0 for both sizes, print one line on standard error and leave the reason in `lastError`.
class Image {
public:
    // The most pixels a picture may have (8192 x 8192, or a strip of the same area): a header
    // cannot make a reader allocate more than 4 bytes times this, which fits a 32-bit size_t.
    static constexpr unsigned long long maxPixels = 8192ull * 8192ull;

    // 24-bit BMP: 3 bytes per pixel, B, G, R.
    static unsigned char* loadBMP24(const char* path, unsigned short* width, unsigned short* height);
    // 24-bit BMP as a bitmap font: 4 bytes per pixel, B, G, R, A with A = R, so a glyph drawn bright on
    // black is opaque where it is bright and transparent where it is black.
    static unsigned char* loadBMP24Font(const char* path, unsigned short* width, unsigned short* height);
    // PNG of any colour type or depth, delivered as 8-bit R, G, B, A; fully transparent pixels have
    // their colour set to black so filtering does not bleed hidden colours into visible edges.
    // libpng's warnings about a damaged but readable file are printed one per line, each naming
    // the file; they do not make the read fail.
    static unsigned char* loadPNG(const char* path, unsigned short* width, unsigned short* height);
    // Whether every one of `count` 4-byte pixels (alpha last) has alpha 255. Such a picture drawn
    // under the game's alpha blending replaces what lies behind it, whatever filtering samples.
    static bool opaque(const unsigned char* pixels, size_t count);
    // libpng read callback: reads length bytes from the std::istream registered as libpng's I/O
    // pointer; a short read is a libpng error ("file is truncated").
    static void userReadData(png_struct_def* png, unsigned char* data, size_t length);

    // The outcome of the most recent read; pictures are only read on the main thread.
    static ImageError lastError;
};
