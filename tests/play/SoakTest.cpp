// A seeded random key mash on the shipped level, as a player who hammers every key would play:
// strokes, turns, pitches, levers, help, reloads and pauses at random. After every frame that is
// not part of a door passage, the swimmer must be a finite point inside the room's bounds, out
// of every solid box and inside a swimmable volume; the same script played by the headless
// replay must give a trace without a non-finite number.
//
// KELMAR_SOAK_FRAMES and KELMAR_SOAK_SEEDS (a count) make the run longer; a failing seed's key
// script is written next to the test's scratch folder so it can be played by kelmar-replay.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Diagnostics.h"
#include "GameFolder.h"
#include "InputManager.h"
#include "Kelmar.h"
#include "Replay.h"

namespace {

namespace fs = std::filesystem;

constexpr float dt = 0.016f;   // the replay's step
constexpr float radius = 0.8f; // the swimmer's collision radius
constexpr float tolerance = 1e-3f;

// One line of a replay script: "FRAME KEY down|up".
struct KeyEvent {
    unsigned frame;
    std::string key;
    bool down;
};

// Each key flips with its own chance per frame; reloads, help and pauses are rare, a pause is
// short. The same seed gives the same script.
std::vector<KeyEvent> keyMash(uint32_t seed, unsigned frames) {
    struct Key {
        const char* name;
        double pressChance;   // per frame while up
        double releaseChance; // per frame while down
    };
    const Key keys[] = {
        {"Space", 1 / 25.0, 1 / 40.0}, {"Left", 1 / 60.0, 1 / 20.0}, {"Right", 1 / 60.0, 1 / 20.0},
        {"Up", 1 / 50.0, 1 / 25.0},    {"Down", 1 / 50.0, 1 / 25.0}, {"LeftCtrl", 1 / 40.0, 1 / 5.0},
        {"F1", 1 / 400.0, 1 / 5.0},    {"F4", 1 / 700.0, 1 / 3.0},   {"Escape", 1 / 2000.0, 1 / 2.0}};
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> chance(0, 1);
    std::vector<bool> down(std::size(keys), false);
    std::vector<KeyEvent> events;
    bool paused = false;
    for (unsigned f = 0; f < frames; ++f) {
        for (size_t k = 0; k < std::size(keys); ++k) {
            const bool escape = std::string(keys[k].name) == "Escape";
            // A pause lasts a few frames: the second Escape press comes soon.
            const double press = escape && paused ? 1 / 30.0 : keys[k].pressChance;
            if (chance(random) >= (down[k] ? keys[k].releaseChance : press)) continue;
            down[k] = !down[k];
            if (escape && down[k]) paused = !paused;
            events.push_back({f, keys[k].name, down[k]});
        }
    }
    return events;
}

std::string scriptText(const std::vector<KeyEvent>& events) {
    std::string text;
    for (const KeyEvent& e : events)
        text += std::to_string(e.frame) + " " + e.key + (e.down ? " down\n" : " up\n");
    return text;
}

// A frame whose end breaks the rules, with what is wrong.
struct Finding {
    unsigned frame;
    std::string room;
    std::string what;
    vec3f position;
};

std::string describe(const Finding& f) {
    std::ostringstream out;
    out << "frame " << f.frame << " in " << f.room << " at (" << f.position.x << ", " << f.position.y << ", "
        << f.position.z << "): " << f.what;
    return out.str();
}

bool finite(const vec3f& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Everything the trace shows, and the state the next frame starts from, is finite.
std::string nonFinite(const Kelmar& game) {
    const Kelmar::Swimmer& s = game.swimmer;
    std::string bad;
    auto check = [&bad](bool ok, const char* name) {
        if (!ok) bad += std::string(bad.empty() ? "" : ", ") + name;
    };
    check(std::isfinite(game.clock), "clock");
    check(finite(s.position), "position");
    check(finite(s.velocity), "velocity");
    check(finite(s.strokeDirection), "strokeDirection");
    check(std::isfinite(s.yaw) && std::isfinite(s.pitch), "yaw/pitch");
    check(std::isfinite(s.charge) && std::isfinite(s.speed), "charge/speed");
    check(std::isfinite(game.steering.x) && std::isfinite(game.steering.y), "steering");
    check(std::isfinite(game.currentRoom->transitionTime), "transitionTime");
    check(finite(game.cameraEye), "cameraEye");
    return bad;
}

// How deep the ball of the swimmer reaches into the box (0 when it does not).
float penetration(const AABB& box, const vec3f& p) {
    const float depths[6] = {p.x - (box.min.x - radius), (box.max.x + radius) - p.x,
                             p.y - (box.min.y - radius), (box.max.y + radius) - p.y,
                             p.z - (box.min.z - radius), (box.max.z + radius) - p.z};
    float depth = depths[0];
    for (float d : depths)
        depth = std::min(depth, d);
    return std::max(depth, 0.0f);
}

// What is wrong with where the swimmer ended this frame, or "" when nothing is.
std::string placementProblem(const Kelmar::Room& room, const vec3f& p) {
    std::ostringstream out;
    if (p.x < room.left - tolerance || p.x > room.right + tolerance || p.y < room.bottom - tolerance ||
        p.y > room.top + tolerance || p.z > tolerance)
        out << "outside the room's bounds (" << room.left << ".." << room.right << ", " << room.bottom << ".."
            << room.top << ", z <= 0); ";
    std::vector<const Kelmar::Collider*> active;
    for (uint32_t i = 0; i < room.staticColliderCount; ++i)
        active.push_back(&room.staticColliders[i]);
    for (uint32_t i = 0; i < room.toggleableColliderCount; ++i)
        if (room.toggleableActive[i]) active.push_back(&room.toggleableColliders[i]);
    bool hasVolume = false, inVolume = false;
    for (size_t i = 0; i < active.size(); ++i) {
        const Kelmar::Collider& c = *active[i];
        if (c.inside) {
            hasVolume = true;
            const vec3f r(radius - tolerance, radius - tolerance, radius - tolerance);
            inVolume = inVolume || AABB(c.aabb.min + r, c.aabb.max - r).containsPoint(p);
            continue;
        }
        const float depth = penetration(c.aabb, p);
        if (depth > tolerance)
            out << "inside solid box " << i << " (" << c.aabb.min.x << ", " << c.aabb.min.y << ", "
                << c.aabb.min.z << ")-(" << c.aabb.max.x << ", " << c.aabb.max.y << ", " << c.aabb.max.z
                << ") by " << depth << (c.aabb.containsPointExclusive(p) ? ", centre in the box itself" : "")
                << "; ";
    }
    if (hasVolume && !inVolume) out << "outside every swimmable volume; ";
    return out.str();
}

std::string roomName(const Kelmar& game) {
    for (const auto& [name, slot] : game.roomsByName)
        if (slot == game.currentRoom) return name;
    return "(no room)";
}

class Soak : public testing::Test {
protected:
    static fs::path folder;
    fs::path previous;

    static void SetUpTestSuite() {
        folder = makeGameFolder("soak", fs::path(KELMAR_SOURCE_DIR) / "data/Kelmar");
    }
    static void TearDownTestSuite() { fs::remove_all(folder); }
    void SetUp() override {
        previous = fs::current_path();
        fs::current_path(folder);
        // Each reload would print its rooms' load times.
        setDiagnosticsEnabled(false);
    }
    void TearDown() override {
        inputManager.keyDown = nullptr;
        setDiagnosticsEnabled(true);
        fs::current_path(previous);
    }

    // Plays the script as kelmar-replay does (Escape pauses: no update, no draw) and returns
    // every frame that breaks the rules.
    // startRoom 0 starts where the game starts; room k > 0 (in level order) starts the swimmer where
    // a door into that room puts it, so every room's boxes are mashed against (F4 still leads back
    // to the first room).
    static std::vector<Finding> play(const std::vector<KeyEvent>& events, unsigned frames,
                                     unsigned startRoom = 0) {
        std::set<std::string> held;
        inputManager.keyDown = [&held](InputKey k) {
            return held.count(inputKeyNames[static_cast<int>(k)].scriptName) > 0;
        };
        auto game = std::make_unique<Kelmar>();
        game->levelReport.out = nullptr;
        game->onResize(1280, 720);
        std::vector<Finding> findings;
        if (!game->init()) return {{0, "", "the level did not load", vec3f()}};
        if (startRoom > 0) {
            Kelmar::Room* room = &game->rooms[startRoom];
            for (Kelmar::Room& from : game->rooms)
                for (uint32_t d = 0; d < from.doorCount; ++d)
                    if (from.doors[d].room == room) {
                        game->currentRoom = room;
                        game->swimmer.position = from.doors[d].playerPosition;
                    }
            if (game->currentRoom != room) return {{0, "", "no door leads into the start room", vec3f()}};
            game->updateTopBorderMesh();
        }
        bool paused = false;
        size_t next = 0;
        for (unsigned f = 0; f < frames; ++f) {
            for (; next < events.size() && events[next].frame == f; ++next) {
                const KeyEvent& e = events[next];
                if (e.key == "Escape") {
                    if (e.down) paused = !paused;
                } else if (e.down) {
                    held.insert(e.key);
                } else {
                    held.erase(e.key);
                }
            }
            if (paused) continue;
            game->prepare(dt);
            game->render();
            if (std::string bad = nonFinite(*game); !bad.empty())
                findings.push_back({f, roomName(*game), "not finite: " + bad, game->swimmer.position});
            const Kelmar::Room& room = *game->currentRoom;
            if (room.transitioning) continue;
            if (std::string problem = placementProblem(room, game->swimmer.position); !problem.empty())
                findings.push_back({f, roomName(*game), problem, game->swimmer.position});
        }
        inputManager.keyDown = nullptr;
        return findings;
    }
};
fs::path Soak::folder;

unsigned fromEnvironment(const char* name, unsigned fallback) {
    const char* value = std::getenv(name);
    return value ? static_cast<unsigned>(std::strtoul(value, nullptr, 10)) : fallback;
}

TEST_F(Soak, RandomKeyMashKeepsTheSwimmerFiniteInsideTheRoomAndOutOfSolids) {
    const unsigned frames = fromEnvironment("KELMAR_SOAK_FRAMES", 4000);
    const unsigned seeds = fromEnvironment("KELMAR_SOAK_SEEDS", 6);
    for (uint32_t seed = 1; seed <= seeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::vector<KeyEvent> events = keyMash(seed, frames);
        // The shipped level has six rooms; the seeds take turns starting in each.
        const unsigned startRoom = (seed - 1) % 6;
        const std::vector<Finding> findings = play(events, frames, startRoom);
        if (findings.empty()) continue;
        const fs::path script = folder.parent_path() / ("kelmar-soak-seed" + std::to_string(seed) + ".keys");
        writeText(script.string(), scriptText(events));
        std::string list;
        for (size_t i = 0; i < findings.size() && i < 20; ++i)
            list += "\n  " + describe(findings[i]);
        ADD_FAILURE() << findings.size() << " frames break the rules (script kept in " << script
                      << "):" << list;
    }
}

TEST_F(Soak, TheHeadlessReplayOfAKeyMashTracesOnlyFiniteNumbers) {
    const unsigned frames = 3000;
    writeText("mash.keys", scriptText(keyMash(7, frames)));
    ASSERT_EQ(runReplay(REPLAY_HEADLESS, folder.string(),
                        "--frames " + std::to_string(frames) + " --script mash.keys --trace mash.jsonl"),
              0)
        << readText("replay.log");
    const std::vector<rapidjson::Document> trace = readTrace("mash.jsonl");
    ASSERT_EQ(trace.size(), frames);
    bool reloaded = false, paused = false;
    for (const rapidjson::Document& line : trace) {
        ASSERT_TRUE(line.IsObject());
        const unsigned frame = line["frame"].GetUint();
        // The trace writes a number that is not finite as null.
        for (const char* name : {"clock", "yaw", "pitch", "charge", "speed", "transitionTime"})
            ASSERT_TRUE(line[name].IsNumber()) << name << " at frame " << frame;
        for (const rapidjson::Value& c : line["position"].GetArray())
            ASSERT_TRUE(c.IsNumber()) << "position at frame " << frame;
        reloaded = reloaded || (frame > 0 && line["clock"].GetFloat() < dt * 1.5f);
        paused = paused || line["paused"].GetBool();
    }
    // The mash did press F4 and Escape.
    EXPECT_TRUE(reloaded);
    EXPECT_TRUE(paused);
}

} // namespace
