// kelmar-first: the first program on the engine. A chest on a lawn, a waving flag, the frame
// time in the corner. Arrows walk and turn, Space pauses the flag, F2 saves the picture.
//   kelmar-first                    runs until the window is closed
//   kelmar-first --frames N [--shot PATH]
//                                   draws N frames of exactly 1/60 s, saves the last as PATH
#include <GL/gl.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "DataFolder.h"
#include "FirstScene.h"
#include "Shell.h"

namespace {

// The frame in the back buffer as an RGB PNG, written beside the target and renamed into place.
// (The engine has no call for this yet; this one stays here until it does.)
bool saveScreenshot(const std::string& path, std::string& error) {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int width = viewport[2], height = viewport[3];
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(viewport[0], viewport[1], width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    const std::string temporary = path + ".part";
    // OpenGL's rows run bottom to top: a negative stride writes the top row first.
    if (!png_image_write_to_file(&image, temporary.c_str(), 0, rgb.data(), -width * 3, nullptr)) {
        error = path + ": cannot write the screenshot (" + image.message + ")";
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) error = path + ": cannot write the screenshot (" + ec.message() + ")";
    return !ec;
}

} // namespace

int main(int argc, char** argv) {
    long frames = 0;
    std::string shot;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            frames = std::strtol(argv[++i], nullptr, 10);
            if (frames <= 0) {
                std::fprintf(stderr, "kelmar-first: --frames needs a positive whole number\n");
                return 2;
            }
        } else if (std::strcmp(argv[i], "--shot") == 0 && i + 1 < argc) {
            shot = argv[++i];
        } else {
            std::fprintf(stderr, "kelmar-first: unknown argument \"%s\" (try --frames N, --shot PATH)\n",
                         argv[i]);
            return 2;
        }
    }
    // The screenshot path is the caller's, wherever the data folder turns out to be.
    if (!shot.empty()) shot = std::filesystem::absolute(shot).string();
    // Paths are relative to the project's root, which holds data/ (and tools/ for this program).
    const std::string missing = enterDataFolder(argv[0]);
    if (!missing.empty()) {
        std::fprintf(stderr, "kelmar-first: %s\n", missing.c_str());
        return 1;
    }

    FirstScene scene;
    ShellOptions options;
    options.title = "Kelmar: first program";
    options.width = 960;
    options.height = 540;
    options.clearColor[0] = 0.55f;
    options.clearColor[1] = 0.75f;
    options.clearColor[2] = 0.95f;
    if (frames > 0) options.fixedStep = 1.0f / 60.0f;
    unsigned saved = 0;
    // After each drawn frame, before the swap: the back buffer still holds the picture.
    options.afterFrame = [&](unsigned frame) {
        std::string error;
        if (scene.screenshotRequested) {
            scene.screenshotRequested = false;
            const std::string path = "first-" + std::to_string(++saved) + ".png";
            if (saveScreenshot(path, error))
                std::printf("saved %s\n", path.c_str());
            else
                std::fprintf(stderr, "kelmar-first: %s\n", error.c_str());
        }
        const bool last = frames > 0 && static_cast<long>(frame) + 1 >= frames;
        if (last && !shot.empty() && !saveScreenshot(shot, error))
            std::fprintf(stderr, "kelmar-first: %s\n", error.c_str());
        return !last;
    };
    // Frees the GPU copies while the context still exists.
    options.beforeContextRelease = [&] { scene.release(); };
    return runShell(scene, options);
}
