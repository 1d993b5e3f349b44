/*
 * Checks FlatCollideMesh, a 2D collider of points, segments made of pairs of point indices, and
 * optional circles, loaded from a JSON "collider" member, along with its key-frame animation. The
 * file tests write inputs into a TempDir, load them and read the counts and coordinates back. Bad
 * files must leave everything empty and print one line that starts with the path. A segment
 * pointing outside the points is dropped on its own, with one line. The last test fills a
 * FlatCollideMeshAnimation by hand and checks the blend at times before, inside and after its key
 * frames.
 */
#include <limits>

#include <gtest/gtest.h>

#include "AssetsTestUtil.h"
#include "FlatCollideMesh.h"

namespace {

// Four points and three segments; squareWith replaces %s with an optional "circles" member.
const char* square = R"({"collider": {
  "vertices": [{"x": 0, "y": 0}, {"x": 2, "y": 0}, {"x": 2, "y": 3}, {"x": 0, "y": 3}],
  "indices": [{"a": 0, "b": 1}, {"a": 1, "b": 2}, {"a": 2, "b": 0}]%s
}})";

std::string squareWith(const std::string& circles) {
    std::string text = square;
    return text.replace(text.find("%s"), 2, circles);
}

} // namespace

// A missing "circles" and an empty "circles" both give zero circles and an empty circle list.
TEST(FlatCollideMesh, OutlinesWithAndWithoutCircles) {
    struct Case {
        const char* name;
        std::string circles;
        unsigned nbCircles;
    } cases[] = {
        {"no circles", "", 0},
        {"empty circles", R"(, "circles": [])", 0},
        {"two circles", R"(, "circles": [{"x": 1, "y": 1.5, "radius": 0.5}, {"x": -4, "y": 2, "radius": 3}])",
         2},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlatCollideMesh outline;
        ASSERT_TRUE(outline.load(dir.write("outline.json", squareWith(c.circles))));
        EXPECT_EQ(outline.getNbPoints(), 4u);
        EXPECT_EQ(outline.getNbSegments(), 3u);
        EXPECT_EQ(outline.getNbCircles(), c.nbCircles);
        EXPECT_EQ(outline.circleX.size(), c.nbCircles);
        if (c.nbCircles == 2) {
            EXPECT_FLOAT_EQ(outline.getCircleX(1), -4);
            EXPECT_FLOAT_EQ(outline.getCircleY(0), 1.5f);
            EXPECT_FLOAT_EQ(outline.getCircleRadius(1), 3);
        }
    }
}

// Segment 2 is {a: 2, b: 0}, so point a (2, 3) comes out first and then point b (0, 0).
TEST(FlatCollideMesh, GetPointGivesPointAThenPointB) {
    TempDir dir;
    FlatCollideMesh outline;
    ASSERT_TRUE(outline.load(dir.write("outline.json", squareWith(""))));
    float x1, y1, x2, y2;
    outline.getPoint(&x1, &y1, &x2, &y2, 2); // segment (2, 0)
    EXPECT_EQ((std::vector<float>{x1, y1, x2, y2}), (std::vector<float>{2, 3, 0, 0}));
}

// A JSON file without "collider", and JSON bytes under a name not ending in ".json", both load as
// true with nothing in them and no message. A missing file, a file that does not parse and a
// nesting 300000 deep all fail with one line.
TEST(FlatCollideMesh, ReaderChoiceAndBadFiles) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string file;
        std::string bytes; // not written when empty
        bool ok;
        const char* problem; // empty: no message expected
    } cases[] = {
        {"no collider member", "other.json", R"({"model": {}})", true, ""},
        {"not a JSON path", "outline.bin", squareWith(""), true, ""},
        {"missing file", "absent.json", "", false, "cannot open the collider file"},
        {"does not parse", "broken.json", R"({"collider": {"vertices": [)", false, "not valid JSON"},
        {"nested too deep to parse", "deep.json", R"({"collider": )" + std::string(300000, '['), false,
         "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty bytes field writes no file, so the path names a file that is not there.
        const std::string path = c.bytes.empty() ? dir.file(c.file) : dir.write(c.file, c.bytes);
        FlatCollideMesh outline;
        testing::internal::CaptureStderr();
        EXPECT_EQ(outline.load(path), c.ok);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(outline.getNbPoints() + outline.getNbSegments() + outline.getNbCircles(), 0u);
        EXPECT_TRUE(outline.pointX.empty() && outline.segments.empty());
        // The message must start with the path and the problem, and hold exactly one newline, at
        // its very end.
        if (*c.problem) {
            EXPECT_EQ(err.rfind(path + ": " + c.problem, 0), 0u) << err;
            EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
        } else {
            EXPECT_EQ(err, "");
        }
    }
}

// A segment naming a point that does not exist is left out with one line naming the file and the
// segment; the points, the other segments and the circles stay.
TEST(FlatCollideMesh, SegmentBeyondThePointsIsLeftOut) {
    TempDir dir;
    const std::string path = dir.write("bad.json", R"({"collider": {
        "vertices": [{"x": 0, "y": 0}, {"x": 2, "y": 0}, {"x": 2, "y": 3}],
        "indices": [{"a": 0, "b": 1}, {"a": 1, "b": 3}, {"a": 1, "b": 2}, {"a": -1, "b": 0}],
        "circles": [{"x": 1, "y": 1, "radius": 2}]}})");
    FlatCollideMesh outline;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(outline.load(path));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(outline.getNbPoints(), 3u);
    EXPECT_EQ(outline.getNbCircles(), 1u);
    ASSERT_EQ(outline.getNbSegments(), 2u);
    EXPECT_EQ(outline.segments, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 1}, {1, 2}}));
    auto line = [&](int segment) {
        return path + ": \"collider\".\"indices\"[" + std::to_string(segment) +
               "] must name two of the 3 \"vertices\"; that segment is left out\n";
    };
    // Segment 1 names point 3 and segment 3 names -1, so each gets its own line on standard error,
    // while lastError keeps only the later one.
    EXPECT_EQ(err, line(1) + line(3));
    EXPECT_EQ(outline.lastError + "\n", line(3));
}

// Key values are stored key frame by key frame: keyPointX {0, 10, 2, 20} holds points 0 and 1 at
// the key at 0, then at the key at 2. At time 0.5 the blend factor is 0.5 / 2 = 0.25, so point 1's
// x is 10 + 0.25 * 10 = 12.5 and the radius is 1 + 0.25 * 2 = 1.5. Times before 0 and NaN give the
// first key, and times at or past 2 give the last key.
TEST(FlatCollideMesh, AnimationBlendsCirclesAndPoints) {
    FlatCollideMesh outline;
    outline.nbCircles = 1;
    outline.nbPoints = 2;
    FlatCollideMesh::FlatCollideMeshAnimation anim;
    // One animation, key frames at 0 and 2.
    anim.keyCircleX = {0, 4};
    anim.keyCircleY = {1, 1};
    anim.keyCircleRadius = {1, 3};
    anim.keyPointX = {0, 10, 2, 20};
    anim.keyPointY = {0, 0, -2, 4};
    anim.keyFrameCount = 2;
    anim.startTimes = {0, 2};
    anim.firstKeyFrames = {0};
    anim.animationCount = 1;
    struct Case {
        float time;
        std::vector<float> expected; // circle x, y, radius, points x, points y
    } cases[] = {
        {-1, {0, 1, 1, 0, 10, 0, 0}},
        {0.5f, {1, 1, 1.5f, 0.5f, 12.5f, -0.5f, 1}},
        {2, {4, 1, 3, 2, 20, -2, 4}},
        {9, {4, 1, 3, 2, 20, -2, 4}},
        {std::numeric_limits<float>::quiet_NaN(), {0, 1, 1, 0, 10, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        anim.calculateFrameMesh(0, c.time, &outline);
        std::vector<float> got = {anim.currentCircleX[0], anim.currentCircleY[0], anim.currentCircleRadius[0],
                                  anim.currentPointX[0],  anim.currentPointX[1],  anim.currentPointY[0],
                                  anim.currentPointY[1]};
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.expected[i], 1e-6) << i;
    }
    // Key frames too short for a larger outline are left alone.
    outline.nbPoints = 3;
    anim.calculateFrameMesh(0, 1, &outline);
    // The current point list keeps its two entries from the last blend instead of growing to
    // three.
    EXPECT_EQ(anim.currentPointX.size(), 2u);
}
