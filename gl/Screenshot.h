// Shared with the Direct3D 12 edition: no OpenGL (each backend reads its own frame back).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Saving the picture on screen as a PNG file. Shared by every program and backend: the
// backend reads its frame back (readFramePixels, one implementation per backend), the rest is
// plain files and libpng.

// One picture: 8-bit R, G, B per pixel, the top row first.
struct FramePixels {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<unsigned char> rgb;
};

// The frame the renderer draws into: the back buffer (after render(), before the swap), or
// with `front` the picture on show. OpenGL reads the current viewport's pixels; the headless
// backend keeps no pixels and returns false.
bool readFramePixels(FramePixels& pixels, bool front = false);

// Writes the picture as an RGB PNG: into a temporary file beside `path`, renamed into place
// when complete. False with a one-line `error` naming the file when it cannot be written.
bool writePNG(const std::filesystem::path& path, const FramePixels& pixels, std::string& error);

// readFramePixels then writePNG.
bool saveScreenshot(const std::filesystem::path& path, std::string& error, bool front = false);

// Where the screenshot key saves: `screenshots` in the user's data folder when it can be
// created there, else `screenshots` in `fallback` (the game's folder); created if needed.
// Empty with `error` when neither can be made.
std::filesystem::path screenshotFolder(const std::filesystem::path& fallback, std::string& error);

// The first of kelmar-0001.png, kelmar-0002.png ... (another `prefix` for other programs) in
// `folder` that does not exist yet.
std::filesystem::path nextScreenshotPath(const std::filesystem::path& folder,
                                         const std::string& prefix = "kelmar");
