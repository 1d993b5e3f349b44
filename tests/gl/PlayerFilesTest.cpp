// The files the player's comforts write: settings, screenshots, and where they go.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "Image.h"
#include "Screenshot.h"
#include "Settings.h"
#include "UserFolders.h"

namespace {

namespace fs = std::filesystem;

// A scratch folder and the XDG variables pointing into it, restored afterwards.
class PlayerFiles : public testing::Test {
protected:
    // Scratch folder named after the process id, so test processes running at the same time each
    // get their own folder.
    fs::path root;
    void SetUp() override {
        root = fs::temp_directory_path() / ("kelmar-player-" + std::to_string(::getpid()));
        // Clears whatever an earlier process with the same id left behind, so every test starts
        // from an empty folder.
        fs::remove_all(root);
        fs::create_directories(root);
        // Only the variables that exist at the start are saved, so TearDown can tell "was unset"
        // from "was set".
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "HOME"})
            if (const char* v = std::getenv(name)) saved.emplace_back(name, v);
    }
    void TearDown() override {
        // All three are unset first and only the saved ones are set again, so a variable that a
        // test set but that did not exist before ends up absent.
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "HOME"})
            ::unsetenv(name);
        for (const auto& [name, value] : saved)
            ::setenv(name.c_str(), value.c_str(), 1);
        // Gives the owner full rights on the scratch folder again before removing it, since tests
        // may change permissions under it.
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(root);
    }
    // The temporary stream truncates the file and is flushed and closed at the end of the
    // statement, so the text is on disk when the next line runs.
    static void write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }
    std::vector<std::pair<std::string, std::string>> saved;
};

// Each case sets all three variables, so no case inherits a value from the one before it.
TEST_F(PlayerFiles, UserFoldersFollowTheXdgRules) {
    struct Case {
        const char* xdgConfig;
        const char* xdgData;
        const char* home;
        // Expected folders; an empty string means no folder can be found, as in the last case with
        // nothing set.
        std::string config, data;
    };
    const Case cases[] = {
        {"/x/config", "/x/data", "/home/p", "/x/config/kelmar", "/x/data/kelmar"},
        {nullptr, nullptr, "/home/p", "/home/p/.config/kelmar", "/home/p/.local/share/kelmar"},
        {"", "relative/data", "/home/p", "/home/p/.config/kelmar", "/home/p/.local/share/kelmar"},
        {nullptr, nullptr, nullptr, "", ""},
    };
    for (const Case& c : cases) {
        auto set = [](const char* name, const char* value) {
            if (value)
                ::setenv(name, value, 1);
            else
                ::unsetenv(name);
        };
        set("XDG_CONFIG_HOME", c.xdgConfig);
        set("XDG_DATA_HOME", c.xdgData);
        set("HOME", c.home);
        EXPECT_EQ(userConfigFolder().string(), c.config);
        EXPECT_EQ(userDataFolder().string(), c.data);
    }
}

TEST_F(PlayerFiles, SettingsRoundTripAndABrokenFileIsReportedInOneLine) {
    const fs::path file = root / "config/kelmar/settings.json";
    // Primed with "x" so the check below proves loadSettings clears the message for a missing file
    // and does not just leave it alone.
    std::string problem = "x";
    EXPECT_FALSE(loadSettings(file, problem).muted);
    EXPECT_EQ(problem, "") << "a missing file is the first run, not a problem";

    std::string error;
    // Only root exists at this point, so the save must create config/kelmar itself.
    ASSERT_TRUE(saveSettings(file, Settings{true}, error)) << error;
    EXPECT_TRUE(loadSettings(file, problem).muted);
    EXPECT_EQ(problem, "");
    // Counts regular files beside settings.json: a save that writes through a temporary file must
    // leave exactly one.
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 1u) << "no temporary file is left behind";

    // Each text is paired with the message expected after "path: ". Truncated JSON, an empty file
    // and an array all count as "not a JSON object"; only a wrong type for muted gets its own
    // message.
    const std::pair<const char*, const char*> broken[] = {
        {"{\"muted\": tru", "not a JSON object"},
        {"[true]", "not a JSON object"},
        {"{\"muted\": 1}", "\"muted\" is not true or false"},
        {"", "not a JSON object"},
    };
    for (const auto& [text, message] : broken) {
        write(file, text);
        EXPECT_FALSE(loadSettings(file, problem).muted) << text;
        // The problem names the file, then a colon and the message, and must fit on one line for
        // the player's log.
        EXPECT_NE(problem.find(file.string() + ": " + message), std::string::npos) << problem;
        EXPECT_EQ(problem.find('\n'), std::string::npos) << "one line";
    }
    // Unknown members are skipped, and muted false is still read.
    write(file, "{\"muted\": false, \"volume\": 3}");
    EXPECT_FALSE(loadSettings(file, problem).muted);
    EXPECT_EQ(problem, "") << "members of later versions are ignored";

    fs::create_directories(root / "locked");
    // Read and enter only, with no write right, so creating settings.json inside the folder must
    // fail.
    fs::permissions(root / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    // Root ignores permission bits, so the write failure can only be expected for another user.
    if (::geteuid() != 0) {
        EXPECT_FALSE(saveSettings(root / "locked/settings.json", Settings{true}, error));
        EXPECT_NE(error.find("locked/settings.json: cannot write the settings"), std::string::npos) << error;
    }
}

TEST_F(PlayerFiles, AScreenshotIsAPngThatReadsBackAndNeverOverwritesAnEarlierOne) {
    FramePixels pixels;
    pixels.width = 3;
    pixels.height = 2;
    // Top row red, green, blue; bottom row white, black, grey.
    pixels.rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 128, 128, 128};
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    std::string error;
    // The game folder is only the fallback. With XDG_DATA_HOME set the data folder wins, and it
    // exists afterwards because writePNG below succeeds in it.
    const fs::path folder = screenshotFolder(root / "game", error);
    ASSERT_EQ(folder, root / "data/kelmar/screenshots") << error;

    // Numbering goes by the files already present: after 0001 is written the next free name is
    // 0002.
    const fs::path first = nextScreenshotPath(folder);
    EXPECT_EQ(first.filename(), "kelmar-0001.png");
    ASSERT_TRUE(writePNG(first, pixels, error)) << error;
    const fs::path second = nextScreenshotPath(folder);
    EXPECT_EQ(second.filename(), "kelmar-0002.png");

    unsigned short w = 0, h = 0;
    // loadPNG returns four bytes per pixel (RGBA), allocated with new[], and released through
    // unique_ptr<unsigned char[]>.
    std::unique_ptr<unsigned char[]> rgba(Image::loadPNG(first.c_str(), &w, &h));
    ASSERT_TRUE(rgba) << Image::lastError.line();
    ASSERT_EQ(w, 3);
    ASSERT_EQ(h, 2);
    // The reader delivers rows bottom to top.
    const unsigned char expected[] = {255, 255, 255, 0, 0, 0, 128, 128, 128, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    // Source pixels are 3 bytes and loaded ones 4, hence the two strides. For example i = 3
    // compares rgba[12..14] with expected[9..11], red. Alpha is not checked.
    for (int i = 0; i < 6; ++i)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(rgba[i * 4 + c], expected[i * 3 + c]) << "pixel " << i;

    // Unlike saveSettings, writePNG does not create missing parent folders.
    EXPECT_FALSE(writePNG(root / "no/such/folder/x.png", pixels, error));
    EXPECT_NE(error.find("x.png: cannot write the screenshot"), std::string::npos) << error;
    // Drops the last byte: 17 bytes for 3 × 2 × 3 = 18, so the write is refused before any file is
    // created.
    pixels.rgb.pop_back();
    EXPECT_FALSE(writePNG(root / "short.png", pixels, error)) << "pixels do not match the size";
    EXPECT_FALSE(fs::exists(root / "short.png"));
}

TEST_F(PlayerFiles, ScreenshotsGoBesideTheGameWhenTheDataFolderCannotBeUsed) {
    fs::create_directories(root / "data");
    // A regular file where the kelmar folder should be blocks the data location, so the folder
    // beside the game is used and created.
    write(root / "data/kelmar", "a file where the folder should be");
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    std::string error;
    EXPECT_EQ(screenshotFolder(root / "game", error), root / "game/screenshots") << error;
    EXPECT_TRUE(fs::is_directory(root / "game/screenshots"));

    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("HOME");
    // The game path is itself a file and neither XDG_DATA_HOME nor HOME is set, so no folder can
    // be made; the result is an empty path with an error.
    write(root / "notafolder", "x");
    EXPECT_EQ(screenshotFolder(root / "notafolder", error), fs::path());
    EXPECT_NE(error.find("cannot make a screenshots folder"), std::string::npos) << error;
}

TEST_F(PlayerFiles, TheHeadlessBackendHasNoPictureToSave) {
    std::string error;
    // Without a picture to read back, saveScreenshot fails and creates no file.
    EXPECT_FALSE(saveScreenshot(root / "x.png", error));
    EXPECT_NE(error.find("cannot read its picture back"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(root / "x.png"));
}

} // namespace
