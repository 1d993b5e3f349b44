// The swimmer's collision response: one table of moves against small box arrangements.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "SlidePlayer.h"

namespace {

// A solid box: its inside flag is false, so the swimmer's ball is kept out of it.
Kelmar::Collider solid(vec3f min, vec3f max) {
    return Kelmar::Collider{AABB(min, max), false};
}
// A swimmable volume: its inside flag is true, so the swimmer is kept within it, 0.8 in from each
// face in the cases below.
Kelmar::Collider volume(vec3f min, vec3f max) {
    return Kelmar::Collider{AABB(min, max), true};
}

// One row of the table: the colliders, the start and the asked-for end of a move, and the end
// slidePlayer must leave behind.
struct SlideCase {
    const char* name;
    std::vector<Kelmar::Collider> boxes;
    vec3f start;
    vec3f end;
    vec3f expected;
};

// A solid box 10..20 in x and a swimmable volume 0..100 on every axis.
const Kelmar::Collider wall = solid(vec3f(10, -5, -5), vec3f(20, 5, 5));
// Its z runs from -100 up to 0, so any move that rises past z 0 leaves it through its top face.
const Kelmar::Collider water = volume(vec3f(0, 0, -100), vec3f(100, 100, 0));

// The numbers follow from the 0.8 radius: the wall's face at x 10 stops a move at 10 - 0.8 = 9.2,
// and the water's top at z 0 stops one at -0.8; a move to (-3, 50, 2) is clamped on both faces, to
// x 0 + 0.8 and z -0.8.
std::vector<SlideCase> slideCases() {
    return {
        {"no move, even inside a solid box", {wall}, vec3f(15, 0, 0), vec3f(15, 0, 0), vec3f(15, 0, 0)},
        {"no collider at all", {}, vec3f(0, 0, 0), vec3f(3, 4, 5), vec3f(3, 4, 5)},
        {"a move that touches nothing", {wall}, vec3f(0, 0, 0), vec3f(5, 1, 0), vec3f(5, 1, 0)},
        {"a move along the face normal stops 0.8 before the face",
         {wall},
         vec3f(0, 1, 2),
         vec3f(12, 1, 2),
         vec3f(9.2f, 1, 2)},
        {"a slanted move keeps its motion along the face",
         {wall},
         vec3f(5, 0, 0),
         vec3f(12, 3, 1),
         vec3f(9.2f, 3, 1)},
        {"a move out of a volume stops 0.8 inside its face",
         {water},
         vec3f(50, 50, -10),
         vec3f(50, 50, 3),
         vec3f(50, 50, -0.8f)},
        {"a move out of a volume through two faces is clamped on both",
         {water},
         vec3f(50, 50, -10),
         vec3f(-3, 50, 2),
         vec3f(0.8f, 50, -0.8f)},
        {"crossing into an overlapping volume is accepted whole",
         {volume(vec3f(0, 0, -10), vec3f(10, 10, 0)), volume(vec3f(5, 0, -10), vec3f(30, 10, 0))},
         vec3f(2, 5, -5),
         vec3f(20, 5, -5),
         vec3f(20, 5, -5)},
        {"leaving both volumes ends at the farther clamp",
         {volume(vec3f(0, 0, -10), vec3f(10, 10, 0)), volume(vec3f(5, 0, -10), vec3f(30, 10, 0))},
         vec3f(2, 5, -5),
         vec3f(40, 5, -5),
         vec3f(29.2f, 5, -5)},
        {"leaving both volumes with the two clamps equally far ends in the second",
         {volume(vec3f(-10.8f, -10.8f, -10), vec3f(5.8f, 10.8f, 10)),
          volume(vec3f(-10.8f, -10.8f, -10), vec3f(6.8f, 5.8f, 10))},
         vec3f(0, 0, 0),
         vec3f(8, 6, 0),
         vec3f(6, 5, 0)},
        {"a solid box in the way of the crossing cancels it",
         {volume(vec3f(0, 0, -10), vec3f(10, 10, 0)), volume(vec3f(5, 0, -10), vec3f(40, 10, 0)),
          solid(vec3f(20, 0, -10), vec3f(21, 10, 0))},
         vec3f(2, 5, -5),
         vec3f(30.8f, 5, -5),
         vec3f(9.2f, 5, -5)},
        {"a slide into a second solid box is caught by it in the next pass",
         {solid(vec3f(10, -5, -5), vec3f(20, 5, 5)), solid(vec3f(0, 6, -5), vec3f(9, 10, 5))},
         vec3f(5, 0, 0),
         vec3f(12, 8, 0),
         vec3f(9.2f, 5.2f, 0)},
    };
}

// One Kelmar serves every row; each row gets its own copy of the boxes, and a second copy shows
// whether any collider was moved.
TEST(SlidePlayer, CorrectsTheEndOfAMove) {
    Kelmar game;
    for (const SlideCase& c : slideCases()) {
        SCOPED_TRACE(c.name);
        std::vector<Kelmar::Collider> boxes = c.boxes;
        const std::vector<Kelmar::Collider> before = boxes;
        vec3f end = c.end;
        // end is corrected in place, and the radius 0.8 is the one the case names and expected
        // values are worked from.
        game.slidePlayer(c.start, end, 0.8f, boxes.data(), static_cast<unsigned>(boxes.size()));
        EXPECT_NEAR(end.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(end.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(end.z, c.expected.z, 1e-4f);
        // Only end may change: every box's min and max must come back as they went in.
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(boxes[i].aabb.min, before[i].aabb.min);
            EXPECT_EQ(boxes[i].aabb.max, before[i].aabb.max);
        }
    }
}

// Equal t compares false both ways, which a comparator for standard sorting must do.
TEST(SlidePlayer, HitsAreOrderedByAscendingT) {
    Kelmar::Collider a = wall, b = water;
    EXPECT_TRUE(cmpIntersections(SlideHit(&a, 0.1f), SlideHit(&b, 0.5f)));
    EXPECT_FALSE(cmpIntersections(SlideHit(&a, 0.5f), SlideHit(&b, 0.1f)));
    EXPECT_FALSE(cmpIntersections(SlideHit(&a, 0.5f), SlideHit(&b, 0.5f)));
}

// A swimmer that finds itself inside a solid box (a collider switched on around it) in a
// corner of three boxes: the slides alternate for ever, so the pass cap ends the frame.
TEST(SlidePlayer, ACornerThatNeverSettlesStopsAtThePassCap) {
    // The start (-3, 3, 0) lies inside the first box, so the swimmer begins in a solid.
    std::vector<Kelmar::Collider> boxes = {solid(vec3f(-5, -5, -1), vec3f(0, 4, 1)),
                                           solid(vec3f(1, 3, -1), vec3f(3, 6, 1)),
                                           solid(vec3f(-2, -2, -1), vec3f(0, 3, 1))};
    vec3f end(-4, -4, 0);
    // A radius of 0 makes the corrections land exactly on the faces; slidePasses returns how many
    // passes it used.
    int passes = slidePasses(vec3f(-3, 3, 0), end, 0.0f, boxes.data(), 3);
    // Running out of passes must still leave a usable, finite end.
    EXPECT_EQ(passes, maxSlidePasses);
    EXPECT_FALSE(std::isnan(end.x) || std::isnan(end.y) || std::isnan(end.z));

    // With a count of 0 no collider is looked at, so a single pass finishes the move.
    vec3f quiet(5, 1, 0);
    EXPECT_EQ(slidePasses(vec3f(0, 0, 0), quiet, 0.8f, boxes.data(), 0), 1);
}

} // namespace
