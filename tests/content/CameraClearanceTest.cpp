// The trailing camera in the shipped rooms: wherever the diver swims, the eye stays in open water
// (never inside a wall, which would fill half the screen with its face). Checked along the
// scripted playthrough and along a seeded random swim from every way into every room.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <random>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "InputManager.h"
#include "Kelmar.h"
#include "KeyScript.h"

namespace {

constexpr float dt = 0.012f;

// Open water for the eye: inside no solid box that takes part in collision, and within a water
// volume (the room's swimmable boxes), or above one: over the surface the camera looks down at
// the water, which the game draws on purpose.
std::string eyeProblem(const Kelmar::Room& room, const vec3f& eye) {
    std::ostringstream out;
    bool anyVolume = false, inVolume = false;
    auto check = [&](const Kelmar::Collider& c, const char* kind, unsigned i) {
        const AABB& b = c.aabb;
        if (c.inside) {
            anyVolume = true;
            inVolume = inVolume || (eye.x >= b.min.x && eye.x <= b.max.x && eye.y >= b.min.y &&
                                    eye.y <= b.max.y && eye.z >= b.min.z);
        } else if (b.containsPointExclusive(eye)) {
            out << "inside " << kind << " collider " << i << " (" << b.min.x << ", " << b.min.y << ", "
                << b.min.z << ")-(" << b.max.x << ", " << b.max.y << ", " << b.max.z << ")";
        }
    };
    for (unsigned i = 0; i < room.staticColliderCount; ++i)
        check(room.staticColliders[i], "static", i);
    for (unsigned i = 0; i < room.toggleableColliderCount; ++i)
        if (room.toggleableActive[i]) check(room.toggleableColliders[i], "toggleable", i);
    if (out.tellp() == 0 && anyVolume && !inVolume) out << "outside every water volume";
    return out.str();
}

class CameraClearance : public testing::Test {
protected:
    std::set<InputKey> held;
    std::unique_ptr<Kelmar> game;
    std::vector<std::string> problems;

    void SetUp() override {
        inputManager.keyDown = [this](InputKey k) { return held.count(k) > 0; };
        game = std::make_unique<Kelmar>();
        game->onResize(1280, 720);
        ASSERT_TRUE(game->init());
    }
    void TearDown() override {
        game.reset();
        inputManager.keyDown = nullptr;
    }

    std::string roomName() const {
        for (const auto& [name, slot] : game->roomsByName)
            if (slot == game->currentRoom) return name;
        return "?";
    }

    // One frame, then the eye is checked unless a scripted camera path places it.
    void frame(const std::string& label) {
        game->prepare(dt);
        game->render();
        if (game->currentCameraPath != nullptr || problems.size() >= 10) return;
        const vec3f& eye = game->cameraEye;
        std::string problem = eyeProblem(*game->currentRoom, eye);
        if (!problem.empty()) {
            std::ostringstream line;
            line << label << ", " << roomName() << ": eye (" << eye.x << ", " << eye.y << ", " << eye.z
                 << ") " << problem << "; diver at (" << game->swimmer.position.x << ", "
                 << game->swimmer.position.y << ", " << game->swimmer.position.z << ")";
            problems.push_back(line.str());
        }
    }

    // Frame f of tests/content/playthrough.keys: its key changes, then the frame unless paused.
    std::unique_ptr<KeyScript> script;
    bool paused = false;
    void playthroughFrame(unsigned f) {
        if (f == 0) script = std::make_unique<KeyScript>("tests/content/playthrough.keys");
        script->apply(f, held, paused);
        if (!paused) frame("playthrough frame " + std::to_string(f));
    }

    std::string report() const {
        std::string all;
        for (const std::string& p : problems)
            all += p + "\n";
        return all;
    }
};

TEST_F(CameraClearance, StaysInOpenWaterAlongThePlaythrough) {
    for (unsigned f = 0; f < 4100; ++f)
        playthroughFrame(f);
    EXPECT_EQ(game->roomsByName.at("room6.json"), game->currentRoom)
        << "the playthrough no longer ends in the vault";
    EXPECT_TRUE(problems.empty()) << report();
}

// The ways a player swims, varied: the playthrough's path through every room, cut into waypoints,
// is swum again with every door open and every gate raised, each waypoint moved at random by up
// to 3 units, with strokes of random length and the nose dipping to follow the depth.
TEST_F(CameraClearance, StaysInOpenWaterOnRandomSwimsAlongTheWayThroughEveryRoom) {
    std::vector<std::pair<Kelmar::Room*, std::vector<vec3f>>> ways;
    for (unsigned f = 0; f < 4100; ++f) {
        playthroughFrame(f);
        if (paused || game->currentCameraPath != nullptr || game->currentRoom->transitioning || f % 40 != 0)
            continue;
        if (ways.empty() || ways.back().first != game->currentRoom) ways.push_back({game->currentRoom, {}});
        ways.back().second.push_back(game->swimmer.position);
    }
    ASSERT_EQ(ways.size(), 6u);
    problems.clear();
    held.clear();
    game->currentCameraPath = nullptr;
    for (auto& [name, slot] : game->roomsByName) {
        for (unsigned i = 0; i < slot->doorCount; ++i)
            slot->doors[i].open = true;
        for (unsigned i = 0; i < slot->toggleableColliderCount; ++i)
            slot->toggleableActive[i] = false;
    }

    std::mt19937 random(20261213);
    auto jitter = [&random] { return static_cast<float>(random() % 601) / 100.0f - 3.0f; };
    for (int swim = 0; swim < 3; ++swim) {
        for (const auto& [room, waypoints] : ways) {
            game->currentRoom = room;
            room->transitioning = false;
            game->swimmer.position = game->swimmer.previousPosition = waypoints.front();
            game->swimmer.speed = game->swimmer.charge = 0;
            game->trail.clear();
            const std::string label = "swim " + std::to_string(swim);
            int strokeFrames = 0;
            for (size_t w = 1; w < waypoints.size() && game->currentRoom == room; ++w) {
                const vec3f target = waypoints[w] + vec3f(jitter(), jitter(), jitter() / 3);
                for (int f = 0; f < 400 && game->currentRoom == room; ++f) {
                    const vec3f to = target - game->swimmer.position;
                    if (to.x * to.x + to.y * to.y < 2.5f * 2.5f) break;
                    // Yaw 0 faces -y and the Left arrow raises the yaw.
                    float turn = std::atan2(to.x, -to.y) * 57.29578f - game->swimmer.yaw;
                    while (turn > 180)
                        turn -= 360;
                    while (turn < -180)
                        turn += 360;
                    const float pitch =
                        game->swimmer.pitch > 180 ? game->swimmer.pitch - 360 : game->swimmer.pitch;
                    // A positive pitch dips the nose; the depth is followed within 15 degrees.
                    const float wantedPitch = to.z < -1 ? 15.0f : (to.z > 1 ? -15.0f : 0.0f);
                    held.clear();
                    if (turn > 8) held.insert(InputKey::Left);
                    if (turn < -8) held.insert(InputKey::Right);
                    if (pitch < wantedPitch - 3) held.insert(InputKey::Up);
                    if (pitch > wantedPitch + 3) held.insert(InputKey::Down);
                    if (strokeFrames <= 0) strokeFrames = 20 + static_cast<int>(random() % 90);
                    --strokeFrames;
                    if (strokeFrames > 10) held.insert(InputKey::Space);
                    frame(label);
                }
            }
        }
    }
    EXPECT_TRUE(problems.empty()) << report();
}

} // namespace
