// Where the programs look for data/ when started from a folder without it, in order, and the
// message listing every place when none holds it.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "DataFolder.h"

namespace {

namespace fs = std::filesystem;

// canonical matters because the current folder read back after the call is compared with paths
// built from root, and the temporary folder may be reached through a symbolic link.
TEST(DataFolder, EntersTheFirstPlaceHoldingDataOrListsEveryPlaceLooked) {
    const fs::path root = fs::canonical(fs::temp_directory_path()) /
                          ("kelmar-datafolder-" + std::to_string(std::random_device{}()));
    const fs::path start = root / "start";
    const fs::path program = root / "a/b/c/d/e/bin"; // the walk up stops at a/b
    const fs::path source = root / "src";
    const fs::path previous = fs::current_path();

    // Each case lists the folders given a data/ subfolder and the folder expected to be entered.
    // share/kelmar and a/b/c each win over source. The folder a lies above the walk, so in that
    // case source wins.
    struct Case {
        std::vector<fs::path> withData;
        fs::path entered; // empty: nothing found
    } cases[] = {
        {{}, {}},
        {{source}, source},
        {{root / "a/b/c/d/e/share/kelmar", source}, root / "a/b/c/d/e/share/kelmar"},
        {{root / "a/b/c", source}, root / "a/b/c"},
        {{root / "a", source}, source}, // above the walk
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entered.string());
        // The tree is rebuilt for each case, so no data/ folder from an earlier case remains.
        fs::remove_all(root);
        for (const fs::path& p : {start, program, source})
            fs::create_directories(p);
        for (const fs::path& p : c.withData)
            fs::create_directories(p / "data");
        fs::current_path(start);

        const std::string message = enterDataFolder(program, source);
        const fs::path now = fs::current_path();
        // The current folder is restored before any check, so the process is not left inside the
        // tree that the next case deletes.
        fs::current_path(previous);
        if (!c.entered.empty()) {
            EXPECT_EQ(message, "");
            EXPECT_EQ(now, c.entered);
        } else {
            EXPECT_EQ(now, start);
            // The places are listed in the order they are looked in: start, the program folder,
            // its parents up to a/b, share/kelmar in lexically normal form, then source.
            const std::string expected =
                "Cannot find the game's data folder \"data/\"; looked in " + start.string() + ", " +
                program.string() + ", " + (root / "a/b/c/d/e").string() + ", " + (root / "a/b/c/d").string() +
                ", " + (root / "a/b/c").string() + ", " + (root / "a/b").string() + ", " +
                (root / "a/b/c/d/e/share/kelmar").lexically_normal().string() + ", " + source.string();
            EXPECT_EQ(message, expected);
        }
    }
    fs::remove_all(root);
}

} // namespace
