#pragma once

#include <string>
#include <vector>

#include "ClientWindowEventHandler.h"
#include "FlatObject.h"
#include "GLShader.h"
#include "Object3D.h"
#include "Texture.h"
#include "World.h"
#include "vec2f.h"

// A small walled landscape (a central room, four corner huts, trees, wood piles) drawn as a
// small round world seen from an orbiting camera: the ground is a disc of grass tiles around
// the view centre and everything beyond `terrainRadius` rolls down over the rim of the disc
// like a horizon. Space cycles the camera mode (pan the landscape, turn the orbit, change the
// radius), the arrows drive the mode, F2 switches perspective and orthographic views.
class Tarvik : public ClientWindowEventHandler {
public:
    // Where one object stands before the pan and the bending.
    struct Car {
        float x = 0.0f, y = 0.0f, z = 0.0f;
    };

    // How renderObject shows an object.
    enum class Placement { Hidden, Flat, Bent };

    static constexpr int treeCapacity = 30;
    static constexpr int wallCapacity = 113;
    static constexpr int tallWallCapacity = 119;
    static constexpr int woodCapacity = 125;
    static constexpr int floorWoodCapacity = 145;

    // F2 and Space act once per press.
    bool projectionLatch = false, spaceLatch = false;
    World world;
    FlatObject sky;
    // Drawn at every integer grid position of the disc.
    FlatObject groundTile;
    Texture wallTexture, grassTexture, treeTexture, skyTexture, woodTexture;
    Object3D quadMesh;
    Object3D treeMesh, wallMesh, tallWallMesh, woodMesh, floorWoodMesh, backgroundMesh;
    // The objects and the sky.
    Shader lightShader;
    // The ground tiles.
    Shader terrainShader;
    Car trees[treeCapacity];
    Car walls[wallCapacity];
    Car tallWalls[tallWallCapacity];
    Car woods[woodCapacity];
    Car floorWoods[floorWoodCapacity];
    // The tall-wall table has room for the door gaps too; only the first tallWallCount
    // entries are pieces.
    int tallWallCount = 0;
    // Each draws every placement of one kind.
    FlatObject treeObject, wallObject, tallWallObject, woodObject, floorWoodObject;
    // Offset of the landscape under the disc, each axis -25 to 25.
    vec2f pan;
    // Radians.
    float orbitYaw = 0.0f, orbitPitch = 0.0f;
    // Radius of the flat part of the disc, at least 0.
    float terrainRadius = 15.0f;
    // 0 pan, 1 orbit, 2 radius.
    int cameraMode = 0;
    bool perspective = true;
    float halfHeight = 0.0f;
    float viewWidth = 0.0f, viewHeight = 0.0f;
    // The files the last init could not read, one line each ("file: what is wrong").
    std::vector<std::string> problems;

    Tarvik();

    // Loads every picture, mesh and shader and fills the landscape. False when a file could not
    // be read: `problems` names each one (the scene would otherwise run with pieces missing).
    bool init();
    void onResize(int width, int height);
    void prepare(float dt);
    void render();
    void shutdown();
    // Fills the placement tables (part of the trees at random) and sets up the drawing objects.
    void reset();
    // Draws one placement of an object: flat within the radius, rolled over the rim beyond it,
    // not at all beyond outerRadius. The caller has bound the texture.
    void renderObject(FlatObject* object, Tarvik::Car placement, float outerRadius);

    // Where an object standing at place (already panned) is drawn for a disc of radius r and
    // an outer radius R. For Bent, model gets the object's model matrix: moved in to the rim,
    // then rolled about the rim's direction over an edge of radius 4 below it, by a quarter of
    // its distance beyond the rim in radians, at most half a turn.
    static Placement bendOverRim(const vec3f& place, float anchorX, float anchorY, float r, float R,
                                 float* model);
};
