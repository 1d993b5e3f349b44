/*
 * Checks Room::roomDefault on rooms loaded from the logic fixture. A reset must zero every record
 * count, restore the transition flags, and rest lever mechanisms. Seaweed must be scattered over
 * the bounds passed in, with each seaweed's offset, direction, speed and tilt in range and six
 * seaweeds to a clump. Under fixSeaweedSeed, two resets must draw the same field.
 */
#include "LevelFixture.h"

// Emptying a room leaves no record in use and a fresh field of seaweed.
TEST(RoomDefault, EmptiesEveryTableAndRestsLevers) {
    LevelDir dir("logic");
    auto game = loadGame(dir.path("level.json"));
    Kelmar::Room& room = game->rooms[0];
    // Lever and transition state is dirtied first so the reset has something to undo. lever refers
    // into the same storage, so it is read again after the reset.
    room.levers[0].mechanism.end = true;
    room.entryTransition = false;
    room.transitioning = true;
    Kelmar::Mechanism& lever = room.levers[0].mechanism;

    room.roomDefault(0, 100, 0, 100);
    // Every count must be zero. The records' storage remains, as the lever and mechanism checks
    // below read it.
    const uint32_t counts[] = {
        room.leverCount,        room.doorCount,           room.mechanismCount,
        room.staticObjectCount, room.collectibleCount,    room.codeTreeNodeCount,
        room.triggerCount,      room.staticColliderCount, room.toggleableColliderCount};
    for (uint32_t count : counts)
        EXPECT_EQ(count, 0u);
    EXPECT_TRUE(room.cameraPaths.empty());
    EXPECT_TRUE(room.entryTransition);
    EXPECT_FALSE(room.transitioning);
    EXPECT_EQ(room.transitionDoor, nullptr);
    EXPECT_FALSE(lever.end);
    EXPECT_TRUE(lever.objectGroups.empty());
    // The first mechanism slot is cleared too, even though mechanismCount is already zero.
    EXPECT_TRUE(room.mechanisms[0].objectGroups.empty());
    EXPECT_EQ(room.seed, 0);
}

// Seaweed is scattered over 0 to 100 whatever the room's own bounds (other.json is 50 wide).
TEST(RoomDefault, SeaweedLiesOnTheFloorOfTheDefaultBounds) {
    LevelDir dir("logic");
    auto game = loadGame(dir.path("level.json"));
    const Kelmar::Room& small = game->rooms[1];
    ASSERT_EQ(small.right, 50);
    float furthest = 0;
    for (const Kelmar::Seaweed& s : small.seaweeds) {
        // Positions must lie within x 3..99 and y 0..99 of the 0..100 bounds, on the floor at z
        // -20.
        EXPECT_GE(s.position.x, 3);
        EXPECT_LE(s.position.x, 99);
        EXPECT_GE(s.position.y, 0);
        EXPECT_LE(s.position.y, 99);
        EXPECT_EQ(s.position.z, -20);
        const float offsets[] = {s.offset.x, s.offset.y, s.offset.z};
        const float directions[] = {s.direction.x, s.direction.y, s.direction.z};
        const float speeds[] = {s.speed.x, s.speed.y, s.speed.z};
        for (int a = 0; a < 3; ++a) {
            EXPECT_GE(offsets[a], -0.5f);
            EXPECT_LT(offsets[a], 0.5f);
            // Direction takes the offset's sign, and a zero offset gets -1.
            EXPECT_EQ(directions[a], offsets[a] > 0 ? 1.0f : -1.0f);
            EXPECT_GE(speeds[a], 0.2f);
            EXPECT_LE(speeds[a], 0.999f);
        }
        EXPECT_GE(s.tilt.x, -30);
        EXPECT_LE(s.tilt.x, 29);
        EXPECT_GE(s.tilt.y, -30);
        EXPECT_LE(s.tilt.y, 29);
        furthest = std::max(furthest, s.position.x);
    }
    // A furthest x past 50 shows that the clumps follow the 0..100 bounds rather than the room's
    // own right edge at 50.
    EXPECT_GT(furthest, 50) << "20 clumps all within the room's own 50 units";
    // Six seaweeds share each clump's foot.
    for (unsigned c = 0; c < 20; ++c)
        for (unsigned s = 1; s < 6; ++s)
            EXPECT_TRUE(small.seaweeds[6 * c + s].position == small.seaweeds[6 * c].position);
}

// With a fixed seed (replays) the seaweed is the same on every load and on every platform:
// seed 1 draws 41 and 18467 first, so the first clump stands at x 41, y 67.
TEST(RoomDefault, AFixedSeaweedSeedPlacesTheSameSeaweedEveryTime) {
    LevelDir dir("logic");
    auto game = loadGame(dir.path("level.json"));
    game->fixSeaweedSeed(1);
    Kelmar::Room& room = game->rooms[0];
    room.roomDefault(0, 100, 0, 100);
    EXPECT_TRUE(room.seaweeds[0].position == vec3f(41, 67, -20));
    std::vector<vec3f> positions, offsets;
    for (const Kelmar::Seaweed& s : room.seaweeds) {
        positions.push_back(s.position);
        offsets.push_back(s.offset);
    }
    // A second reset with the seed still fixed must repeat every position and offset, so the fixed
    // seed restarts the draws on each reset.
    room.roomDefault(0, 100, 0, 100);
    // The loop expects the room to hold maxSeaweeds seaweeds, the length of the two recorded
    // lists.
    for (unsigned i = 0; i < Kelmar::Room::maxSeaweeds; ++i) {
        EXPECT_TRUE(room.seaweeds[i].position == positions[i]) << "seaweed " << i;
        EXPECT_TRUE(room.seaweeds[i].offset == offsets[i]) << "seaweed " << i;
    }
}
