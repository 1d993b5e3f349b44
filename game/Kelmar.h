#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "AABB.h"
#include "ClientWindowEventHandler.h"
#include "GLShader.h"
#include "JsonUtils.h"
#include "KelmarCollider.h"
#include "LevelReport.h"
#include "Object3D.h"
#include "ObjectApp.h"
#include "ObjectText.h"
#include "Quaternion.h"
#include "SoundEvent.h"
#include "Texture.h"
#include "World.h"
#include "vec2f.h"
#include "vec3f.h"

class Kelmar;

// Result of every code-tree node function.
enum CodeTreeReturnType {
    CODE_TREE_FALSE = 0,     // continue with ifFalse
    CODE_TREE_TRUE = 1,      // continue with ifTrue
    CODE_TREE_COROUTINE = 2, // stop here; a coroutine has been queued to carry on later
};

// The underwater game: nine room slots, the level's shared resources, the swimmer and
// everything drawn around it.
class Kelmar : public ClientWindowEventHandler {
public:
    // ---- room records -------------------------------------------------------------------

    using Collider = KelmarCollider;

    // A static object: a placed instance of one of the level's displayables.
    class KelmarDisplayable {
    public:
        Transform transform;
        Texture* texture = nullptr;
        ObjectApp* model = nullptr;
        // What the room file said that the game does not read again, kept so the room writer
        // can write the same room back: the object's id, and whether the file gave ox, oy, oz
        // (even all zero: an object with an id or a rotation generates no collider).
        std::string id;
        bool orientationGiven = false;

        vec3f& position() { return transform.position; }
        Quaternion& orientation() { return transform.orientation; }
    };

    class Room;

    class Door {
    public:
        Room* room = nullptr; // destination; a door without one cannot be passed
        vec3f playerPosition;
        AABB roomChangeAABB;
        bool open = false;
        std::string id; // the room file's id, for the room writer
    };

    // Moves a set of static objects together along key frames; child groups move relative
    // to it.
    class ObjectGroup {
    public:
        std::vector<Transform*> transforms;
        std::vector<vec3f> anchors;
        std::vector<Quaternion> relativeOrientations;
        std::vector<vec3f> framePositions;
        std::vector<Quaternion> frameOrientations;
        std::vector<float> frameTimeRatios;
        // Owned by the room (Room::childGroups); copies of a group share them.
        std::vector<ObjectGroup*> children;

        // Poses the objects and children at time ratio t under the parent pose.
        void interpolate(float t, vec3f parentPosition, Quaternion parentOrientation);
        // The last frame when atEnd, the first otherwise.
        void toExtremity(bool atEnd, vec3f parentPosition, Quaternion parentOrientation);
    };

    class Mechanism {
    public:
        vec3f position;
        Quaternion orientation;
        bool end = false;
        bool moving = false;
        float direction = 1;
        float time = 0;
        float duration = 0;
        std::vector<ObjectGroup> objectGroups;
        // The room file's id of the definition, for the room writer; a lever's copy keeps the
        // id of the definition it was copied from.
        std::string id;

        void toggleExtremity();
        // One frame of a moving mechanism; true when it reached the other extremity in this
        // frame (a lever then runs its tree).
        bool advance(float dt);
        // Starts an idle mechanism, or sends a moving one back where it came from.
        void launchToggle();
        // Snaps to the other extremity without animation.
        void toggle();
    };

    class CodeTree;
    using CodeTreeFunc = CodeTreeReturnType (*)(Kelmar* game, void* data);

    class CodeTree {
    public:
        CodeTreeFunc func = nullptr;
        CodeTree* ifTrue = nullptr;
        CodeTree* ifFalse = nullptr;
        void* data = nullptr;

        // Runs this node; the next node, or null when the run ends here.
        CodeTree* call(Kelmar* game);
        void setData(void* data, unsigned size, bool isPointer);

        static std::vector<CodeTree> coroutines[2];
        static unsigned frameIndex;

        static void runCoroutines(Kelmar* game);
        static void pushCoroutine(CodeTree node);
        static CodeTree* lastCoroutine();
        static void initPool();
        // Runs a whole tree from its root (nothing when root is null).
        static void run(CodeTree* root, Kelmar* game);
    };

    class CameraWaypoint {
    public:
        vec3f eye;
        vec3f target;
        vec3f up = vec3f(0, 0, 1);
        float timeRatio = 0;
    };

    class CameraPath {
    public:
        float duration = 0;
        float time = 0;
        std::vector<CameraWaypoint> waypoints;
        std::string id; // the room file's id, for the room writer
    };

    class Trigger {
    public:
        CodeTree* codeTree = nullptr;
        AABB aabb;
        vec3f position;
    };

    class Lever {
    public:
        CodeTree* codeTree = nullptr;
        AABB interactionAABB;
        Mechanism mechanism;
    };

    class Collectible {
    public:
        KelmarDisplayable* displayable = nullptr;
        bool taken = false;
        Trigger trigger;
    };

    class Seaweed {
    public:
        vec3f position;
        vec3f offset;
        vec3f direction;
        vec3f speed;
        vec2f tilt;

        // One frame of sway: each axis runs between -1 and 1 and turns back at the ends.
        void sway(float dt);
    };

    class Swimmer {
    public:
        ObjectApp body;
        vec3f previousPosition;
        vec3f position;
        float strokeFactor = 1;
        float charge = 0;
        float speed = 0;
        vec3f velocity;
        vec3f strokeDirection;
        float animationTime = 0;
        bool redKey = false;
        bool greenKey = false;
        bool blueKey = false;
        bool goldKey = false;
        float yaw = 0;
        float pitch = 0;
    };

    class SwimmerTransform {
    public:
        vec3f position;
        vec3f up;
    };

    // (room, id) → record: static objects, doors, mechanisms, camera paths and the flags of
    // toggleable colliders, filled while a level loads.
    using NamedObjects = std::map<std::pair<Room*, std::string>, void*>;
    using TexturesByPath = std::map<std::string, Texture*>;
    using DisplayablesByName = std::map<std::string, ObjectApp*>;
    using RoomsByName = std::map<std::string, Room*>;
    // Static objects that have an "id", by object (kept for the duration of a room load).
    using TransformIds = std::map<Transform*, std::string>;
    using TransformsById = std::map<std::string, Transform*>;

    // Where the room's collision mesh came from in the last load.
    enum class MeshSource { none, cache, built };

    class Room {
    public:
        static constexpr unsigned maxSeaweeds = 120;
        static constexpr unsigned maxStaticObjects = 400;
        static constexpr unsigned maxCollectibles = 10;
        static constexpr unsigned maxLevers = 5;
        static constexpr unsigned maxDoors = 3;
        static constexpr unsigned maxMechanisms = 20;
        static constexpr unsigned maxCodeTreeNodes = 20;
        static constexpr unsigned maxTriggers = 10;

        float left = 0, right = 0, top = 0, bottom = 0;
        Seaweed seaweeds[maxSeaweeds];
        KelmarDisplayable staticObjects[maxStaticObjects];
        Collectible collectibles[maxCollectibles];
        Lever levers[maxLevers];
        Door doors[maxDoors];
        Mechanism mechanisms[maxMechanisms];
        CodeTree codeTreeNodes[maxCodeTreeNodes];
        Trigger triggers[maxTriggers];
        std::unique_ptr<Collider[]> staticColliders;
        std::unique_ptr<Collider[]> toggleableColliders;
        std::unique_ptr<bool[]> toggleableActive;
        // The room file's id of each toggleable collider, for the room writer.
        std::vector<std::string> toggleableIds;
        uint32_t leverCount = 0, doorCount = 0, mechanismCount = 0, staticObjectCount = 0,
                 collectibleCount = 0, codeTreeNodeCount = 0, triggerCount = 0, staticColliderCount = 0,
                 toggleableColliderCount = 0;
        bool transitioning = false;
        bool entryTransition = false;
        float transitionTime = 0;
        Door* transitionDoor = nullptr;
        std::vector<CameraPath> cameraPaths;
        int32_t seed = 0;
        ObjectApp meshApp;
        Object3D mesh;
        std::unique_ptr<Object3D[]> staticColliderMeshes;
        // The static colliders the file lists (the first of staticColliders, one box mesh each);
        // the colliders generated from wall and floor objects follow them.
        uint32_t listedColliderCount = 0;

        // Child object groups made by the loader; emptied with the room.
        std::list<ObjectGroup> childGroups;
        // How the collision mesh was obtained in the last load.
        MeshSource meshSource = MeshSource::none;
        // The file this room was last loaded from.
        std::string path;

        // ---- loading (problems go to report; a null report prints only) ----
        // The steps are the functions over RoomLoad (RoomLoad.h). unsavableCaches holds the
        // cache files whose failed save was already reported; null reports every failure.
        void loadRoom(const char* path, TexturesByPath* texturesByPath,
                      DisplayablesByName* displayablesByName, RoomsByName& roomsByName,
                      NamedObjects& namedObjects, LevelReport* report = nullptr,
                      std::set<std::string>* unsavableCaches = nullptr);
        void loadMechanism(const rapidjson::Value& roomValue, Mechanism& mechanism, std::string id,
                           TransformIds& transformIds);
        // Child groups nest at most this deep; deeper ones are left out with a problem.
        static constexpr unsigned maxGroupDepth = 32;
        unsigned groupDepth = 0;
        // False (with a problem naming member) when the group has no key frame and cannot be posed.
        bool loadObjectGroup(const rapidjson::Value& groupValue, ObjectGroup& group,
                             TransformsById& transformsById, const std::string& member = "objectGroup");
        // referrer names the member that asked for the tree, for the problem when none matches.
        void loadCodeTree(const rapidjson::Value& roomValue, CodeTree*& out, std::string id,
                          RoomsByName& roomsByName, NamedObjects& namedObjects,
                          const std::string& referrer = "codeTreeId");
        CodeTree loadCodeTreeCode(const rapidjson::Value& nodeValue, RoomsByName& roomsByName,
                                  NamedObjects& namedObjects, const std::string& member = "code");
        void loadCodeTreeParams(const rapidjson::Value& nodeValue, CodeTree& node, RoomsByName& roomsByName,
                                NamedObjects& namedObjects, const std::string& member = "code");
        static CodeTreeFunc StringToCodeTreeFunc(const std::string& name);
        static const char* codeTreeFuncToString(CodeTreeFunc func);
        // A door or mechanism index a code tree was given; checked against the target room's
        // count once every room is loaded (before that only the table's capacity is known).
        struct CodeTreeTarget {
            Room* room;
            bool door; // otherwise a mechanism
            unsigned index;
            std::string member;
        };
        std::vector<CodeTreeTarget> codeTreeTargets;
        void checkCodeTreeTargets(RoomsByName& roomsByName);
        // The id each built tree was built from, by root node, for traces of a run.
        std::vector<std::pair<const CodeTree*, std::string>> codeTreeIds;

        // ---- emptying and decoration ----
        void roomDefault(float left, float right, float bottom, float top);
        // roomDefault plus the colliders and meshes of the last load; the room mesh is left
        // placed with no triangles and the given texture.
        void emptyRoom(Texture* meshTexture = nullptr);
        // Places the 120 seaweeds in 20 clumps from `seaweedSeed`, or from the wall clock.
        void randomSeaweed();
        // The seed of the seaweed; empty (the game) seeds with the wall clock, so every run
        // differs. Set by fixSeaweedSeed.
        std::optional<uint32_t> seaweedSeed;

        // ---- writing; false (with a problem in report) when the file cannot be written ----
        bool toJson(const char* path, TexturesByPath* texturesByPath, DisplayablesByName* displayablesByName,
                    RoomsByName& roomsByName, LevelReport* report = nullptr);
        void objectGroupToJson(JsonWriter& writer, ObjectGroup& group,
                               std::map<Transform*, std::string>& names);
        void codeTreeToJson(JsonWriter& writer, CodeTree* node, RoomsByName& roomsByName);
        void codeTreeParamsToJson(JsonWriter& writer, CodeTree* node, RoomsByName& roomsByName);
        void collectDynamicTransforms(std::map<Transform*, std::string>& names);
        void collectTransformsInObjectGroup(ObjectGroup* group, std::map<Transform*, std::string>& names);

        // Load-time context for the problems of the current load.
        LevelReport* report = nullptr;
        void problem(const std::string& member, const std::string& message);
    };

    // ---- the game object ------------------------------------------------------------------

    static constexpr unsigned maxRooms = 9;
    // Where a game starts in the first room: init sets x and y, z stays the reset's.
    static constexpr float startX = 25, startY = 25, startZ = -5;
    // Size of the per-frame collision list.
    static constexpr unsigned maxFrameColliders = 1024;

    bool resetLatch = false, helpLatch = false, strokeLatch = false, leverLatch = false;
    CameraPath* currentCameraPath = nullptr;
    Texture waterTexture;
    World world;
    World hudWorld;
    // The overlay board twice as fine (40 x 22.5), for the notice's letters.
    World noticeWorld;
    static constexpr float noticeScale = 2.0f;
    ObjectText noticeText, noticeShadow;
    std::string noticeShown;
    Texture wallTexture;
    Texture cliffTexture;
    Texture blackTexture;
    Texture seaweedTexture;
    Texture keyTextures[4];
    Texture ctrlTexture;
    Texture controlsTexture;
    Texture waterFrames[32];
    int32_t waterFrame = 0;
    Object3D quadMesh;
    Object3D seaweedMesh;
    Object3D wallMesh;
    Object3D swimmerMesh;
    Shader basicShader;
    Shader waterShader;
    Shader seaweedShader;
    Shader underwaterShader;
    Shader transitionShader;
    // Lays down the depth of the room's mesh (only where the renderer draws a depth prepass).
    Shader depthShader;
    // Kept for the game's start-up rules, which read and upload every built-in picture, mesh
    // and program (a missing one is reported at start like the others); the underwater game
    // draws nothing with them.
    Texture fontTexture;
    Texture woodTexture;
    Texture refractionTexture;
    Object3D tallWallMesh;
    Object3D floorWoodMesh;
    Shader gameoverShader;
    Shader refractionShader;
    float clock = 0;
    float helpTimer = 0;
    float helpDuration = 10;
    Room rooms[maxRooms];
    RoomsByName roomsByName;
    Room* currentRoom = nullptr;
    float transitionDuration = 0.7f;
    ObjectApp seaweedObject;
    ObjectApp borderObject;
    ObjectApp waterBody;
    ObjectApp blackQuad;
    ObjectApp keyIcons[4];
    ObjectApp ctrlIcon;
    ObjectApp controlsPicture;
    vec2f steering;
    float viewWidth = 0, viewHeight = 0;
    Swimmer swimmer;
    std::list<std::pair<float, SwimmerTransform>> trail;
    vec3f cameraEye;
    Object3D topBorderMesh;
    std::unique_ptr<Texture[]> levelTextures;
    std::unique_ptr<ObjectApp[]> levelDisplayables;
    std::unique_ptr<Object3D[]> levelModels;
    unsigned levelTextureCount = 0, levelDisplayableCount = 0, levelModelCount = 0;

    // Problems found by the last loadLevel.
    LevelReport levelReport;
    // Cache files that could not be written by this game; the failure is reported once per file.
    std::set<std::string> unsavableCaches;
    // The per-frame collision list, refilled every frame.
    Collider colliders[maxFrameColliders];
    // The smoothed camera up, kept from the first rendered frame on (resets keep it too).
    std::optional<vec3f> oldSwimmerUp;
    // Whether prepare polls the input itself. A program that reads the key edges before the game
    // runs (the room editor) polls instead, once a frame, and clears it: a second poll would take
    // the edges and the wheel away from the trace of what was read.
    bool pollsInput = true;
    // The level reset() loads; a tool may point it at another level file.
    std::string levelPath = "data/Kelmar/level.json";

    // What the last prepare did that the room's state does not show, for traces of a run:
    // the triggers the swimmer entered (indices in the current room's table) and the trees
    // run from their root (levers, collectibles, triggers; not the resumed coroutines).
    struct FrameEvents {
        std::vector<unsigned> triggersEntered;
        std::vector<const CodeTree*> treesRun;
    };
    FrameEvents frameEvents;
    // What the player should hear from the last prepare, in the order it happened: emptied
    // when prepare starts, filled by the game, read by the program after prepare.
    std::vector<SoundEvent> soundEvents;

    Kelmar() { app = this; }

    // ---- application interface ----
    bool init();
    void onResize(int width, int height);
    void prepare(float dt);
    void render();
    // The shell's notice ("Paused", "Sound off", "Screenshot saved: ...") across the top of the
    // frame at `opacity`, drawn after render().
    void drawNotice(const std::string& text, float opacity);
    void reset();
    void shutdown();

    // ---- level ----
    void loadLevel(const char* path);
    // Puts the swimmer in a room at a position (the room's frame) facing a heading, the yaw in
    // degrees (0 faces -y, 90 faces +x, 180 +y, 270 -x), as if it had just arrived: the camera
    // trail starts again and triggers count from this position.
    void startIn(Room* room, const vec3f& position, float headingDegrees);
    // A texture's "wrapMode" text: "repeat", "clampToEdge", "clampToBorder", else mirrored repeat.
    static Texture::TextureRepeatMode wrapModeFromText(const char* text);
    // The level's path → texture and name → displayable tables of the last load, rebuilt from
    // the level file for tools that write rooms back (first entry wins, as in the load). Const:
    // it reads the file and hands out pointers into the level's tables, changing nothing.
    void levelTables(const char* path, TexturesByPath& texturesByPath,
                     DisplayablesByName& displayablesByName) const;

    // ---- swimmer collision response ----
    void slidePlayer(const vec3f& start, vec3f& end, float r, Collider* list, unsigned int count);

    // ---- borders and seaweed ----
    // The cliff ring of the current room from its seed; ends with updateTopBorderMesh.
    void buildTopBorderMesh();
    // Moves the ring's points to the current room's sides and its seed's crests.
    void updateTopBorderMesh();
    // Every room's seaweed is drawn from `seed` instead of the wall clock from the next load on
    // (scripted runs that must draw the same picture in every edition and every run).
    void fixSeaweedSeed(uint32_t seed) {
        for (Room& room : rooms)
            room.seaweedSeed = seed;
    }

    // ---- drawing ----
    void renderObject(ObjectApp* app, Texture* texture, vec3f position);
    void renderUnderwaterObject(ObjectApp* app, Texture* texture, vec3f position, float* M);
    // render() is these two: the trailing camera (or the camera path) placed in `world`, with no
    // GPU call, then the frame drawn from it. Drawing changes nothing but `waterFrame`, so a test
    // can draw one moment twice.
    void placeCamera();
    void drawFrame();
    // The steps of drawFrame, in its order. The underwater program bound with the light and
    // the water frame; M gets the refraction's turn of the light.
    void bindUnderwaterShader(float* M);
    // The opaque passes, after the room mesh's depth when that pays (see the comment inside).
    void drawOpaqueScene(float* M);
    void drawSeaweed();
    // The water's body, seen only from above the surface or from outside the room.
    void drawWaterBody();
    // The black fade of a door passage and the controls picture of the first seconds.
    void drawFades();
    // The lever prompt and the keys held.
    void drawHudIcons();
    // The top border, the static objects, the swimmer and the room's mesh, with their shaders
    // and uniforms.
    void drawOpaquePasses(float* M);
    bool roomMeshDrawn() const;
    // The room mesh's depth alone, as the depth prepass; leaves the mesh's transform as it was.
    void drawRoomMeshDepth();
    // Every picture those passes draw is opaque (see Renderer::depthPrepass).
    bool opaquePassesHide() const;
    bool staticObjectShown(const Room& R, const KelmarDisplayable& object) const;

    // ---- keys, changed by the code trees ----
    // Taking a key sounds; the gold key, the one to the treasure, sounds as the treasure.
    void takeRedKey() { takeKey(swimmer.redKey, SoundEvent::KeyTaken); }
    void takeGreenKey() { takeKey(swimmer.greenKey, SoundEvent::KeyTaken); }
    void takeBlueKey() { takeKey(swimmer.blueKey, SoundEvent::KeyTaken); }
    void takeGoldKey() { takeKey(swimmer.goldKey, SoundEvent::Treasure); }
    void removeRedKey() { swimmer.redKey = false; }
    void removeGreenKey() { swimmer.greenKey = false; }
    void removeBlueKey() { swimmer.blueKey = false; }
    void removeGoldKey() { swimmer.goldKey = false; }
    void takeKey(bool& held, SoundEvent sound) {
        held = true;
        soundEvents.push_back(sound);
    }
};
