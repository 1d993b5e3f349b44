// The edit mode through kelmar-replay, as an author's keys and mouse drive it: the picture with
// OpenGL under Xvfb, and an edit saved to the room file.
#include <gtest/gtest.h>

#include <filesystem>

#include "GameFolder.h"
#include "Image.h"
#include "Outlines.h"
#include "Replay.h"

namespace {

namespace fs = std::filesystem;

// How many pixels of the picture have a colour within 12/255 of the outline style's.
int pixelsOf(const fs::path& path, OutlineKind kind) {
    unsigned short width = 0, height = 0;
    unsigned char* p = Image::loadPNG(path.c_str(), &width, &height);
    if (p == nullptr) return -1;
    const OutlineStyle& s = outlineStyle(kind);
    const int want[3] = {static_cast<int>(s.red * 255 + 0.5f), static_cast<int>(s.green * 255 + 0.5f),
                         static_cast<int>(s.blue * 255 + 0.5f)};
    int count = 0;
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
        bool near = true;
        for (int c = 0; c < 3; ++c)
            near = near && std::abs(p[i * 4 + c] - want[c]) <= 12;
        count += near ? 1 : 0;
    }
    delete[] p;
    return count;
}

class EditReplay : public testing::Test {
protected:
    fs::path folder;
    void SetUp() override {
        folder = makeGameFolder("edit-replay", fs::path(KELMAR_SOURCE_DIR) / "data/Kelmar");
    }
    void TearDown() override { fs::remove_all(folder); }
    int replay(const std::string& program, const std::string& script, const std::string& arguments) {
        writeText((folder / "edit.keys").string(), script);
        return runReplay(program, folder.string(), "--dt 0.016 --script edit.keys " + arguments);
    }
    std::string log() { return readText((folder / "replay.log").string()); }
};

TEST_F(EditReplay, EDrawsTheRoomsBoxesAndTheLegendOverTheRoom) {
    ASSERT_EQ(replay(REPLAY_GL, "20 E down\n21 E up\n", "--frames 41 --shot 15:play.png --shot 40:edit.png"),
              0)
        << log();
    // The solid boxes of the first room (its boulders, the arch's posts) in their orange and
    // its bounds in their grey, far more of each than the room itself shows in play (the light
    // on the water's surface comes near the grey).
    for (OutlineKind kind : {OutlineKind::solidBox, OutlineKind::bounds}) {
        const int edit = pixelsOf(folder / "edit.png", kind), play = pixelsOf(folder / "play.png", kind);
        EXPECT_GT(edit, 1000) << outlineStyle(kind).legend;
        EXPECT_GT(edit, 10 * play) << outlineStyle(kind).legend;
    }
}

TEST_F(EditReplay, TheScriptsMouseAndKeysEditAndSaveTheRoom) {
    const fs::path room = folder / "data/Kelmar/room1.json";
    const std::string original = readText(room.string());
    // In edit mode a click in the middle of the view picks what lies there, Right moves it by
    // one unit, Ctrl+S writes the room; the same without the move writes the room as it was.
    const std::string click = "20 E down\n21 E up\n30 mouse 640 361\n31 mouse:left down\n32 mouse:left up\n";
    const std::string save = "50 LeftCtrl down\n51 S down\n52 S up\n53 LeftCtrl up\n";
    ASSERT_EQ(replay(REPLAY_HEADLESS, click + save, "--frames 60"), 0) << log();
    const std::string unmoved = readText(room.string());
    writeText(room.string(), original);
    ASSERT_EQ(replay(REPLAY_HEADLESS, click + "40 Right down\n41 Right up\n" + save, "--frames 60"), 0)
        << log();
    const std::string moved = readText(room.string());
    EXPECT_NE(unmoved, original) << "nothing saved";
    EXPECT_NE(moved, unmoved) << "the click or the move did not reach the editor";
    // What was saved loads back with no problem.
    const std::string check = "cd '" + folder.string() + "' && '" + KELMAR_CHECK + "' > check.log 2>&1";
    EXPECT_EQ(std::system(check.c_str()), 0) << readText((folder / "check.log").string());
}

} // namespace
