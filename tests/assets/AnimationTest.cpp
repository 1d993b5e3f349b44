/*
 * Checks KeyFrameAnimationsSet, which loads key-framed vertex animations from a JSON array and
 * blends one frame mesh per calculateFrameMesh call. Each test loads a set through loadSet or
 * load, asks for an animation at a time, then reads the last calculated positions, texture
 * coordinates and colours back through current() and compares them with single key frames or with
 * a blend of two. The tests also pin how times before the first key, after the last key and NaN
 * behave, and what happens with animation indices outside the set and with getEndTime. They check
 * that every malformed input leaves an empty set and writes one line to standard error that equals
 * lastError.
 */
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "KeyFrameAnimationsSet.h"

namespace {

// Animation 0: two vertices over key frames at 0, 0.5 and 2. Animation 1: a single key frame.
const char* twoAnimations = R"([
  {"frames": [
    {"startTime": 0, "vertices": [{"x": 0, "y": 0, "z": 0}, {"x": 10, "y": 0, "z": 0}],
     "uvs": [{"u": 0, "v": 0}, {"u": 1, "v": 1}], "colors": [{"r": 0, "g": 0, "b": 0}, {"r": 1, "g": 1, "b": 1}]},
    {"startTime": 0.5, "vertices": [{"x": 2, "y": 4, "z": 0}, {"x": 10, "y": 0, "z": 6}],
     "uvs": [{"u": 1, "v": 0}, {"u": 1, "v": 1}], "colors": [{"r": 1, "g": 0, "b": 0}, {"r": 1, "g": 1, "b": 1}]},
    {"startTime": 2, "vertices": [{"x": 8, "y": 4, "z": 0}, {"x": 0, "y": 0, "z": 0}],
     "uvs": [{"u": 0, "v": 1}, {"u": 0, "v": 0}], "colors": [{"r": 0, "g": 1, "b": 0}, {"r": 0, "g": 0, "b": 0}]}
  ]},
  {"frames": [
    {"startTime": 0, "vertices": [{"x": 7, "y": 7, "z": 7}, {"x": -1, "y": -1, "z": -1}],
     "uvs": [{"u": 0.5, "v": 0.5}, {"u": 0.5, "v": 0.5}], "colors": [{"r": 0, "g": 0, "b": 1}, {"r": 0, "g": 0, "b": 1}]}
  ]}
])";

// The load result and any parse error are ignored, so callers only pass text that parses and then
// check the counts themselves.
KeyFrameAnimationsSet loadSet(const char* text) {
    rapidjson::Document doc;
    doc.Parse(text);
    KeyFrameAnimationsSet set;
    set.loadFromJSONNode(doc);
    return set;
}

// Flattens the last calculated frame into one list: 3 floats per vertex for positions, then 2 for
// texture coordinates, then 3 for colours. With verticesPerFrame 2 that is 6 + 4 + 6 = 16 floats,
// the length of each key list below.
std::vector<float> current(const KeyFrameAnimationsSet& set) {
    const unsigned n = set.verticesPerFrame;
    std::vector<float> all(set.getLastCalculatedFrameVertices(),
                           set.getLastCalculatedFrameVertices() + 3 * n);
    all.insert(all.end(), set.getLastCalculatedFrameTexCoords(),
               set.getLastCalculatedFrameTexCoords() + 2 * n);
    all.insert(all.end(), set.getLastCalculatedFrameColors(), set.getLastCalculatedFrameColors() + 3 * n);
    return all;
}

// Positions, uvs and colours of one key frame of twoAnimations, in the order of current().
const std::vector<float> key0 = {0, 0, 0, 10, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1, 1, 1};
const std::vector<float> key1 = {2, 4, 0, 10, 0, 6, 1, 0, 1, 1, 1, 0, 0, 1, 1, 1};
const std::vector<float> key2 = {8, 4, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0};
// Animation 1's only key frame; both vertices have u and v of 0.5, so the four uv floats are all
// 0.5.
const std::vector<float> single = {7, 7, 7, -1, -1, -1, 0.5f, 0.5f, 0.5f, 0.5f, 0, 0, 1, 0, 0, 1};

// Linear interpolation of each float, where s 0 gives a and s 1 gives b; for example, the first x
// between key1 (2) and key2 (8) at s 0.5 is 2 + 0.5 * 6 = 5. b is indexed over a's size, so both
// must have the same length.
std::vector<float> blend(const std::vector<float>& a, const std::vector<float>& b, float s) {
    std::vector<float> out(a.size());
    for (size_t i = 0; i < a.size(); ++i)
        out[i] = a[i] + s * (b[i] - a[i]);
    return out;
}

} // namespace

TEST(KeyFrameAnimations, FramesAtTimes) {
    KeyFrameAnimationsSet set = loadSet(twoAnimations);
    ASSERT_EQ(set.animationCount, 2u);
    // Key frames are counted over all animations together: 3 + 1.
    ASSERT_EQ(set.keyFrameCount, 4u);
    ASSERT_EQ(set.verticesPerFrame, 2u);
    struct Case {
        unsigned animation;
        float time;
        std::vector<float> expected;
    } cases[] = {
        {0, 0, key0},
        {0, -3, key0},
        {0, 0.25f, blend(key0, key1, 0.5f)}, // halfway: the average
        {0, 0.5f, key1},
        {0, 1.25f, blend(key1, key2, 0.5f)},
        {0, 2, key2},
        {0, 100, key2},
        {0, std::numeric_limits<float>::quiet_NaN(), key0},
        {1, 0, single},
        {1, 0.7f, single},
        {1, -1, single},
    };
    // The same set is reused, and each call overwrites the last calculated frame, so every case
    // checks only the result of its own call.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "animation " << c.animation << " at " << c.time);
        set.calculateFrameMesh(c.animation, c.time);
        const std::vector<float> got = current(set);
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.expected[i], 1e-6) << "float " << i;
    }

    // Outside the set nothing changes.
    set.calculateFrameMesh(0, 0);
    // The call at time 0 first sets a known frame, key0. Index 2 equals animationCount, the first
    // index outside the set, and the comparison shows that this call left key0 in place.
    set.calculateFrameMesh(2, 1);
    EXPECT_EQ(current(set), key0);
}

// Key frames may omit all three lists. The set then holds zero vertices per frame, blending reads
// no vertex, and the end time is still the last key's start time.
TEST(KeyFrameAnimations, KeyFramesWithoutListsHoldNoVertices) {
    KeyFrameAnimationsSet set = loadSet(R"([{"frames": [{"startTime": 0}, {"startTime": 1}]}])");
    EXPECT_EQ(set.keyFrameCount, 2u);
    EXPECT_EQ(set.verticesPerFrame, 0u);
    set.calculateFrameMesh(0, 0.5f);
    EXPECT_FLOAT_EQ(set.getEndTime(0), 1);
}

// The end time is the last key frame's start time: 2 for animation 0 and 0 for the single-key
// animation. It is -1 for an index outside the set, which covers every index of an empty set.
TEST(KeyFrameAnimations, EndTimes) {
    KeyFrameAnimationsSet set = loadSet(twoAnimations);
    EXPECT_FLOAT_EQ(set.getEndTime(0), 2);
    EXPECT_FLOAT_EQ(set.getEndTime(1), 0);
    EXPECT_FLOAT_EQ(set.getEndTime(2), -1);
    EXPECT_FLOAT_EQ(KeyFrameAnimationsSet().getEndTime(0), -1);
}

// Each case is valid JSON that breaks one rule of the animation layout. Loading must fail, print
// exactly lastError plus a newline, and leave no animations, key frames or key vertices behind.
TEST(KeyFrameAnimations, MalformedInputGivesAnEmptySetAndOneLine) {
    const std::string frame =
        R"({"startTime": %t, "vertices": [{}, {}], "uvs": [{}, {}], "colors": [{}, {}]})";
    // Builds one key frame whose "%t" is replaced by the given start time; for example, key("0.5")
    // starts at 0.5 and has two empty vertices, uvs and colours.
    auto key = [&](const char* time) {
        std::string f = frame;
        return f.replace(f.find("%t"), 2, time);
    };
    struct Case {
        const char* name;
        std::string json;
        const char* problem;
    } cases[] = {
        {"not an array", R"({"frames": []})", "animations: not an array"},
        {"animation without frames", "[{\"frames\": [" + key("0") + "]}, {}]",
         "animations[1]: has no \"frames\""},
        {"animation with no key frames", R"([{"frames": []}])", "animations[0].\"frames\": is empty"},
        {"first start time above 0", "[{\"frames\": [" + key("0.5") + "," + key("1") + "]}]",
         "animations[0].\"frames\"[0]: first key frame starts after 0"},
        {"differing vertex counts",
         "[{\"frames\": [" + key("0") + "]}, {\"frames\": [" + key("0") +
             R"(, {"startTime": 1, "vertices": [{}], "uvs": [{}], "colors": [{}]}]}])",
         "animations[1].\"frames\"[1]: has 1 vertices, the first key frame has 2"},
        {"key frame that is not an object", "[{\"frames\": [" + key("0") + ", 5]}]",
         "animations[0].\"frames\"[1]: is not an object"},
        {"uvs shorter than vertices",
         R"([{"frames": [{"startTime": 0, "vertices": [{}], "uvs": [], "colors": [{}]}]}])",
         "\"uvs\" or \"colors\" count differs"},
    };
    // The problem text is matched as a substring, so lastError may carry more text around it, such
    // as the path.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rapidjson::Document doc;
        doc.Parse(c.json.c_str());
        // Makes sure each case fails inside the loader and not in the JSON parser.
        ASSERT_FALSE(doc.HasParseError()) << c.json;
        KeyFrameAnimationsSet set;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(set.loadFromJSONNode(doc));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), set.lastError + "\n");
        EXPECT_NE(set.lastError.find(c.problem), std::string::npos) << set.lastError;
        EXPECT_EQ(set.animationCount, 0u);
        EXPECT_EQ(set.keyFrameCount, 0u);
        EXPECT_TRUE(set.keyVertices.empty());
        // After the failure these calls run on empty tables: nothing is computed, and the end time
        // is -1.
        set.calculateFrameMesh(0, 1);
        EXPECT_EQ(set.getEndTime(0), -1);
    }
}

// From a file like the other assets: the array itself or a mesh file's "animations" member
// gives the same set; every problem is one line naming the file.
TEST(KeyFrameAnimations, LoadsFromAFile) {
    // The process id in the folder name keeps two test processes that run at the same time from
    // sharing files.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kelmar-animations-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    struct Case {
        const char* name;
        const char* content; // null: no file at all
        const char* problem; // null: loads
    } cases[] = {
        {"array.json", twoAnimations, nullptr},
        {"mesh.json", nullptr, nullptr}, // filled below: a mesh file with "animations"
        {"missing.json", nullptr, "cannot open the animation file"},
        {"broken.json", "[{\"frames\": ", "not valid JSON at offset"},
        {"plain-mesh.json", R"({"model": {"vertices": []}})", "neither an array of animations nor"},
        {"empty-animation.json", R"({"animations": [{"frames": []}]})",
         ": animations[0].\"frames\": is empty"},
    };
    const std::string mesh =
        std::string(R"({"model": {"vertices": []}, "animations": )") + twoAnimations + "}";
    // The pointer into mesh stays valid because mesh outlives the loop that reads it.
    cases[1].content = mesh.c_str();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (folder / c.name).string();
        // Cases without content write no file, so load meets a path that does not exist.
        if (c.content) std::ofstream(path) << c.content;
        KeyFrameAnimationsSet set;
        testing::internal::CaptureStderr();
        const bool loaded = set.load(path);
        const std::string err = testing::internal::GetCapturedStderr();
        // Both good files, the bare array and the mesh wrapper, must give the same set: two
        // animations, and exactly key1 at time 0.5.
        if (!c.problem) {
            EXPECT_TRUE(loaded) << err;
            EXPECT_EQ(set.animationCount, 2u);
            set.calculateFrameMesh(0, 0.5f);
            EXPECT_EQ(current(set), key1);
            continue;
        }
        EXPECT_FALSE(loaded);
        EXPECT_EQ(err, set.lastError + "\n");
        // rfind with start position 0 can only match at index 0, so this checks that lastError
        // begins with the path followed by ": ".
        EXPECT_EQ(set.lastError.rfind(path + ": ", 0), 0u) << set.lastError;
        EXPECT_NE(set.lastError.find(c.problem), std::string::npos) << set.lastError;
        EXPECT_EQ(set.animationCount, 0u);
    }
    std::filesystem::remove_all(folder);
}
