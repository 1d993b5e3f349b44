/*
 * Sets up and draws a walled landscape on a small round world. init loads every texture, mesh and
 * shader and gathers unreadable files into `problems`. reset fills fixed-size placement tables for
 * trees, walls, tall walls and wood. prepare turns buttons and stick into the pan, orbit or radius
 * of the active camera mode. Each frame render draws the sky, then a disc of grass tiles, then
 * every placement through renderObject, which moves one shared FlatObject per kind to the panned
 * spot and asks bendOverRim whether to draw it flat, rolled over the rim, or not at all.
 */
#include "Tarvik.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>

#include "InputManager.h"
#include "Matrix.h"
#include "Renderer.h"

namespace {

// The picture is uploaded and its pixels dropped whether or not loading succeeded; a failure only
// adds the texture's error line to `problems`.
void loadTexture(Texture& texture, const char* path, std::vector<std::string>& problems) {
    texture.load(path);
    if (!texture.error.ok()) problems.push_back(texture.error.line());
    texture.loadToGPU();
    texture.deletePixels();
}

// As with textures, buffers are generated even when loading fails; the mesh's lastError is the
// line recorded.
void loadMesh(Object3D& mesh, const char* path, std::vector<std::string>& problems) {
    if (!mesh.load(path)) problems.push_back(mesh.lastError);
    mesh.genBuffers();
}

// The shader reports a missing source itself, as it carries on without it.
void loadShader(Shader& shader, const std::string& base, std::vector<std::string>& problems) {
    // Opens each stage file only to see whether it can be opened, so a missing .vert or .frag
    // shows up in `problems` while shader.load still runs.
    for (const char* stage : {".vert", ".frag"}) {
        if (!std::ifstream(base + stage)) problems.push_back(base + stage + ": cannot be opened");
    }
    shader.load(base);
}

// The light comes from above, behind the camera's starting place.
vec3f lightDirection() {
    // The length is √6 ≈ 2.449, so the result is about (-0.408, 0.408, -0.816); both shaders are
    // sent this same vector.
    vec3f l(-1.0f, 1.0f, -2.0f);
    l.normalize();
    return l;
}

} // namespace

Tarvik::Tarvik() {
    app = this;
}

// Latches and `problems` are cleared first, so a second init does not inherit an old press or old
// failures.
bool Tarvik::init() {
    projectionLatch = false;
    spaceLatch = false;
    problems.clear();

    loadTexture(wallTexture, "data/wall.bmp", problems);
    loadTexture(grassTexture, "data/grass.png", problems);
    loadTexture(treeTexture, "data/whitepixel.bmp", problems);
    loadTexture(skyTexture, "data/sky/stars/stars.bmp", problems);
    loadTexture(woodTexture, "data/wood.bmp", problems);
    skyTexture.setWrapMode(Texture::Repeat);
    wallTexture.setWrapMode(Texture::Repeat);
    woodTexture.setWrapMode(Texture::Repeat);
    wallTexture.smooth(false);
    woodTexture.smooth(false);

    loadMesh(quadMesh, "data/quad.json", problems);
    loadMesh(treeMesh, "data/meshes/display/tree.json", problems);
    loadMesh(wallMesh, "data/meshes/display/wall.json", problems);
    loadMesh(tallWallMesh, "data/meshes/display/tallWall.json", problems);
    loadMesh(woodMesh, "data/meshes/display/wood.json", problems);
    loadMesh(floorWoodMesh, "data/meshes/display/floorWood.json", problems);
    loadMesh(backgroundMesh, "data/quadBackground.json", problems);

    // The sky is a background quad scaled to 200 x 200, one unit below the ground and centred on
    // its anchor; reset later sets its y to 50.
    sky.init(0, 0, -1, &backgroundMesh, &skyTexture);
    sky.setScale(200, 200, 1);
    sky.setAnchor(0.5f, 0.5f, 0);
    groundTile.init(0, 0, 0, &quadMesh, &grassTexture);
    groundTile.setAnchor(0.5f, 0.5f, 0);

    // reset binds each shared drawing object to a mesh and texture loaded above, so it runs after
    // the loads.
    reset();

    // Each entry is a uniform name, 0, and its float count: 16 for a 4x4 matrix, 9 for the 3x3
    // inverse model matrix and 3 for a direction. The count passed to setInput (5 here, 7 below)
    // is the number of entries.
    const Shader::UniformLayout lightUniforms[] = {{"mvMat", 0, 16},
                                                   {"projMat", 0, 16},
                                                   {"modelMat", 0, 16},
                                                   {"inverseModelMat", 0, 9},
                                                   {"lightDirection", 0, 3}};
    loadShader(lightShader, "data/shaders/basic-directional-light", problems);
    lightShader.setInput(0, lightUniforms, 5);
    lightShader.compile();
    const Shader::UniformLayout terrainUniforms[] = {
        {"finalMatrix", 0, 16}, {"mvMat", 0, 16},     {"projMat", 0, 16},      {"modelMat", 0, 16},
        {"pos", 0, 2},          {"terrainRay", 0, 1}, {"lightDirection", 0, 3}};
    loadShader(terrainShader, "data/shaders/conveyor-map", problems);
    terrainShader.setInput(0, terrainUniforms, 7);
    terrainShader.compile();

    // Camera state goes back to pan mode, perspective, no orbit turn and a flat radius of 15;
    // `pan` keeps its value.
    cameraMode = 0;
    perspective = true;
    orbitYaw = 0.0f;
    orbitPitch = 0.0f;
    terrainRadius = 15.0f;
    // True only when no file was reported; the scene is set up either way.
    return problems.empty();
}

void Tarvik::reset() {
    // Seeded from the clock, so the randomly placed trees differ from run to run.
    std::srand(static_cast<unsigned>(std::time(nullptr)));

    // Two rows of trees lining the path from the central room's door to the gate, and two
    // scattered groves between the huts, kept off the east and west boundary.
    for (int i = 0; i < 7; i++) {
        // Trees i and i + 7 share y = -4(i + 1), so the two rows run from y = -4 to y = -28 at x =
        // 3 and x = 11.
        const float y = -4.0f * static_cast<float>(i + 1);
        trees[i] = {3.0f, y, 0.0f};
        trees[i + 7] = {11.0f, y, 0.0f};
    }
    for (int i = 14; i < 21; i++) {
        // x falls in -40..-1, and values -32..-28 move 4 further west, to -36..-32. For example,
        // rand() % 40 = 9 gives -31, which is drawn at -35. y is -7..6.
        int x = std::rand() % 40 - 40;
        if (x >= -32 && x <= -28) x -= 4;
        const int y = std::rand() % 14 - 7;
        trees[i] = {static_cast<float>(x), static_cast<float>(y), 0.0f};
    }
    for (int i = 21; i < treeCapacity; i++) {
        // x falls in 20..39, and values 28..32 move 4 east, to 32..36, mirroring the western
        // grove.
        int x = std::rand() % 20 + 20;
        if (x >= 28 && x <= 32) x += 4;
        const int y = std::rand() % 14 - 7;
        trees[i] = {static_cast<float>(x), static_cast<float>(y), 0.0f};
    }

    // The boundary between the huts; the south side is raised over the gate.
    int w = 0;
    // Each side has 17 pieces 2 units apart, s = -16 to 16. On the south side (y = -30), the seven
    // pieces with s from 0 to 12 sit at z = 4, above the gate opening.
    for (int k = 0; k < 17; k++) {
        const float s = -16.0f + 2.0f * static_cast<float>(k);
        walls[w++] = {s, -30.0f, (s > -2.0f && s < 14.0f) ? 4.0f : 0.0f};
    }
    for (int k = 0; k < 17; k++)
        walls[w++] = {-16.0f + 2.0f * static_cast<float>(k), 30.0f, 0.0f};
    for (int k = 0; k < 17; k++)
        walls[w++] = {-30.0f, -16.0f + 2.0f * static_cast<float>(k), 0.0f};
    for (int k = 0; k < 17; k++)
        walls[w++] = {30.0f, -16.0f + 2.0f * static_cast<float>(k), 0.0f};
    const Car singleWalls[] = {
        // The central room: the lintel over its door and a ring of pieces on its top.
        {6, 0, 4},
        {0, 0, 6},
        {12, 0, 6},
        {0, 12, 6},
        {12, 12, 6},
        {6, 12, 6},
        {0, 6, 6},
        {12, 6, 6},
        // The gate's posts.
        {-2, -30, 2},
        {14, -30, 2},
        {-2, -30, 4},
        {14, -30, 4},
        // Lintels over the huts' doors.
        {-24, -18, 4},
        {-18, -24, 4},
        {-24, -30, 4},
        {-24, 18, 4},
        {-18, 24, 4},
        {-24, 30, 4},
        {24, -18, 4},
        {18, -24, 4},
        {24, -30, 4},
        {24, 18, 4},
        {18, 24, 4},
        {24, 30, 4},
        // The huts' corners, one piece higher: the corners of the whole area among them.
        {-30, -30, 6},
        {-18, -30, 6},
        {-30, -18, 6},
        {-18, -18, 6},
        {-30, 18, 6},
        {-18, 18, 6},
        {-30, 30, 6},
        {-18, 30, 6},
        {18, -30, 6},
        {30, -30, 6},
        {18, -18, 6},
        {30, -18, 6},
        {18, 18, 6},
        {30, 18, 6},
        {18, 30, 6},
        {30, 30, 6},
        // Crenels along the boundary.
        {0, 30, 2},
        {-16, 30, 2},
        {16, 30, 2},
        {-30, 0, 2},
        {30, 0, 2},
    };
    // The four sides give 17 x 4 = 68 pieces and this list gives 45 more. Together they must equal
    // wallCapacity (113) exactly, or the build stops here.
    static_assert(68 + sizeof(singleWalls) / sizeof(singleWalls[0]) == wallCapacity);
    for (const Car& c : singleWalls)
        walls[w++] = c;

    // Square rooms of 12 x 12 with sides of pieces every 2 units, starting at (x0, y0). A side
    // listed in `doors` (0 south, 1 east, 2 north, 3 west) leaves its middle piece out.
    tallWallCount = 0;
    // Side 0 runs east along y0, side 1 north along x0 + 12, side 2 west along y0 + 12 and side 3
    // south along x0. Each side places pieces at offsets 0, 2, ..., 10, so every corner gets
    // exactly one piece.
    auto room = [this](float x0, float y0, std::initializer_list<int> doors) {
        auto hasDoor = [&](int side) {
            for (int d : doors)
                if (d == side) return true;
            return false;
        };
        for (int side = 0; side < 4; side++) {
            for (int k = 0; k < 6; k++) {
                // k = 3 is the piece at offset 6, the middle of a 12-unit side. For example,
                // room(0, 0, {0}) leaves out (6, 0), which is under the lintel at (6, 0, 4).
                if (k == 3 && hasDoor(side)) continue;
                const float s = 2.0f * static_cast<float>(k);
                Car c;
                switch (side) {
                case 0:
                    c = {x0 + s, y0, 0.0f};
                    break;
                case 1:
                    c = {x0 + 12.0f, y0 + s, 0.0f};
                    break;
                case 2:
                    c = {x0 + 12.0f - s, y0 + 12.0f, 0.0f};
                    break;
                default:
                    c = {x0, y0 + 12.0f - s, 0.0f};
                    break;
                }
                // Five rooms give 5 x 24 - 13 door gaps = 107 pieces, under the capacity of 119;
                // the guard only stops a larger layout from writing past the table.
                if (tallWallCount < tallWallCapacity) tallWalls[tallWallCount++] = c;
            }
        }
    };
    room(0, 0, {0});
    // Each hut's closed side is the one against the area's east or west edge.
    room(-30, -30, {0, 1, 2});
    room(-30, 18, {0, 1, 2});
    room(18, -30, {0, 2, 3});
    room(18, 18, {0, 2, 3});
    // The unused slots are zeroed; render reads only the first tallWallCount of them.
    for (int i = tallWallCount; i < tallWallCapacity; i++)
        tallWalls[i] = Car();

    // Wood piles and floors: the central room's field, then the huts'.
    const float fieldStarts[5][2] = {{2, 2}, {-28, -28}, {-28, 20}, {20, -28}, {20, 20}};
    int f = 0;
    // Each start is the corner of a 5 x 5 grid with spacing 2. Five fields x 25 = 125 =
    // woodCapacity, with a pile and a floor piece at every spot.
    for (const auto& start : fieldStarts) {
        for (int i = 0; i < 5; i++) {
            for (int j = 0; j < 5; j++) {
                const Car c = {start[0] + 2.0f * static_cast<float>(i),
                               start[1] + 2.0f * static_cast<float>(j), 0.0f};
                woods[f] = c;
                floorWoods[f] = c;
                f++;
            }
        }
    }
    // Floor in each door that faces the middle and on the ground in front of it.
    const Car doorFloors[] = {
        {6, 0, 0},     {6, -2, 0},   {4, -2, 0},   {8, -2, 0},   {-18, -24, 0}, {-16, -24, 0}, {-16, -22, 0},
        {-16, -26, 0}, {-18, 24, 0}, {-16, 24, 0}, {-16, 22, 0}, {-16, 26, 0},  {18, -24, 0},  {16, -24, 0},
        {16, -22, 0},  {16, -26, 0}, {18, 24, 0},  {16, 24, 0},  {16, 22, 0},   {16, 26, 0},
    };
    // The 125 field floors plus the 20 door floors must fill floorWoodCapacity (145) exactly.
    static_assert(woodCapacity + sizeof(doorFloors) / sizeof(doorFloors[0]) == floorWoodCapacity);
    for (const Car& c : doorFloors)
        floorWoods[f++] = c;

    treeObject.init(0, 0, 0, &treeMesh, &treeTexture);
    treeObject.setAnchor(0.5f, 0.5f, 0);
    wallObject.init(0, 0, 0, &wallMesh, &wallTexture);
    // Walls and wood are anchored at a corner (1, 1), while trees are centred (0.5, 0.5).
    // bendOverRim subtracts this anchor when it builds a rolled object's matrix.
    wallObject.setAnchor(1, 1, 0);
    tallWallObject.init(0, 0, 0, &tallWallMesh, &wallTexture);
    tallWallObject.setAnchor(1, 1, 0);
    woodObject.init(0, 0, 0, &woodMesh, &woodTexture);
    woodObject.setAnchor(1, 1, 0);
    floorWoodObject.init(0, 0, 0, &floorWoodMesh, &woodTexture);
    floorWoodObject.setAnchor(1, 1, 0);

    sky.y() = 50.0f;
}

void Tarvik::onResize(int width, int height) {
    Renderer::renderer.viewPort(0, 0, width, height);
    // The orthographic view is always 52 units wide, and its half height keeps the window's shape.
    // For example, 800 x 600 gives 600 / 800 x 26 = 19.5.
    halfHeight = static_cast<float>(height) / static_cast<float>(width) * 26.0f;
    viewWidth = static_cast<float>(width);
    viewHeight = static_cast<float>(height);
}

void Tarvik::prepare(float dt) {
    inputManager.pollAll();

    // A press flips the projection once; the latch blocks further flips until the button is
    // released.
    if (inputManager.buttonR1()) {
        if (!projectionLatch) perspective = !perspective;
        projectionLatch = true;
    } else {
        projectionLatch = false;
    }
    if (inputManager.buttonA()) {
        // Cycles 0 → 1 → 2 → 0, again once per press.
        if (!spaceLatch) cameraMode = (cameraMode + 1) % 3;
        spaceLatch = true;
    } else {
        spaceLatch = false;
    }

    const vec2f& stick = inputManager.leftStick();
    // An axis counts only when it is past a dead zone of 0.2, since 0.2² = 0.04.
    const bool stickX = stick.x * stick.x >= 0.04f;
    const bool stickY = stick.y * stick.y >= 0.04f;
    vec2f input;
    // The stick is used only when exactly one axis is past the dead zone; otherwise the d-pad
    // decides. A d-pad diagonal is scaled by 0.707 ≈ 1/√2 so it moves no faster than a straight
    // press.
    if (stickX != stickY) {
        input = stick;
    } else {
        input = inputManager.dPad();
        if ((input.x > 0.5f || input.x < -0.5f) && (input.y > 0.5f || input.y < -0.5f))
            input = vec2f(input.x * 0.707f, input.y * 0.707f);
    }

    if (cameraMode == 0) {
        // Pan moves 10 units per second at full input and is clamped to -25..25 on each axis.
        pan.x += 10.0f * dt * input.x;
        pan.y += 10.0f * dt * input.y;
        pan.x = pan.x < -25.0f ? -25.0f : (pan.x > 25.0f ? 25.0f : pan.x);
        pan.y = pan.y < -25.0f ? -25.0f : (pan.y > 25.0f ? 25.0f : pan.y);
    } else if (cameraMode == 1) {
        // Turns one radian per second at full input, with no limit on either angle.
        orbitYaw += dt * input.x;
        orbitPitch += dt * input.y;
    } else if (cameraMode == 2) {
        // The radius changes 10 units per second and is held at 0 from below.
        terrainRadius += 10.0f * dt * input.y;
        if (terrainRadius < 0.0f) terrainRadius = 0.0f;
    }
}

void Tarvik::render() {
    Renderer::renderer.clear();
    world.loadIdentityModelView();

    lightShader.bind();
    const vec3f light = lightDirection();
    lightShader.sendVector3D("lightDirection", light);

    world.loadIdentityProjection();
    // Perspective uses a 40-unit field of view and the window's aspect ratio; both views clip at 1
    // and 1000.
    if (perspective)
        world.perspectiveProjection(40.0f, viewWidth / viewHeight, 1.0f, 1000.0f);
    else
        world.orthographicProjection(-26.0f, 26.0f, -halfHeight, halfHeight, 1.0f, 1000.0f);

    const float r = terrainRadius;
    // The eye stays 3r from the origin: yaw swings it around the z axis, and pitch moves it along
    // z, with z as up. With r = 15 and both angles 0, the eye sits at (0, -45, 0).
    world.lookAt(3.0f * r * std::sin(orbitYaw), -3.0f * r * std::cos(orbitYaw),
                 -3.0f * r * std::sin(orbitPitch), 0, 0, 0, 0, 0, 10);

    lightShader.sendMatrix4x4("projMat", world.getProjMat());
    // The sky is drawn without writing depth, so it never hides the ground or the objects drawn
    // after it.
    Renderer::renderer.enableDepthMask(false);
    sky.render(world.getMVMat());
    Renderer::renderer.enableDepthMask(true);

    // Ground and objects are drawn out to 15 units past the flat radius and hidden beyond that.
    const float outer = r + 15.0f;

    terrainShader.bind();
    terrainShader.sendVector3D("lightDirection", light);
    terrainShader.sendMatrix4x4("projMat", world.getProjMat());
    terrainShader.sendFloat("terrainRay", r);
    // Tiles sit on the integer grid -40..39 shifted by the pan, so the ground slides with the
    // landscape. Only tiles whose position lies inside `outer` are drawn, and each one's position
    // is sent to the terrain shader.
    for (int i = -40; i < 40; i++) {
        for (int j = -40; j < 40; j++) {
            const float x = static_cast<float>(i) - pan.x;
            const float y = static_cast<float>(j) - pan.y;
            if (x * x + y * y < outer * outer) {
                groundTile.position() = vec3f(x, y, 0);
                terrainShader.sendVector2D("pos", vec2f(x, y));
                groundTile.render(world.getMVMat());
            }
            // The shared tile is put back at the origin after every cell.
            groundTile.position() = vec3f(0, 0, 0);
        }
    }

    lightShader.bind();
    lightShader.sendMatrix4x4("projMat", world.getProjMat());

    // Each texture is bound once before the loops that use it. Tall walls reuse the wall texture
    // and floors reuse the wood texture, because renderObject draws with whatever is already
    // bound.
    if (treeObject.getTexture()) treeObject.getTexture()->bind(0);
    for (const Car& c : trees)
        renderObject(&treeObject, c, outer);
    if (wallObject.getTexture()) wallObject.getTexture()->bind(0);
    for (const Car& c : walls)
        renderObject(&wallObject, c, outer);
    for (int i = 0; i < tallWallCount; i++)
        renderObject(&tallWallObject, tallWalls[i], outer);
    if (woodObject.getTexture()) woodObject.getTexture()->bind(0);
    for (const Car& c : woods)
        renderObject(&woodObject, c, outer);
    for (const Car& c : floorWoods)
        renderObject(&floorWoodObject, c, outer);
}

Tarvik::Placement Tarvik::bendOverRim(const vec3f& place, float anchorX, float anchorY, float r, float R,
                                      float* model) {
    const float x = place.x, y = place.y, z = place.z;
    const float d2 = x * x + y * y;
    // Written as !(d2 < R²), so a NaN distance also counts as hidden.
    if (!(d2 < R * R)) return Placement::Hidden;
    // Inside the flat radius, or on it, the caller draws the object at its own position.
    if (d2 <= r * r) return Placement::Flat;

    const float d = std::sqrt(d2);
    // The point of the rim in the object's direction.
    const float vx = x * (r / d), vy = y * (r / d);
    identity(model);
    // The rolling edge is a circle of radius 4 whose centre lies 4 below the rim point, so
    // rotating about it carries the object down around the edge.
    ObjectApp::translateMat(vx, vy, -4.0f, model);
    // Horizontal, along the rim. Taken from the object's own direction rather than from the rim
    // point, which vanishes when the disc has no flat part at all.
    vec3f axis = vec3f::crossProduct(vec3f(x, y, z), vec3f(x, y, -10.0f));
    // The cross product works out to (-y(10 + z), x(10 + z), 0): horizontal and at right angles to
    // the object's direction. For example, an object at (19, 0, 0) gives (0, 190, 0), which
    // normalizes to (0, 1, 0).
    axis.normalize();
    // This is arc length over radius: each unit beyond the rim turns 1/4 radian. For example, r =
    // 15 and d = 19 give 1 radian. The cap of π, reached at d ≈ r + 12.57, leaves the object
    // facing straight down.
    float angle = (d - r) / 4.0f;
    if (angle > 3.14159f) angle = 3.14159f;
    ObjectApp::rotation(angle, axis.x, axis.y, axis.z, model);
    // Lifts the object back to its own height above the edge, then, after a unit scale, shifts it
    // by its anchor.
    ObjectApp::translateMat(0.0f, 0.0f, z + 4.0f, model);
    ObjectApp::scaleTo(1.0f, 1.0f, 1.0f, model);
    ObjectApp::translateMat(-anchorX, -anchorY, 0.0f, model);
    return Placement::Bent;
}

void Tarvik::renderObject(FlatObject* object, Tarvik::Car placement, float outerRadius) {
    // Placement minus pan gives the object's spot on the disc, since bendOverRim measures from the
    // disc's centre at the origin.
    object->position() = vec3f(placement.x - pan.x, placement.y - pan.y, placement.z);
    float model[16];
    switch (bendOverRim(object->position(), object->getAnchorX(), object->getAnchorY(), terrainRadius,
                        outerRadius, model)) {
    case Placement::Hidden:
        break;
    case Placement::Flat:
        // Flat objects are drawn from their own position with the shared model-view.
        object->renderWithPreviousTexture(world.getMVMat());
        break;
    case Placement::Bent:
        if (object->getObject3D()) {
            float modelView[16];
            // For rolled objects the model matrix replaces the position: it is combined with the
            // view, and both matrices are passed to the mesh.
            mulMat(world.getMVMat(), model, modelView);
            object->getObject3D()->render(model, modelView);
        }
        break;
    }
    // Put back to the origin so the next placement starts from zero.
    object->position() = vec3f(0, 0, 0);
}

void Tarvik::shutdown() {
    // Releases the GPU copies of four of the five textures loaded in init.
    wallTexture.unloadFromGPU();
    woodTexture.unloadFromGPU();
    grassTexture.unloadFromGPU();
    treeTexture.unloadFromGPU();
}
