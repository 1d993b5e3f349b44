// The first room as the player sees it: kelmar-replay draws a frame of the playthrough with the
// OpenGL backend and the picture must read as underwater, with the lit surface above.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <png.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Picture {
    unsigned width = 0, height = 0;
    std::vector<unsigned char> rgb;
    // Mean colour of a box given in fractions of the picture (top-left origin).
    std::vector<double> mean(double x0, double y0, double x1, double y1) const {
        std::vector<double> sum(3, 0.0);
        long n = 0;
        for (unsigned y = unsigned(y0 * height); y < unsigned(y1 * height); ++y)
            for (unsigned x = unsigned(x0 * width); x < unsigned(x1 * width); ++x, ++n)
                for (int c = 0; c < 3; ++c)
                    sum[c] += rgb[(size_t(y) * width + x) * 3 + c];
        for (double& s : sum)
            s /= double(n ? n : 1);
        return sum;
    }
};

bool readPicture(const fs::path& path, Picture& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    out.width = image.width;
    out.height = image.height;
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    bool ok = png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

} // namespace

TEST(RoomPicture, FirstRoomShowsTheSeaWithTheSurfaceShiningAbove) {
    fs::path shot = fs::temp_directory_path() / ("kelmar-room1-" + std::to_string(::getpid()) + ".png");
    std::string command = std::string("\"") + KELMAR_REPLAY + "\" --dt 0.012 --frames 60 " +
                          "--script tests/content/playthrough.keys --shot 59:\"" + shot.string() +
                          "\" > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    Picture p;
    ASSERT_TRUE(readPicture(shot, p)) << shot;
    fs::remove(shot);
    ASSERT_EQ(p.width, 1280u);
    ASSERT_EQ(p.height, 720u);

    // The water surface seen from below fills the top of the view; the sea floor the bottom corners.
    std::vector<double> surface = p.mean(0.1, 0.0, 0.9, 0.15);
    std::vector<double> floor = p.mean(0.0, 0.85, 0.2, 1.0);
    for (const std::vector<double>& c : {surface, floor}) {
        EXPECT_GT(c[2], c[0] + 15) << "blue over red";
        EXPECT_GT(c[1], c[0] + 15) << "green over red";
        EXPECT_LT(c[0], 200) << "not the white clear colour";
    }
    double surfaceBrightness = surface[0] + surface[1] + surface[2];
    double floorBrightness = floor[0] + floor[1] + floor[2];
    EXPECT_GT(surfaceBrightness, floorBrightness + 60) << "light comes from above";
}
