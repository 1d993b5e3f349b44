// Shared with the Direct3D 12 edition: no OpenGL.
#include "Screenshot.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

#include "AtomicFile.h"
#include "UserFolders.h"

namespace fs = std::filesystem;

namespace {

// libpng's state between setjmp and an error, kept out of the frame that calls setjmp.
bool encode(std::FILE* file, const FramePixels& pixels) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info;
    // With no error handlers given, a libpng error inside the else branch returns here with a
    // nonzero setjmp result. That sets ok to false and falls through to the cleanup below.
    if (ok && setjmp(png_jmpbuf(png)))
        ok = false;
    else if (ok) {
        png_init_io(png, file);
        png_set_IHDR(png, info, pixels.width, pixels.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (unsigned y = 0; y < pixels.height; ++y)
            png_write_row(png, pixels.rgb.data() + static_cast<size_t>(y) * pixels.width * 3);
        png_write_end(png, nullptr);
    }
    // This runs on both the success path and the error path, so the write structures are released
    // either way.
    png_destroy_write_struct(&png, &info);
    return ok;
}

// Whether a file can be made in the folder (it exists or can be created).
bool usableFolder(const fs::path& folder) {
    if (folder.empty()) return false;
    std::error_code ec;
    fs::create_directories(folder, ec);
    // Errors from create_directories are ignored through ec. Whether the path is now a directory
    // decides the result.
    if (!fs::is_directory(folder, ec)) return false;
    // A temporary that is never committed: removed again at once.
    return AtomicFile((folder / "probe").string()).file() != nullptr;
}

} // namespace

bool writePNG(const fs::path& path, const FramePixels& pixels, std::string& error) {
    error.clear();
    // The buffer must hold exactly three bytes per pixel: a 4 by 2 picture needs 24.
    if (pixels.width == 0 || pixels.height == 0 ||
        pixels.rgb.size() != static_cast<size_t>(pixels.width) * pixels.height * 3) {
        error = path.string() + ": no picture to write";
        return false;
    }
    AtomicFile file(path.string(), AtomicFile::Mode::binary);
    std::string reason;
    // When the temporary could not be opened, encoding is skipped and commit's result decides. An
    // encoding failure skips commit, so the temporary never replaces the file at path.
    if (file.file() && !encode(file.file(), pixels)) reason = "cannot encode the picture";
    if (reason.empty() && file.commit(reason)) return true;
    error = path.string() + ": cannot write the screenshot (" + reason + ")";
    return false;
}

bool saveScreenshot(const fs::path& path, std::string& error, bool front) {
    FramePixels pixels;
    if (!readFramePixels(pixels, front)) {
        error = path.string() + ": this renderer cannot read its picture back";
        return false;
    }
    return writePNG(path, pixels, error);
}

fs::path screenshotFolder(const fs::path& fallback, std::string& error) {
    error.clear();
    const fs::path data = userDataFolder();
    // The user's data folder is tried first, and only when it is known. The fallback folder is
    // tried otherwise or after it fails.
    if (!data.empty() && usableFolder(data / "screenshots")) return data / "screenshots";
    if (usableFolder(fallback / "screenshots")) return fallback / "screenshots";
    error = "cannot make a screenshots folder in " +
            (data.empty() ? std::string("the user's data folder") : data.string()) + " or in " +
            fallback.string();
    return {};
}

fs::path nextScreenshotPath(const fs::path& folder, const std::string& prefix) {
    std::error_code ec;
    // The loop has no upper bound and returns the first name that is not taken. If kelmar-0001.png
    // exists and kelmar-0002.png does not, the result is kelmar-0002.png. Past 9999 the number
    // simply grows to five digits. An error from exists counts as "not there".
    for (unsigned n = 1;; ++n) {
        char number[16];
        std::snprintf(number, sizeof number, "-%04u.png", n);
        fs::path candidate = folder / (prefix + number);
        if (!fs::exists(candidate, ec)) return candidate;
    }
}
