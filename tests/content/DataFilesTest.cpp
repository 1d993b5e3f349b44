// The files the game opens at start-up and the ones the level names, read by the engine's own
// readers; and the generator's promise that its committed output is exactly what it makes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Object3D.h"
#include "Texture.h"

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct PictureCase {
    const char* path;
    unsigned format; // what the reader must produce
};

} // namespace

TEST(DataFiles, StartUpPicturesReadInTheFormatTheGameUploads) {
    const PictureCase cases[] = {
        {"data/water.png", Texture::FormatRGBA},
        {"data/wall.bmp", Texture::FormatBGR},
        {"data/cliff.png", Texture::FormatRGBA},
        {"data/blackpixel.bmp", Texture::FormatBGR},
        {"data/seaweed.png", Texture::FormatRGBA},
        {"data/redkey.png", Texture::FormatRGBA},
        {"data/greenkey.png", Texture::FormatRGBA},
        {"data/bluekey.png", Texture::FormatRGBA},
        {"data/goldkey.png", Texture::FormatRGBA},
        {"data/ctrl.png", Texture::FormatRGBA},
        {"data/swimmingcontrols.png", Texture::FormatRGBA},
        {"data/font.bmp.fnt", Texture::FormatBGRA},
        {"data/wood.bmp", Texture::FormatBGR},
        {"data/underwaterRefraction.png", Texture::FormatRGBA},
        {"data/grass.png", Texture::FormatRGBA},
    };
    for (const PictureCase& c : cases) {
        Texture t;
        t.load(c.path);
        EXPECT_TRUE(t.error.ok()) << c.path << ": " << t.error.message;
        EXPECT_NE(t.getPixels(), nullptr) << c.path;
        EXPECT_EQ(t.format, c.format) << c.path;
        EXPECT_GT(t.getWidth(), 0) << c.path;
    }
}

TEST(DataFiles, CausticsAreThirtyTwoSameSizedFramesThatChange) {
    Texture first;
    first.load("data/water2/1.png");
    ASSERT_NE(first.getPixels(), nullptr);
    size_t bytes = size_t(first.getWidth()) * first.getHeight() * 4;
    for (int i = 2; i <= 32; ++i) {
        std::string path = "data/water2/" + std::to_string(i) + ".png";
        Texture frame;
        frame.load(path.c_str());
        ASSERT_NE(frame.getPixels(), nullptr) << path;
        EXPECT_EQ(frame.getWidth(), first.getWidth()) << path;
        EXPECT_EQ(frame.getHeight(), first.getHeight()) << path;
        if (i == 2) {
            EXPECT_NE(0, std::memcmp(frame.getPixels(), first.getPixels(), bytes)) << "frames do not move";
        }
    }
}

// The font reader takes alpha from red: glyph cells must hold bright pixels on black, and the
// cell of a blank (space, code 32) nothing at all.
TEST(DataFiles, FontGlyphsSitInTheirGridCells) {
    Texture font;
    font.load("data/font.bmp.fnt");
    ASSERT_NE(font.getPixels(), nullptr);
    const int w = font.getWidth(), h = font.getHeight(), cell = w / 16;
    ASSERT_EQ(w, h);
    auto cellAlpha = [&](int code) {
        int column = code % 16, rowFromTop = code / 16;
        long sum = 0;
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x) {
                int row = h - 1 - (rowFromTop * cell + y); // pixels are stored bottom row first
                sum += font.getPixels()[(size_t(row) * w + column * cell + x) * 4 + 3];
            }
        return sum;
    };
    EXPECT_EQ(cellAlpha(' '), 0);
    EXPECT_GT(cellAlpha('A'), 0);
    EXPECT_GT(cellAlpha('~'), 0);
    EXPECT_GT(cellAlpha('W'), cellAlpha('.'));
}

TEST(DataFiles, EveryMeshLoadsWithItsIndicesInRange) {
    std::vector<std::string> paths = {"data/quad.json", "data/quadBackground.json"};
    for (const auto& entry : fs::directory_iterator("data/meshes/display"))
        if (entry.path().extension() == ".json") paths.push_back(entry.path().generic_string());
    for (const std::string& path : paths) {
        Object3D mesh;
        ASSERT_TRUE(mesh.load(path)) << mesh.lastError;
        ASSERT_GT(mesh.getVertexCount(), 0u) << path;
        EXPECT_EQ(mesh.texCoords.size(), mesh.points.size()) << path;
        EXPECT_EQ(mesh.colors.size(), mesh.points.size()) << path;
        EXPECT_EQ(mesh.normals.size(), mesh.points.size()) << path;
        EXPECT_EQ(mesh.indices.size() % 3, 0u) << path;
        for (uint16_t i : mesh.indices)
            ASSERT_LT(i, mesh.getVertexCount()) << path;
    }
    EXPECT_GT(paths.size(), 20u);
}

// The water body is drawn as this box scaled by half the room's size from the room's corner, and
// the generated "wall" collider is the same 2-unit cube: the mesh must span exactly (0,0,0)-(2,2,2).
TEST(DataFiles, WallMeshSpansTheTwoUnitCube) {
    Object3D wall;
    ASSERT_TRUE(wall.load("data/meshes/display/wall.json"));
    vec3f mn = wall.points[0], mx = wall.points[0];
    for (const vec3f& p : wall.points) {
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y), std::min(mn.z, p.z)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y), std::max(mx.z, p.z)};
    }
    EXPECT_EQ(mn.x, 0.0f);
    EXPECT_EQ(mn.y, 0.0f);
    EXPECT_EQ(mn.z, 0.0f);
    EXPECT_EQ(mx.x, 2.0f);
    EXPECT_EQ(mx.y, 2.0f);
    EXPECT_EQ(mx.z, 2.0f);
}

#ifdef KELMAR_ASSETGEN
#include <unistd.h>

// Run the generator into a fresh folder: every file it makes must be byte for byte the committed one.
TEST(DataFiles, GeneratorReproducesTheCommittedFiles) {
    fs::path out = fs::temp_directory_path() / ("kelmar-assetgen-" + std::to_string(::getpid()));
    fs::remove_all(out);
    std::string command = std::string("\"") + KELMAR_ASSETGEN + "\" \"" + out.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(out)) {
        if (!entry.is_regular_file()) continue;
        fs::path relative = fs::relative(entry.path(), out);
        fs::path committed = fs::path("data") / relative;
        ASSERT_TRUE(fs::exists(committed)) << committed << " is generated but not in data/";
        EXPECT_TRUE(readAll(entry.path()) == readAll(committed)) << committed << " differs from a fresh run";
        ++files;
    }
    fs::remove_all(out);
    EXPECT_GT(files, 40);
}
#endif
