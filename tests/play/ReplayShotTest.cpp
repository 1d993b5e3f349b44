// kelmar-replay with OpenGL under Xvfb: screenshots of the fixture level at chosen frames.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "GameFolder.h"
#include "Image.h"
#include "Replay.h"

namespace {

namespace fs = std::filesystem;

// A screenshot read back: RGBA rows, the bottom one first.
struct Shot {
    unsigned short width = 0, height = 0;
    std::vector<unsigned char> pixels;

    explicit Shot(const fs::path& path) {
        unsigned char* p = Image::loadPNG(path.c_str(), &width, &height);
        if (p) pixels.assign(p, p + static_cast<size_t>(width) * height * 4);
        delete[] p;
    }
    // Mean brightness (0 to 255) of the rectangle, x and y from the top-left corner.
    double mean(int x0, int y0, int x1, int y1) const {
        double sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const unsigned char* px = &pixels[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
                sum += (px[0] + px[1] + px[2]) / 3.0;
            }
        return sum / ((x1 - x0) * (y1 - y0));
    }
    double mean() const { return mean(0, 0, width, height); }
    // Spread of brightness over the whole picture: 0 for a picture of one colour.
    double spread() const {
        double m = mean(), sum = 0;
        for (size_t i = 0; i < pixels.size(); i += 4) {
            double v = (pixels[i] + pixels[i + 1] + pixels[i + 2]) / 3.0 - m;
            sum += v * v;
        }
        return std::sqrt(sum / (pixels.size() / 4));
    }
};

// The help picture's place on the 1280 x 720 screen (overlay x 6 to 14, y 2 to 4 of 20 x 11.25).
constexpr int helpLeft = 400, helpTop = 470, helpRight = 880, helpBottom = 580;

class ReplayShots : public testing::Test {
protected:
    static fs::path folder;
    static void SetUpTestSuite() {
        folder = makeGameFolder("replay-shots", fs::path(KELMAR_SOURCE_DIR) / "tests/play/fixtures/Kelmar");
    }
    static void TearDownTestSuite() { fs::remove_all(folder); }
    int replay(const std::string& program, const std::string& arguments) {
        return runReplay(program, folder.string(), arguments);
    }
    std::string log() { return readText((folder / "replay.log").string()); }
};
fs::path ReplayShots::folder;

TEST_F(ReplayShots, TheHelpPictureShowsAtStartAndIsGoneAfterTenSeconds) {
    // 0.05 s frames: fully shown at 5 s, gone after 10 s.
    ASSERT_EQ(replay(REPLAY_GL, "--frames 211 --dt 0.05 --shot 100:help.png --shot 210:nohelp.png"), 0)
        << log();
    Shot help(folder / "help.png"), noHelp(folder / "nohelp.png");
    ASSERT_EQ(help.width, 1280);
    ASSERT_EQ(help.height, 720);
    ASSERT_EQ(noHelp.width, 1280);
    for (const Shot* s : {&help, &noHelp}) {
        EXPECT_GT(s->spread(), 15) << "a picture of nearly one colour";
        EXPECT_LT(s->mean(), 250) << "nothing drawn over the white clear colour";
    }
    double helpChange = std::fabs(help.mean(helpLeft, helpTop, helpRight, helpBottom) -
                                  noHelp.mean(helpLeft, helpTop, helpRight, helpBottom));
    double skyChange = std::fabs(help.mean(0, 0, 1280, 200) - noHelp.mean(0, 0, 1280, 200));
    EXPECT_GT(helpChange, 10);
    EXPECT_LT(skyChange, helpChange / 3);
}

TEST_F(ReplayShots, ADoorPassageFadesTheFrameToBlack) {
    // Space held from the start carries the swimmer into the door in front of it; the trace of
    // a run without a GPU says when.
    writeText((folder / "door.txt").string(), "0 Space down\n");
    ASSERT_EQ(replay(REPLAY_HEADLESS, "--frames 200 --script door.txt --trace door.jsonl"), 0) << log();
    auto lines = readTrace((folder / "door.jsonl").string());
    unsigned entered = 0;
    while (entered < lines.size() && !lines[entered]["transitioning"].GetBool())
        ++entered;
    ASSERT_LT(entered, lines.size()) << "the swimmer never reached the door";
    ASSERT_GT(entered, 2u);

    std::string before = std::to_string(entered - 2), during = std::to_string(entered + 30);
    ASSERT_EQ(replay(REPLAY_GL, "--frames " + std::to_string(entered + 31) + " --script door.txt --shot " +
                                    before + ":before.png --shot " + during + ":during.png --trace gl.jsonl"),
              0)
        << log();
    auto gl = readTrace((folder / "gl.jsonl").string());
    ASSERT_EQ(gl.size(), entered + 31);
    EXPECT_TRUE(gl[entered + 30]["transitioning"].GetBool());

    Shot open(folder / "before.png"), fading(folder / "during.png");
    ASSERT_EQ(open.width, 1280);
    ASSERT_EQ(fading.width, 1280);
    // 0.48 s of the 0.7 s fade: about 70 % black over the whole frame.
    EXPECT_LT(fading.mean(), open.mean() * 0.5) << open.mean() << " then " << fading.mean();
}

TEST_F(ReplayShots, APausedFrameShowsThePictureLastDrawn) {
    writeText((folder / "pause.txt").string(), "0 Space down\n20 Escape down\n");
    ASSERT_EQ(replay(REPLAY_GL, "--frames 30 --script pause.txt --shot 19:drawn.png --shot 25:paused.png"), 0)
        << log();
    EXPECT_EQ(readText((folder / "drawn.png").string()), readText((folder / "paused.png").string()));
    EXPECT_FALSE(readText((folder / "drawn.png").string()).empty());
}

// kelmargl's start-up failures, shown on standard error when no message box can be shown. (A
// kelmargl far from any data/ still finds the source tree's, so the message of a missing data
// folder is checked in DataFolderTest.)
TEST_F(ReplayShots, KelmarglFailsAtStartWithAMessageAndStatus1) {
    const std::string run = "env -u DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ";
    fs::path broken =
        makeGameFolder("kelmargl-broken", fs::path(KELMAR_SOURCE_DIR) / "tests/play/fixtures/Kelmar");
    writeText((broken / "data/Kelmar/level.json").string(), "{\"level\": {");
    int status =
        std::system(("cd '" + broken.string() + "' && " + run + "'" KELMARGL "' > out.log 2>&1").c_str());
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::string output = readText((broken / "out.log").string());
    EXPECT_NE(
        output.find(
            "An error occurred: Could not initialize the application\ndata/Kelmar/level.json: (file): "),
        std::string::npos)
        << output;
    fs::remove_all(broken);
}

// Below OpenGL 2.1 the game cannot draw: kelmargl names the version it found and ends with
// code 1, on an X display (GLX) as without one (EGL).
TEST_F(ReplayShots, KelmarglRefusesAnOpenGlBelowTwoPointOneAndNamesIt) {
    for (const char* display : {"", "env -u DISPLAY SDL_VIDEODRIVER=offscreen "}) {
        const std::string run =
            std::string(display) +
            "env SDL_AUDIODRIVER=dummy KELMAR_NO_MESSAGE_BOX=1 MESA_GL_VERSION_OVERRIDE=1.4 timeout 30 ";
        const int status = std::system(
            ("cd '" + folder.string() + "' && " + run + "'" KELMARGL "' > old-gl.log 2>&1").c_str());
        const std::string output = readText((folder / "old-gl.log").string());
        EXPECT_EQ(WEXITSTATUS(status), 1) << display << output;
        EXPECT_NE(output.find(
                      "An error occurred: OpenGL 2.1 or newer is needed; this computer offers OpenGL 1.4 ("),
                  std::string::npos)
            << display << output;
    }
}

} // namespace
