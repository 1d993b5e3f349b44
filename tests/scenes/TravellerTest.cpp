// Camera travel scripts, played from real script files written by the tests.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "Camera.h"
#include "Traveller.h"
#include "World.h"

namespace {

namespace fs = std::filesystem;

using Record = std::pair<int, std::vector<float>>;

// A script as its records; the header's counts follow the records unless set.
struct Script {
    // Records in file order, each a kind followed by that kind's floats.
    std::vector<Record> eye, target, up, eyeKeys, targetKeys, upKeys;
    std::vector<int> counts; // overrides the six counts when not empty
    size_t cut = 0;          // keeps only this many bytes when not 0

    // Writes 32 bits low byte first, whatever the host's byte order.
    static void putInt(std::string& s, int32_t v) {
        unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        s.append(reinterpret_cast<char*>(b), 4);
    }
    // Stores the float's bit pattern unchanged, through memcpy into an int.
    static void putFloat(std::string& s, float f) {
        int32_t v;
        std::memcpy(&v, &f, 4);
        putInt(s, v);
    }
    // Layout: six counts, then six zero ints, making 48 bytes of header. Then come every section's
    // records in the order eye, target, up, eye keys, target keys, up keys, each a 4-byte kind
    // plus 4 bytes per float. The counts are the section sizes unless counts overrides them, which
    // lets a header disagree with its records.
    std::string bytes() const {
        std::string s;
        std::vector<int> c = counts;
        if (c.empty())
            c = {int(eye.size()),     int(target.size()),     int(up.size()),
                 int(eyeKeys.size()), int(targetKeys.size()), int(upKeys.size())};
        for (int v : c)
            putInt(s, v);
        for (int i = 0; i < 6; ++i)
            putInt(s, 0);
        for (const auto* section : {&eye, &target, &up, &eyeKeys, &targetKeys, &upKeys})
            for (const Record& r : *section) {
                putInt(s, r.first);
                for (float f : r.second)
                    putFloat(s, f);
            }
        // resize truncates, or pads with zero bytes when cut is larger than the script.
        if (cut) s.resize(cut);
        return s;
    }
};

// Each test gets a new Traveller and World. The script folder is shared by the suite and named
// after the process id.
class Travel : public testing::Test {
protected:
    static fs::path folder;
    Traveller traveller;
    World world;

    static void SetUpTestSuite() {
        folder = fs::temp_directory_path() / ("kelmar-traveller-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    static void TearDownTestSuite() { fs::remove_all(folder); }

    // Writing to the same name replaces the earlier file, so a test can reuse one path.
    std::string write(const Script& script, const std::string& name = "script") {
        std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary) << script.bytes();
        return path;
    }
    void load(const Script& script) {
        // init returns 1 when the script loads; otherwise the reason is in lastError.
        ASSERT_EQ(traveller.init(write(script).c_str()), 1) << traveller.lastError;
    }
    void frames(int n, float dt) {
        for (int i = 0; i < n; ++i)
            traveller.update(dt);
    }
    CamPoint& eye() { return traveller.eyePath; }
};
// Definition of the suite's static folder.
fs::path Travel::folder;

// A step key whose time lies beyond every test: the pace stays at its value.
Record stepKey(float value, float time = 1000) {
    // A step key holds a time and a pace value.
    return {CamPoint::Step, {time, value}};
}
// Placeholder for point 0. The eye paths in these tests begin on point 1, as the pointIndex checks
// show.
const Record unused{CamPoint::Jump, {0, 0, 0}};

TEST_F(Travel, StraightPointIsReachedAtTheKeysPaceThenPassed) {
    Script s;
    s.eye = {unused, {CamPoint::Straight, {6, 10, 0}}, {CamPoint::Straight, {6, 20, 0}}};
    s.eyeKeys = {stepKey(0), stepKey(2)};
    load(s);
    // The pace is 2 and each update is 0.5 s, so the eye moves 1 unit a frame. y climbs to 10,
    // covering the 4 units to point 1, without passing it.
    const float expectedY[] = {7, 8, 9, 10};
    for (float y : expectedY) {
        traveller.update(0.5f);
        EXPECT_EQ(eye().currentPos, vec3f(6, y, 0));
        EXPECT_EQ(eye().pointIndex, 1);
    }
    // Travelled 5 > 4: snapped onto the point, and the next move starts with the whole step.
    traveller.update(0.5f);
    EXPECT_EQ(eye().pointIndex, 2);
    EXPECT_EQ(eye().startPos, vec3f(6, 10, 0));
    EXPECT_EQ(eye().currentPos, vec3f(6, 11, 0));
}

TEST_F(Travel, PathWithoutTwoSpeedKeysOrWithAJumpPointStaysPut) {
    Script fewKeys;
    fewKeys.eye = {unused, {CamPoint::Straight, {6, 10, 0}}};
    // One speed key is not enough, so the eye stays where it began, at (6, 6, 0).
    fewKeys.eyeKeys = {stepKey(5)};
    load(fewKeys);
    frames(10, 0.5f);
    EXPECT_EQ(eye().currentPos, vec3f(6, 6, 0));

    Script jump;
    jump.eye = {unused, {CamPoint::Jump, {1, 2, 3}}, {CamPoint::Straight, {6, 10, 0}}};
    jump.eyeKeys = {stepKey(0), stepKey(5)};
    load(jump);
    EXPECT_EQ(eye().currentPos, vec3f(1, 2, 3)); // entering the point puts the path on it
    frames(10, 0.5f);
    EXPECT_EQ(eye().currentPos, vec3f(1, 2, 3));
    EXPECT_EQ(eye().pointIndex, 1);
}

TEST_F(Travel, ArcKeepsItsRadiusAndTurnsByTheTravelledShare) {
    Script s;
    // Centre (6, 8, 0) and 90 degrees. From (6, 6, 0) the radius is 2, so the quarter turn is π
    // long. At pace π/2, 1 s covers half of it, 45 degrees, and the chord from the start is 2 × 2
    // sin 22.5°.
    s.eye = {unused, {CamPoint::Arc, {6, 8, 0, 90, 0, 0, 1}}};
    s.eyeKeys = {stepKey(0), stepKey(3.1415925f / 2)};
    load(s);
    EXPECT_FLOAT_EQ(eye().segmentLength, 3.1415925f);
    traveller.update(1); // half the arc: 45 degrees
    vec3f fromCentre = eye().currentPos - vec3f(6, 8, 0);
    EXPECT_NEAR(std::sqrt(fromCentre.sqrLength()), 2, 1e-5);
    vec3f chord = eye().currentPos - vec3f(6, 6, 0);
    EXPECT_NEAR(std::sqrt(chord.sqrLength()), 4 * std::sin(3.1415926 / 8), 1e-5);
    EXPECT_FLOAT_EQ(eye().currentPos.z, 0);
}

TEST_F(Travel, CubicThroughEvenlySpacedPointsIsHalfwayAtHalfTheSegment) {
    Script s;
    s.eye = {{CamPoint::Jump, {6, 6, 0}},
             {CamPoint::Straight, {7, 6, 0}},
             {CamPoint::Cubic, {8, 6, 0}},
             {CamPoint::Straight, {9, 6, 0}}};
    s.eyeKeys = {stepKey(0), stepKey(1)};
    load(s);
    // Points 1 unit apart at pace 1 and 0.5 s a frame: the eye reaches (6.5, 6), then (7, 6), then
    // half of the 1-unit cubic at x = 7.5.
    frames(3, 0.5f); // on (7, 6, 0) after the second frame, then half way along the cubic
    EXPECT_EQ(eye().pointIndex, 2);
    EXPECT_FLOAT_EQ(eye().currentPos.x, 7.5f);
    EXPECT_FLOAT_EQ(eye().currentPos.y, 6);
}

TEST_F(Travel, LoopEndSendsThePathBackUntilItsCountIsUsedUp) {
    struct Case {
        float repeat;
        int jumpsBack; // -1: every time
    };
    // Repeat 3 jumps back twice, repeat 1 never, and -1 keeps jumping. After the last use the path
    // goes on to the Jump point at (100, 100, 100).
    for (Case c : {Case{3, 2}, Case{1, 0}, Case{-1, -1}}) {
        SCOPED_TRACE(c.repeat);
        Script s;
        s.eye = {unused,
                 {CamPoint::Straight, {6, 7, 0}},
                 {CamPoint::Straight, {6, 6, 0}},
                 {CamPoint::LoopEnd, {1, c.repeat}},
                 {CamPoint::Jump, {100, 100, 100}}};
        s.eyeKeys = {stepKey(0), stepKey(1)};
        load(s);
        // A drop in pointIndex between frames counts as one jump back.
        int jumps = 0, previous = eye().pointIndex;
        for (int i = 0; i < 60; ++i) {
            traveller.update(0.6f);
            if (eye().pointIndex < previous) ++jumps;
            previous = eye().pointIndex;
        }
        if (c.jumpsBack < 0) {
            EXPECT_GT(jumps, 20);
            EXPECT_LT(eye().pointIndex, 3);
        } else {
            EXPECT_EQ(jumps, c.jumpsBack);
            EXPECT_EQ(eye().currentPos, vec3f(100, 100, 100));
        }
    }
}

TEST_F(Travel, SpeedLoopEndUsedUpWithNoKeyAfterItStopsThePath) {
    Script s;
    s.eye = {unused, {CamPoint::Straight, {6, 106, 0}}};
    // The keys give pace 0 from time 0 and pace 2 from 0.5 s, then a speed loop end used once. Two
    // frames bring the eye to y = 8. With the loop spent and no key after it, five more frames
    // leave the eye there.
    s.eyeKeys = {stepKey(0, 0), stepKey(2, 0.5f), {CamPoint::LoopEndSpeed, {1, 1, 0, 1}}};
    load(s);
    frames(2, 0.5f);
    EXPECT_EQ(eye().currentPos, vec3f(6, 8, 0));
    frames(5, 0.5f);
    EXPECT_EQ(eye().currentPos, vec3f(6, 8, 0));
}

TEST_F(Travel, SpeedLoopEndRewindsTheClockAndReplaysTheKeys) {
    Script s;
    s.eye = {unused, {CamPoint::Straight, {6, 1006, 0}}};
    // Pace 1 until 1 s, then the loop end rewinds to 0 s and key 1 again, for ever.
    s.eyeKeys = {stepKey(0, 0), stepKey(1, 1), {CamPoint::LoopEndSpeed, {1.5f, 1, 0, -1}}};
    load(s);
    // 40 frames of 0.25 s make 10 s, yet the clock stays under 1.5 s and on key 1. The eye moves
    // more than 7.5, which is pace 1 for at least 30 of the frames.
    frames(40, 0.25f);
    EXPECT_LT(eye().speedClock, 1.5f);
    EXPECT_EQ(eye().speedIndex, 1);
    EXPECT_GT(eye().currentPos.y, 6 + 0.25f * 30);
}

TEST_F(Travel, BaseUpIsTheLastHorizontalDirectionWhenLookingStraightDown) {
    Script s;
    s.eye = {unused, {CamPoint::Straight, {0, 0, 10}}};
    s.up = {{Traveller::RollStep, {1, 0}}};
    s.eyeKeys = {stepKey(0), stepKey(1000)};
    load(s);
    traveller.update(1); // seen from (6, 6, 0) the target lay at (-6, -6); now the eye is above it
    EXPECT_EQ(eye().currentPos, vec3f(0, 0, 10));
    // The eye stands straight above the target. The up point is (-6, -6, 0), the horizontal
    // direction from the starting eye (6, 6, 0) toward the target.
    EXPECT_EQ(traveller.upPath.currentPos, vec3f(-6, -6, 0));

    Script side = s;
    side.eye = {unused, {CamPoint::Jump, {3, 1, 10}}};
    side.up = {{Traveller::RollStep, {2.5f, 0}}};
    load(side);
    traveller.update(1);
    // With the eye not above the target, up comes out as (0, 0, 2.5), matching the record's first
    // value.
    EXPECT_EQ(traveller.upPath.currentPos, vec3f(0, 0, 2.5f));
}

TEST_F(Travel, RollTurnsAtTheUpKeysPaceAndTheViewFollows) {
    Script s;
    s.eye = {unused, {CamPoint::Jump, {0, -10, 0}}};
    s.target = {unused, {CamPoint::Jump, {0, 0, 0}}};
    // Up path: a RollStep point, then a Roll to 180 degrees. The up keys set 90 degrees a second,
    // so roll is 90 after 1 s and 180 after 2 s. It holds at 180 once point 1 is passed.
    s.up = {{Traveller::RollStep, {1, 0}}, {Traveller::Roll, {1, 180}}};
    s.upKeys = {{Traveller::RollStep, {0, 0}}, {Traveller::RollStep, {1000, 90}}};
    // Eye and target keys at pace 0 keep both still.
    s.eyeKeys = s.targetKeys = {stepKey(0), stepKey(0)};
    load(s);
    // placeCamera writes into this world, so the world is set first.
    traveller.setWorld(&world);
    const float expectedRoll[] = {90, 180, 180};
    for (float r : expectedRoll) {
        traveller.update(1);
        EXPECT_FLOAT_EQ(traveller.roll, r);
    }
    EXPECT_EQ(traveller.upPath.pointIndex, 2);
    EXPECT_FLOAT_EQ(traveller.rollBase, 180);
    // Looking along +y with z up, rolled half a turn: the picture's top is now -z.
    traveller.placeCamera();
    vec3f up = world.getUp();
    EXPECT_NEAR(up.z, -1, 1e-5);
    EXPECT_NEAR(up.x, 0, 1e-5);
}

TEST_F(Travel, PointsThatTakeNoTimeDoNotHoldUpTheFrame) {
    Script s;
    s.eye = {unused, {CamPoint::Straight, {6, 6, 0}}, {CamPoint::LoopEnd, {1, -1}}};
    s.up = {{Traveller::RollStep, {1, 0}}, {Traveller::Roll, {1, 0}}, {Traveller::UpLoopEnd, {1, -1}}};
    s.eyeKeys = {stepKey(0), stepKey(1)};
    s.upKeys = {stepKey(0), stepKey(1)};
    load(s);
    // Both loop ends jump back for ever, between points that take no time.
    frames(3, 0.1f); // returns: the endless loop is cut for each frame
    EXPECT_EQ(eye().currentPos, vec3f(6, 6, 0));
}

TEST_F(Travel, ShippedScriptLoadsAndPlacesAFiniteView) {
    // A relative path, so the test runs from the folder that holds data/.
    ASSERT_EQ(traveller.init("data/cam/camversion1"), 1) << traveller.lastError;
    traveller.setWorld(&world);
    for (int i = 0; i < 100; ++i) {
        traveller.update(0.05f);
        traveller.placeCamera();
        // Every model-view entry must stay finite through 100 frames.
        for (float v : world.modelView)
            ASSERT_TRUE(std::isfinite(v)) << "frame " << i;
    }
    // Five seconds at 6 units a second along the first stretch, 30.3 long.
    vec3f left = vec3f(0, -10, 25) - eye().currentPos;
    EXPECT_NEAR(std::sqrt(left.sqrLength()), 0.28, 0.05);
}

TEST_F(Travel, BrokenScriptsAreRefusedWithOneLineAndMoveNothing) {
    Script good;
    good.eye = {unused, {CamPoint::Straight, {6, 10, 0}}, {CamPoint::Straight, {6, 20, 0}}};
    good.up = {{Traveller::RollStep, {1, 0}}};
    good.eyeKeys = {stepKey(0), stepKey(1)};
    good.upKeys = {stepKey(0), stepKey(1)};

    // Copies the good script and applies one change, so each case differs from it in one way.
    auto with = [&](auto change) {
        Script s = good;
        change(s);
        return s;
    };
    struct Case {
        const char* name;
        Script script;
        const char* says;
    };
    // The header is 48 bytes, so 40 cuts inside it. 48 + 16 + 8 keeps the 16-byte point 0 and 8
    // bytes of point 1. Counts run from 0 to 15, so 16 and -2 are refused.
    const std::vector<Case> cases = {
        {"short header", with([](Script& s) { s.cut = 40; }), "ends inside its 48-byte header"},
        {"short points", with([](Script& s) { s.cut = 48 + 16 + 8; }), "ends inside the eye points"},
        {"short up keys", with([](Script& s) { s.cut = s.bytes().size() - 1; }),
         "ends inside the up speed keys"},
        {"count over capacity", with([](Script& s) { s.counts = {16, 0, 1, 2, 0, 2}; }),
         "eye point count 16 is outside 0 to 15"},
        {"negative count", with([](Script& s) { s.counts = {3, 0, 1, -2, 0, 2}; }),
         "eye speed key count -2 is outside 0 to 15"},
        {"point kind", with([](Script& s) {
             s.eye[2] = {7, {}};
         }),
         "eye point 2 has kind 7 (kinds are 0 to 4)"},
        {"up point kind", with([](Script& s) {
             s.up[0] = {3, {0, 0}};
         }),
         "up point 0 has kind 3 (kinds are 0 to 2)"},
        {"key kind", with([](Script& s) {
             s.eyeKeys[1] = {9, {0, 0}};
         }),
         "eye speed key 1 has kind 9"},
        {"jump past the points", with([](Script& s) {
             s.eye[2] = {CamPoint::LoopEnd, {3, -1}};
         }),
         "eye point 2 is a loop end that jumps to point 3, outside 0 to 2"},
        {"jump before the points", with([](Script& s) {
             s.eye[2] = {CamPoint::LoopEnd, {-1, -1}};
         }),
         "jumps to point -1, outside 0 to 2"},
        {"jump that is not a number", with([](Script& s) {
             s.eye[2] = {CamPoint::LoopEnd, {NAN, -1}};
         }),
         "jumps to point nan"},
        {"jump onto itself", with([](Script& s) {
             s.eye[2] = {CamPoint::LoopEnd, {2, -1}};
         }),
         "eye point 2 is a loop end that jumps to point 2, which is a loop end itself"},
        {"cubic without two points before", with([](Script& s) {
             s.eye[1] = {CamPoint::Cubic, {6, 10, 0}};
         }),
         "eye point 1 is a cubic curve with fewer than two points before it"},
        {"cubic as fifteenth point", with([](Script& s) {
             // Fifteen points, the most the counts allow, so a cubic at index 14 has no point
             // after it.
             s.eye.resize(15, {CamPoint::Straight, {1, 1, 1}});
             s.eye[14] = {CamPoint::Cubic, {1, 1, 1}};
         }),
         "eye point 14 is a cubic curve with no room for a point after it"},
        {"cubic key too early", with([](Script& s) {
             s.eyeKeys[1] = {CamPoint::CubicSpeed, {0, 1}};
         }),
         "eye speed key 1 is cubic with fewer than two keys before it"},
        {"cubic key last", with([](Script& s) {
             s.eyeKeys.push_back({CamPoint::Step, {2, 1}});
             s.eyeKeys.push_back({CamPoint::CubicSpeed, {3, 1}});
         }),
         "eye speed key 3 is cubic with no key after it"},
        {"key jump to a blend with nothing before", with([](Script& s) {
             s.eyeKeys[0] = {CamPoint::Linear, {0, 1}};
             s.eyeKeys.push_back({CamPoint::LoopEndSpeed, {2, 0, 0, -1}});
         }),
         "eye speed key 2 is a loop end that jumps to key 0, which blends from a key before it"},
        {"key jump out of range", with([](Script& s) {
             s.targetKeys = {stepKey(0), {CamPoint::LoopEndSpeed, {5, 9, 0, 2}}};
         }),
         "target speed key 1 is a loop end that jumps to key 9, outside 0 to 1"},
        {"up jump out of range", with([](Script& s) {
             s.up.push_back({Traveller::UpLoopEnd, {4, -1}});
         }),
         "up point 1 is a loop end that jumps to point 4, outside 0 to 1"},
        {"up key jump onto itself", with([](Script& s) {
             s.upKeys[1] = {Traveller::UpLoopEnd, {0, 1}};
         }),
         "up speed key 1 is a loop end that jumps to key 1, which is a loop end itself"},
    };
    // Identity model-view: a refused script must leave translation 0 and the first entry 1, even
    // after update and placeCamera.
    world.loadIdentityModelView();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = write(c.script, "broken");
        testing::internal::CaptureStderr();
        EXPECT_EQ(traveller.init(path.c_str()), 0);
        std::string printed = testing::internal::GetCapturedStderr();
        // rfind(..., 0) == 0 checks that the message starts with the path and "camera script".
        EXPECT_EQ(traveller.lastError.rfind(path + ": camera script: ", 0), 0u) << traveller.lastError;
        EXPECT_NE(traveller.lastError.find(c.says), std::string::npos) << traveller.lastError;
        // The message is printed once to standard error, ending in one newline.
        EXPECT_EQ(printed, traveller.lastError + "\n");
        traveller.setWorld(&world);
        traveller.update(1);
        traveller.placeCamera();
        EXPECT_EQ(world.modelView[12], 0);
        EXPECT_EQ(world.modelView[0], 1);
    }

    testing::internal::CaptureStderr();
    // A file that doesn't exist is refused with its own line.
    EXPECT_EQ(traveller.init((folder / "absent").string().c_str()), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(traveller.lastError, (folder / "absent").string() + ": camera script: it cannot be opened");

    // A good script loads again afterwards.
    load(good);
    // The good script's pace 1 takes the eye one unit in 1 s, to (6, 7, 0).
    traveller.update(1);
    EXPECT_EQ(eye().currentPos, vec3f(6, 7, 0));
}

// Scripts made at random with a fixed seed, mostly within the format's ranges so that many are
// accepted: those that load play for a while, those refused give their one line. Run under the
// address sanitizer, this finds any read outside the tables.
TEST_F(Travel, RandomScriptsLoadOrAreRefusedAndNeverLeaveTheirTables) {
    // A fixed seed gives the same 1000 scripts every run.
    std::mt19937 random(1234);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    // Values run from -2 to 6 in whole steps.
    auto value = [&]() { return float(pick(9)) - 2; };
    int accepted = 0;
    for (int round = 0; round < 1000; ++round) {
        Script s;
        // Mostly an earlier record that is not a loop end, sometimes any index at all.
        auto jumpTarget = [&](const std::vector<Record>& list, int i, int n, int loopEndKind) {
            std::vector<int> earlier;
            for (int j = 0; j < i; ++j)
                if (list[j].first != loopEndKind) earlier.push_back(j);
            // One time in four, or when no earlier record fits, any index from 0 to n, one past
            // the last record.
            if (earlier.empty() || pick(4) == 0) return pick(n + 1);
            return earlier[pick(int(earlier.size()))];
        };
        auto points = [&](std::vector<Record>& list, int kinds, bool up) {
            int n = pick(7);
            for (int i = 0; i < n; ++i) {
                // One kind in 50 is out of range, either -1 or kinds.
                int kind = pick(50) == 0 ? (pick(2) ? -1 : kinds) : pick(kinds);
                // A cubic among the first two eye or target points becomes straight, so fewer
                // scripts are refused for it.
                if (!up && kind == CamPoint::Cubic && i < 2) kind = CamPoint::Straight;
                int floats = up ? 2 : kind == CamPoint::Arc ? 7 : kind == CamPoint::LoopEnd ? 2 : 3;
                // An unknown kind gets no floats.
                if (!up && (kind < 0 || kind > CamPoint::LoopEnd)) floats = 0;
                std::vector<float> f;
                for (int k = 0; k < floats; ++k)
                    f.push_back(value());
                // Loop ends get a jump target and a repeat count from -1 to 2.
                if ((up && kind == Traveller::UpLoopEnd) || (!up && kind == CamPoint::LoopEnd))
                    f = {float(jumpTarget(list, i, n, kinds - 1)), float(pick(4)) - 1};
                list.push_back({kind, f});
            }
        };
        auto keys = [&](std::vector<Record>& list, int kinds, bool full) {
            int n = pick(7);
            float time = 0;
            for (int i = 0; i < n; ++i) {
                int kind = pick(kinds);
                // Cubic keys are kept off the first two places and the last, which the loader
                // refuses.
                if (full && kind == CamPoint::CubicSpeed && (i < 2 || i == n - 1)) kind = CamPoint::Linear;
                // Times never go down: each key adds 0, 0.5 or 1 s.
                time += float(pick(3)) * 0.5f;
                std::vector<float> f = {time, value()};
                // The last kind is the loop end. Its value becomes a jump target, and eye and
                // target keys add two more values, the last from -1 to 2.
                if (kind == kinds - 1) {
                    f[1] = float(jumpTarget(list, i, n, kinds - 1));
                    if (full) f.insert(f.end(), {float(pick(2)), float(pick(4)) - 1});
                }
                list.push_back({kind, f});
            }
        };
        points(s.eye, 5, false);
        points(s.target, 5, false);
        points(s.up, 3, true);
        keys(s.eyeKeys, 5, true);
        keys(s.targetKeys, 5, true);
        keys(s.upKeys, 3, false);
        // One script in ten is cut to between 1 byte and one byte more than its length; the
        // longest cut pads a zero byte.
        if (pick(10) == 0) s.cut = size_t(pick(int(s.bytes().size()) + 1)) + 1;

        std::string path = write(s, "random");
        testing::internal::CaptureStderr();
        // Loaded scripts play 100 frames of 0.1 s. Refused ones must print exactly their lastError
        // line.
        int loaded = traveller.init(path.c_str());
        std::string printed = testing::internal::GetCapturedStderr();
        if (!loaded) {
            EXPECT_EQ(printed, traveller.lastError + "\n");
            continue;
        }
        ++accepted;
        traveller.setWorld(&world);
        for (int frame = 0; frame < 100; ++frame) {
            traveller.update(0.1f);
            traveller.placeCamera();
        }
    }
    // At least 100 of the 1000 scripts must load, so the playing loop is exercised.
    EXPECT_GT(accepted, 100) << accepted;
}

TEST_F(Travel, CameraPlaysOnlyAScriptThatLoaded) {
    Camera camera;
    world.loadIdentityModelView();
    camera.setWorld(&world);
    testing::internal::CaptureStderr();
    // A failed travel leaves the camera not travelling, and update leaves the identity model-view
    // as it was.
    EXPECT_FALSE(camera.travel((folder / "absent").string().c_str()));
    testing::internal::GetCapturedStderr();
    camera.update(1);
    EXPECT_FALSE(camera.travelling);
    EXPECT_EQ(world.modelView[0], 1);

    Script s;
    s.eye = {unused, {CamPoint::Straight, {6, 10, 0}}};
    s.target = {unused, {CamPoint::Jump, {0, 0, 0}}};
    s.up = {{Traveller::RollStep, {1, 0}}};
    s.eyeKeys = {stepKey(0), stepKey(2)};
    // A loaded script gets the camera's world. At pace 2, 0.5 s moves the eye one unit, to (6, 7,
    // 0).
    ASSERT_TRUE(camera.travel(write(s).c_str()));
    EXPECT_EQ(camera.traveller.world, &world);
    camera.update(0.5f);
    EXPECT_EQ(vec3f(camera.getPositionX(), camera.getPositionY(), camera.getPositionZ()), vec3f(6, 7, 0));
    // The view now looks from the eye at the target: the target lies straight ahead.
    vec3f forward = world.getForward();
    vec3f toTarget = vec3f(0, 0, 0) - vec3f(6, 7, 0);
    toTarget.normalize();
    // The view's forward vector must point at the target.
    EXPECT_NEAR(vec3f::dotProduct(forward, toTarget), 1, 1e-5);
}

} // namespace
