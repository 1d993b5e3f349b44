// Start-up, reset, window size and shutdown of the game object.
#include <string>

#include "FlatCollideMesh.h"
#include "FreedMemory.h"
#include "Kelmar.h"
#include "Renderer.h"

namespace {

using Uniforms = std::initializer_list<Shader::UniformLayout>;

void setUpShader(Shader& shader, const char* path, Uniforms uniforms) {
    shader.load(path);
    shader.setInput(Renderer::standardInputs, uniforms.begin(), static_cast<unsigned>(uniforms.size()));
    shader.compile();
}

Shader::UniformLayout u(const char* name, unsigned short size) {
    Shader::UniformLayout l;
    l.name = name;
    l.size = size;
    return l;
}

// Loads a picture, keeps it on the GPU only.
void upload(Texture& texture, const char* path) {
    texture.load(path);
    texture.loadToGPU();
    texture.deletePixels();
}

void loadMesh(Object3D& mesh, const char* path) {
    mesh.load(path);
    mesh.genBuffers();
}

} // namespace

bool Kelmar::init() {
    resetLatch = helpLatch = strokeLatch = leverLatch = false;
    levelTextures.reset();
    levelDisplayables.reset();
    levelModels.reset();
    levelTextureCount = levelDisplayableCount = levelModelCount = 0;

    CodeTree::initPool();

    const char* const keyPaths[4] = {"data/redkey.png", "data/greenkey.png", "data/bluekey.png",
                                     "data/goldkey.png"};
    waterTexture.load("data/water.png");
    wallTexture.load("data/wall.bmp");
    cliffTexture.load("data/cliff.png");
    blackTexture.load("data/blackpixel.bmp");
    seaweedTexture.load("data/seaweed.png");
    for (int i = 0; i < 4; ++i)
        keyTextures[i].load(keyPaths[i]);
    ctrlTexture.load("data/ctrl.png");
    controlsTexture.load("data/swimmingcontrols.png");
    fontTexture.load("data/font.bmp.fnt");
    woodTexture.load("data/wood.bmp");
    refractionTexture.load("data/underwaterRefraction.png");
    waterFrame = 0;

    for (int i = 0; i < 32; ++i) {
        std::string path = "data/water2/" + std::to_string(i + 1) + ".png";
        upload(waterFrames[i], path.c_str());
        waterFrames[i].setWrapMode(Texture::Repeat);
    }

    Texture* const builtIn[] = {&waterTexture,   &wallTexture,      &cliffTexture,    &blackTexture,
                                &seaweedTexture, &keyTextures[0],   &keyTextures[1],  &keyTextures[2],
                                &keyTextures[3], &ctrlTexture,      &controlsTexture, &fontTexture,
                                &woodTexture,    &refractionTexture};
    for (Texture* t : builtIn) {
        t->loadToGPU();
        t->deletePixels();
    }
    cliffTexture.setWrapMode(Texture::Repeat);
    wallTexture.setWrapMode(Texture::Repeat);
    wallTexture.smooth(false);
    woodTexture.setWrapMode(Texture::Repeat);
    woodTexture.smooth(false);
    refractionTexture.setWrapMode(Texture::Repeat);

    loadMesh(quadMesh, "data/quad.json");
    loadMesh(seaweedMesh, "data/meshes/display/seaweed.json");
    loadMesh(swimmerMesh, "data/meshes/display/swimmer.json");
    loadMesh(wallMesh, "data/meshes/display/wall.json");
    loadMesh(tallWallMesh, "data/meshes/display/tallWall.json");
    loadMesh(floorWoodMesh, "data/meshes/display/floorWood.json");
    // Read at start-up like the other games' outlines; the underwater game tests nothing
    // against it.
    FlatCollideMesh quadCollider;
    quadCollider.load("data/meshes/colliders/quadCollider.json");

    waterBody.init(0, 0, -20, &wallMesh, &waterTexture);
    waterBody.setScale(50, 50, 10);
    borderObject.init(0, 0, -20, &wallMesh, &cliffTexture);
    borderObject.setScale(1, 10, 10);
    ctrlIcon.init(0, 0, 1, &quadMesh, &ctrlTexture);
    controlsPicture.init(0, 0, 1, &quadMesh, &controlsTexture);
    blackQuad.init(0, 0, 1, &quadMesh, &blackTexture);
    for (int i = 0; i < 4; ++i) {
        keyIcons[i].init(0, 0, 1, &quadMesh, &keyTextures[i]);
        keyIcons[i].setScale(1, 2, 2);
    }
    seaweedObject.init(0, 0, 0, &seaweedMesh, &seaweedTexture);
    seaweedObject.setAnchor(0.5f, 0.5f, 0);

    reset();

    setUpShader(basicShader, "data/shaders/basic-fixed", {u("mvMat", 16), u("projMat", 16)});
    setUpShader(underwaterShader, "data/shaders/basic-fixed-underwater",
                {u("mvMat", 16), u("projMat", 16), u("modelMat", 16), u("inverseModelMat", 9),
                 u("refractionModelMat", 16), u("lightDirection", 3)});
    if (Renderer::renderer.depthPrepass)
        setUpShader(depthShader, "data/shaders/depth-only", {u("mvMat", 16), u("projMat", 16)});
    setUpShader(waterShader, "data/shaders/water", {u("mvMat", 16), u("projMat", 16)});
    setUpShader(seaweedShader, "data/shaders/seaweed", {u("mvMat", 16), u("projMat", 16), u("offset", 3)});
    setUpShader(transitionShader, "data/shaders/room-transition",
                {u("mvMat", 16), u("projMat", 16), u("ratio", 1)});
    setUpShader(gameoverShader, "data/shaders/gameover-fixed", {u("mvMat", 16), u("projMat", 16)});
    setUpShader(refractionShader, "data/shaders/underwaterRefraction",
                {u("mvMat", 16), u("projMat", 16), u("refractionModelMat", 16), u("inverseModelMat", 9),
                 u("lightDirection", 3), u("offset", 2)});

    swimmer.strokeFactor = 1;
    swimmer.strokeDirection = vec3f(0, 0, 0);
    swimmer.velocity = vec3f(0, 0, 0);
    // The start position is not the reset one: a game starts at (25, 25) in the first room,
    // while a reset during play puts the swimmer at (0, 0) there; z stays -5 from the reset.
    swimmer.position.x = startX;
    swimmer.position.y = startY;
    swimmer.previousPosition = swimmer.position + vec3f(10, 10, 0);
    swimmer.animationTime = 0;
    swimmer.redKey = swimmer.greenKey = swimmer.blueKey = swimmer.goldKey = false;
    swimmer.charge = 0;
    transitionDuration = 0.7f;
    helpDuration = 10;
    helpTimer = 0;

    buildTopBorderMesh();

    currentCameraPath = nullptr;
    // Without a single room there is nothing to swim in: the level could not be loaded.
    return !roomsByName.empty();
}

void Kelmar::reset() {
    // A path of the previous load would point at a released record.
    currentCameraPath = nullptr;
    loadLevel(levelPath.c_str());
    // The previous level's pictures, meshes and parsed files are all freed by now.
    returnFreedMemory();
    for (unsigned i = 0; i < maxRooms; ++i)
        rooms[i].seed = i < 8 ? 100 * static_cast<int32_t>(i + 1) : 40;
    swimmer.body.init(0, 0, 0, &swimmerMesh, &wallTexture);
    swimmer.body.setAnchor(1, 1, 0);
    // A reset during play puts the swimmer at (0, 0, -5); at start-up init moves it on to
    // (25, 25, -5) after this, so the start and reset positions differ on purpose.
    swimmer.position = vec3f(0, 0, startZ);
    clock = 0;
    // The swimmer is back in the first room: its border follows (the start-up build does this
    // itself, after the first reset).
    if (!topBorderMesh.points.empty()) updateTopBorderMesh();
}

void Kelmar::onResize(int width, int height) {
    // A minimised window reports no area: keep the last view.
    if (width <= 0 || height <= 0) return;
    Renderer::renderer.viewPort(0, 0, width, height);
    world.loadIdentityProjection();
    hudWorld.loadIdentityModelView();
    hudWorld.loadIdentityProjection();
    viewWidth = static_cast<float>(width);
    viewHeight = static_cast<float>(height);
    world.lookAt(15, 0, 0, 0, 0, -10, 0, 10, 0);
    // The overlays are laid out on a 20 x 11.25 board (16:9). Another window shape widens or
    // heightens the board around its centre instead of stretching the pictures, as the
    // scene's projection follows the window's aspect too.
    const long long wide = 9LL * width, tall = 16LL * height;
    float halfWidth = 10, halfHeight = 5.625f;
    if (wide > tall)
        halfWidth = halfHeight * viewWidth / viewHeight;
    else if (wide < tall)
        halfHeight = halfWidth * viewHeight / viewWidth;
    hudWorld.orthographicProjection(10 - halfWidth, 10 + halfWidth, 5.625f - halfHeight, 5.625f + halfHeight,
                                    -2, 10);
    noticeWorld.loadIdentityModelView();
    noticeWorld.loadIdentityProjection();
    const float s = noticeScale;
    noticeWorld.orthographicProjection((10 - halfWidth) * s, (10 + halfWidth) * s, (5.625f - halfHeight) * s,
                                       (5.625f + halfHeight) * s, -2, 10);
}

void Kelmar::shutdown() {
    noticeText.mesh.deleteBuffers();
    noticeShadow.mesh.deleteBuffers();
    waterTexture.unloadFromGPU();
    wallTexture.unloadFromGPU();
    blackTexture.unloadFromGPU();
}
