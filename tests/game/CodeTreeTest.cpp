#include "LevelFixture.h"

using CodeTree = Kelmar::CodeTree;

namespace {

// What the frame update does with code trees in one frame: resume the waiting ones, then run
// the trees activated in this frame.
void frame(Kelmar& game, CodeTree* activated = nullptr) {
    CodeTree::runCoroutines(&game);
    CodeTree::run(activated, &game);
}

} // namespace

// In the logic fixture the nodes are taken lever by lever, then the collectible's, then the
// triggers' trees, each tree in pre-order.
TEST(CodeTrees, NodesAreTakenInPreOrderAndEveryReferenceGetsItsOwnCopy) {
    LevelDir dir("logic");
    auto game = loadGame(dir.path("level.json"));
    ASSERT_TRUE(game->levelReport.empty()) << listProblems(game->levelReport);
    Kelmar::Room& room = game->rooms[0];
    CodeTree* n = room.codeTreeNodes;
    EXPECT_EQ(room.codeTreeNodeCount, 16u);

    EXPECT_EQ(room.levers[0].codeTree, &n[0]);
    EXPECT_EQ(room.levers[1].codeTree, &n[3]);
    EXPECT_EQ(n[0].ifTrue, &n[1]);
    EXPECT_EQ(n[4].ifTrue, &n[5]);
    EXPECT_EQ(n[2].data, &room.doors[0]);
    EXPECT_EQ(n[5].data, &room.doors[0]);
    EXPECT_EQ(room.collectibles[0].trigger.codeTree, &n[6]);

    // branches: hasGoldKey { ifTrue takeRedKey { ifTrue takeGreenKey }, ifFalse takeBlueKey }
    EXPECT_EQ(room.triggers[2].codeTree, &n[11]);
    EXPECT_EQ(n[11].ifTrue, &n[12]);
    EXPECT_EQ(n[12].ifTrue, &n[13]);
    EXPECT_EQ(n[11].ifFalse, &n[14]);
    const char* names[] = {"hasGoldKey", "takeRedKey", "takeGreenKey", "takeBlueKey"};
    for (int i = 0; i < 4; ++i)
        EXPECT_STREQ(Kelmar::Room::codeTreeFuncToString(n[11 + i].func), names[i]);
    EXPECT_EQ(room.triggers[3].codeTree->data, &room.mechanisms[0]);

    // A tree of another room may address a door of a room loaded after it.
    EXPECT_EQ(game->rooms[1].triggers[0].codeTree->data, &room.doors[0]);
}

TEST(CodeTrees, RedKeyOpensTheDoorOnceAndIsTakenAway) {
    LevelDir dir("logic");
    auto game = loadGame(dir.path("level.json"));
    Kelmar::Room& room = game->rooms[0];
    ASSERT_FALSE(room.doors[0].open);

    CodeTree::run(room.levers[0].codeTree, game.get());
    EXPECT_FALSE(room.doors[0].open) << "nothing happens without the key";

    game->takeRedKey();
    CodeTree::run(room.levers[1].codeTree, game.get());
    EXPECT_TRUE(room.doors[0].open);
    EXPECT_FALSE(game->swimmer.redKey);

    // The other room's tree toggles the same door back.
    CodeTree::run(game->rooms[1].triggers[0].codeTree, game.get());
    EXPECT_FALSE(room.doors[0].open);
}

TEST(CodeTrees, FunctionTableRoundTripsAndUnknownNamesActAsHasRedKey) {
    const char* names[] = {
        "takeRedKey",      "takeGreenKey",     "takeBlueKey",           "takeGoldKey", "removeRedKey",
        "removeGreenKey",  "removeBlueKey",    "removeGoldKey",         "hasRedKey",   "hasGreenKey",
        "hasBlueKey",      "hasGoldKey",       "launchToggleMechanism", "toggleDoor",  "toggleCollider",
        "toggleMechanism", "launchCameraPath", "playCameraPath"};
    for (const char* name : names)
        EXPECT_STREQ(Kelmar::Room::codeTreeFuncToString(Kelmar::Room::StringToCodeTreeFunc(name)), name);
    EXPECT_EQ(Kelmar::Room::StringToCodeTreeFunc("hasRedkey"),
              Kelmar::Room::StringToCodeTreeFunc("hasRedKey"));
    EXPECT_STREQ(Kelmar::Room::codeTreeFuncToString(nullptr), "unknown");

    // The key functions act on the swimmer's flags.
    Kelmar game;
    CodeTree node;
    node.func = Kelmar::Room::StringToCodeTreeFunc("hasGoldKey");
    EXPECT_EQ(node.func(&game, nullptr), CODE_TREE_FALSE);
    Kelmar::Room::StringToCodeTreeFunc("takeGoldKey")(&game, nullptr);
    EXPECT_EQ(node.func(&game, nullptr), CODE_TREE_TRUE);
    Kelmar::Room::StringToCodeTreeFunc("removeGoldKey")(&game, nullptr);
    EXPECT_FALSE(game.swimmer.goldKey);
}

// A node whose parameters could not be resolved does not run its function and ends the run
// there: neither branch is taken.
TEST(CodeTrees, NodeWithoutDataStopsTheRun) {
    Kelmar game;
    const char* needData[] = {"launchToggleMechanism", "toggleDoor",       "toggleCollider",
                              "toggleMechanism",       "launchCameraPath", "playCameraPath"};
    CodeTree::initPool();
    for (const char* name : needData) {
        SCOPED_TRACE(name);
        CodeTree yes, no, node;
        yes.func = Kelmar::Room::StringToCodeTreeFunc("takeRedKey");
        no.func = Kelmar::Room::StringToCodeTreeFunc("takeBlueKey");
        node.func = Kelmar::Room::StringToCodeTreeFunc(name);
        node.ifTrue = &yes;
        node.ifFalse = &no;
        EXPECT_EQ(node.call(&game), nullptr);
        CodeTree::run(&node, &game);
        EXPECT_FALSE(game.swimmer.redKey);
        EXPECT_FALSE(game.swimmer.blueKey);
    }
    EXPECT_EQ(game.currentCameraPath, nullptr);
    EXPECT_EQ(CodeTree::lastCoroutine(), nullptr);
}

// The trigger fires in frame 0 after the coroutines were resumed; its coroutine is first
// checked in frame 2 and then every frame, and the ifTrue branch runs in the first check that
// finds the path no longer playing.
TEST(CodeTrees, PlayCameraPathWaitsForItsPathFromTheCoroutineList) {
    LevelDir dir("logic");
    auto game = loadGame(dir.path("level.json"));
    Kelmar::Room& room = game->rooms[0];
    CodeTree* cinema = room.triggers[0].codeTree;

    frame(*game, cinema);
    EXPECT_EQ(game->currentCameraPath, &room.cameraPaths[0]);
    EXPECT_FALSE(game->swimmer.goldKey);

    game->currentCameraPath = nullptr; // the path ends right away
    frame(*game);
    EXPECT_FALSE(game->swimmer.goldKey) << "not checked in the frame after the activation";
    frame(*game);
    EXPECT_TRUE(game->swimmer.goldKey) << "checked two frames after the activation";

    // Still playing: it keeps waiting, once per frame, and continues when replaced.
    game->removeGoldKey();
    frame(*game, cinema);
    for (int i = 0; i < 5; ++i) {
        frame(*game);
        EXPECT_FALSE(game->swimmer.goldKey) << i;
    }
    frame(*game, room.triggers[1].codeTree);
    EXPECT_EQ(game->currentCameraPath, &room.cameraPaths[1]);
    frame(*game);
    EXPECT_TRUE(game->swimmer.goldKey) << "the first path was replaced";
    EXPECT_FALSE(game->swimmer.greenKey);

    // A new level drops waiting coroutines.
    game->loadLevel(dir.path("level.json").c_str());
    EXPECT_EQ(CodeTree::coroutines[0].size() + CodeTree::coroutines[1].size(), 0u);
}

TEST(CodeTrees, LaunchToggleMechanismStartsOrReverses) {
    LevelDir dir("logic");
    auto game = loadGame(dir.path("level.json"));
    Kelmar::Mechanism& m = game->rooms[0].mechanisms[0];
    CodeTree* launch = game->rooms[0].triggers[3].codeTree;
    CodeTree::run(launch, game.get());
    EXPECT_TRUE(m.moving);
    EXPECT_EQ(m.time, 0);
    m.advance(0.5f);
    CodeTree::run(launch, game.get());
    EXPECT_TRUE(m.moving);
    EXPECT_TRUE(m.end);
    EXPECT_FLOAT_EQ(m.time, 1.5f);
}

TEST(CodeTrees, RecordsOfTheLogicRoom) {
    LevelDir dir("logic");
    auto game = loadGame(dir.path("level.json"));
    Kelmar::Room& room = game->rooms[0];
    // Two waypoints always run from 0 to 1; a missing ratio reads 0.
    ASSERT_EQ(room.cameraPaths.size(), 2u);
    EXPECT_EQ(room.cameraPaths[0].waypoints[0].timeRatio, 0);
    EXPECT_EQ(room.cameraPaths[0].waypoints[1].timeRatio, 1);
    EXPECT_EQ(room.cameraPaths[1].waypoints[1].timeRatio, 0);
    EXPECT_TRUE(room.cameraPaths[1].waypoints[2].up == vec3f(0, 0, 1));
    EXPECT_EQ(room.collectibles[0].displayable, &room.staticObjects[2]);
    EXPECT_FALSE(room.collectibles[0].taken);
    EXPECT_EQ(room.leverCount, 2u);
    EXPECT_EQ(room.levers[1].mechanism.objectGroups.size(), 1u);
    EXPECT_FLOAT_EQ(room.levers[1].mechanism.duration, 2);
    EXPECT_FALSE(room.levers[1].mechanism.end);
}
