// The depth prepass must not change a pixel: moments of the adventure (every room, door fades,
// camera flights) drawn with and without it, compared byte for byte.
#include "GameWindow.h"

#include <fstream>
#include <sstream>

namespace {

// The key changes of the playthrough script: FRAME KEY down|up, '#' comments.
std::map<int, std::vector<std::pair<InputKey, bool>>> readScript(const std::string& path) {
    std::map<int, std::vector<std::pair<InputKey, bool>>> changes;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        int frame = 0;
        std::string name, state;
        InputKey key{};
        if (line.empty() || line[0] == '#' || !(words >> frame >> name >> state)) continue;
        if (inputKeyFromScriptName(name, key)) changes[frame].push_back({key, state == "down"});
    }
    return changes;
}

TEST_F(GameWindow, TheAdventureLooksTheSameWithTheDepthLaidDownFirst) {
    const auto script = readScript(std::string(KELMAR_SOURCE_DIR) + "/tests/content/playthrough.keys");
    ASSERT_FALSE(script.empty());
    // The pictures of the rooms in the README, and more chosen as the game gets there.
    std::set<int> moments = {300, 1050, 1650, 2300, 2845, 3800};
    std::set<long> roomsSeen;
    int fades = 0, flights = 0, depthOnlyDraws = 0;
    const Kelmar::CameraPath* lastPath = nullptr;
    int pathStart = 0;
    bool wasTransitioning = false;

    for (int frame = 0; frame < 3810; ++frame) {
        if (auto at = script.find(frame); at != script.end())
            for (auto [key, down] : at->second)
                down ? (void)held.insert(key) : (void)held.erase(key);
        game->prepare(0.012f);
        game->placeCamera();
        Kelmar::Room& R = *game->currentRoom;
        // Half way through each door's fade out, and 40 frames into each camera flight.
        if (R.transitioning && !wasTransitioning) moments.insert(frame + 25);
        wasTransitioning = R.transitioning;
        if (game->currentCameraPath != nullptr && game->currentCameraPath != lastPath) pathStart = frame;
        lastPath = game->currentCameraPath;
        if (lastPath != nullptr && frame == pathStart + 40) moments.insert(frame);
        if (moments.count(frame) == 0) continue;

        SCOPED_TRACE(testing::Message() << "frame " << frame);
        roomsSeen.insert(game->currentRoom - game->rooms);
        fades += R.transitioning ? 1 : 0;
        flights += lastPath != nullptr ? 1 : 0;
        drawOnce(false);
        drawOnce(false);
        const std::vector<unsigned char> today = pixels();
        for (const DrawState& d : drawRecorded(true))
            depthOnlyDraws += d.colourWrites ? 0 : 1;
        const std::vector<unsigned char> withPrepass = pixels();
        ASSERT_EQ(today.size(), withPrepass.size());
        size_t differing = 0, first = 0;
        for (size_t i = 0; i < today.size(); i += 4) {
            bool same = today[i] == withPrepass[i] && today[i + 1] == withPrepass[i + 1] &&
                        today[i + 2] == withPrepass[i + 2];
            if (!same && differing++ == 0) first = i / 4;
        }
        EXPECT_EQ(differing, 0u) << "pixels differ, the first at x " << first % 1280 << ", y "
                                 << first / 1280;
        // Not a blank frame: the room is there.
        std::set<unsigned> colours;
        for (size_t i = 0; i < today.size() && colours.size() < 100; i += 4 * 97)
            colours.insert(today[i] | today[i + 1] << 8 | today[i + 2] << 16);
        EXPECT_GE(colours.size(), 100u);
    }
    EXPECT_EQ(roomsSeen.size(), 6u);
    EXPECT_GE(fades, 1);
    EXPECT_GE(flights, 2);
    EXPECT_GT(depthOnlyDraws, 0) << "the prepass was never drawn";
}

} // namespace
