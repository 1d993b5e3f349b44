#include "FirstScene.h"

#include <cmath>
#include <cstdio>

#include "InputManager.h"
#include "Renderer.h"

namespace {

const char* const lawnTexture = "data/grass.png";
const char* const chestModel = "data/meshes/display/chest.json";
const char* const chestPicture = "data/textures/metal.png";
// The flag's mesh and its animations live in one file: the mesh reader skips "animations".
const char* const flagFile = "tools/kelmar-first/flag.json";
const char* const flagPicture = "data/textures/red.png";

// load -> loadToGPU -> deletePixels: the pixels are not needed once the GPU has them.
bool loadTexture(Texture& texture, const char* path) {
    texture.load(path);
    if (!texture.getPixels()) return false; // the reader has said why
    texture.loadToGPU();
    texture.deletePixels();
    return true;
}

// load -> setInput -> compile. The layout lists every uniform the program will send: a send
// under any other name is dropped (and said once, if the shader declares it).
void loadShader(Shader& shader, const char* baseName, const Shader::UniformLayout* layout, unsigned count) {
    shader.load(baseName);
    shader.setInput(Renderer::standardInputs, layout, count);
    shader.compile();
}

} // namespace

bool FirstScene::init() {
    const Shader::UniformLayout lit[] = {{"mvMat", 0, 16},
                                         {"projMat", 0, 16},
                                         {"modelMat", 0, 16},
                                         {"inverseModelMat", 0, 9},
                                         {"lightDirection", 0, 3}};
    loadShader(litShader, "tools/kelmar-first/shaders/lit", lit, 5);
    const Shader::UniformLayout unlit[] = {{"mvMat", 0, 16}, {"projMat", 0, 16}};
    loadShader(textShader, "data/shaders/basic-fixed", unlit, 2);

    if (!loadTexture(groundTexture, lawnTexture) || !loadTexture(chestTexture, chestPicture) ||
        !loadTexture(flagTexture, flagPicture) || !loadTexture(font, "data/font.bmp.fnt"))
        return false;
    groundTexture.setWrapMode(Texture::Repeat);

    // load -> genBuffers. A unit quad stretched to a 20 m lawn, its picture repeated 10 times.
    if (!groundMesh.load("data/quad.json") || !chestMesh.load(chestModel) || !flagMesh.load(flagFile))
        return false;
    for (vec2f& uv : groundMesh.texCoords)
        uv = vec2f(uv.x * 10.0f, uv.y * 10.0f);
    if (!flagWaves.load(flagFile)) return false;
    groundMesh.genBuffers();
    chestMesh.genBuffers();
    flagMesh.genBuffers();

    // ObjectApp places a shared mesh: position, scale, and the anchor (the mesh point put at the
    // position, about which it turns and scales).
    ground.init(0, 0, 0, &groundMesh, &groundTexture);
    ground.setAnchor(0.5f, 0.5f, 0);
    ground.setScale(20, 20, 1);
    chest.init(0, 4, 0, &chestMesh, &chestTexture);
    flag.init(1.6f, 2.5f, 1.2f, &flagMesh, &flagTexture);

    hud.loadIdentityModelView();
    hud.loadIdentityProjection();
    frameText.build("", 16, 16, 0, 20, 0.1f, 0.1f, 0.1f, &font, &hud);
    return true;
}

void FirstScene::onResize(int w, int h) {
    width = w > 0 ? w : 1;
    height = h > 0 ? h : 1;
    Renderer::renderer.viewPort(0, 0, width, height);
    world.loadIdentityProjection();
    world.perspectiveProjection(60.0f, static_cast<float>(width) / static_cast<float>(height), 0.1f, 200.0f);
    hud.loadIdentityProjection();
    hud.orthographicProjection(0, static_cast<float>(width), 0, static_cast<float>(height), -1, 1);
    frameText.y = static_cast<float>(height - 36); // the top-left corner, over the sky
}

void FirstScene::prepare(float dt) {
    // Polling is the program's job: the pad's state changes only here.
    inputManager.pollAll();

    // Held keys drive the camera; degrees for the turn, and z is up, so the walk stays level.
    if (inputManager.keyHeld(InputKey::Left)) yawDegrees += turnSpeed * dt;
    if (inputManager.keyHeld(InputKey::Right)) yawDegrees -= turnSpeed * dt;
    const float yaw = yawDegrees * 0.017453292f;
    const vec3f forward(std::cos(yaw), std::sin(yaw), 0.0f);
    if (inputManager.keyHeld(InputKey::Up)) eye += forward * (walkSpeed * dt);
    if (inputManager.keyHeld(InputKey::Down)) eye -= forward * (walkSpeed * dt);

    // Edges: a tap of Space pauses or resumes the flag even when it falls between two frames.
    if (inputManager.keyPressed(InputKey::Space)) flagPaused = !flagPaused;
    if (inputManager.keyPressed(InputKey::F2)) screenshotRequested = true;

    if (!flagPaused) {
        flagTime = std::fmod(flagTime + dt, flagWaves.getEndTime(0));
        // The blended key frame replaces the mesh's positions; updateBuffers sends only those.
        flagWaves.calculateFrameMesh(0, flagTime);
        const float* v = flagWaves.getLastCalculatedFrameVertices();
        for (unsigned i = 0; i < flagWaves.verticesPerFrame && i < flagMesh.points.size(); ++i)
            flagMesh.points[i] = vec3f(v[3 * i], v[3 * i + 1], v[3 * i + 2]);
        flagMesh.updateBuffers();
    }

    frameSeconds += dt;
    ++framesTimed;
    textTimer += dt;
    if (textTimer >= textPeriod) {
        char line[32];
        std::snprintf(line, sizeof line, "%.1f ms", 1000.0f * frameSeconds / static_cast<float>(framesTimed));
        frameTimeShown = line;
        frameText.majChaine(frameTimeShown.c_str());
        textTimer = 0.0f;
        frameSeconds = 0.0f;
        framesTimed = 0;
    }
}

void FirstScene::render() {
    Renderer::renderer.clear();

    const float yaw = yawDegrees * 0.017453292f;
    world.loadIdentityModelView();
    world.lookAt(eye.x, eye.y, eye.z, eye.x + std::cos(yaw), eye.y + std::sin(yaw), eye.z - 0.25f, 0, 0, 1);

    litShader.bind();
    litShader.sendMatrix4x4("projMat", world.getProjMat());
    litShader.sendVector3D("lightDirection", vec3f(-0.4f, 0.6f, -1.0f));
    ground.render(world.getMVMat());
    chest.addYaw(20); // turns last one draw: add them every frame
    chest.render(world.getMVMat());
    flag.render(world.getMVMat());

    // The overlay: no depth test, so the text is never hidden by the scene.
    Renderer::renderer.enableDepthTest(false);
    textShader.bind();
    textShader.sendMatrix4x4("projMat", hud.getProjMat());
    frameText.draw();
    Renderer::renderer.enableDepthTest(true);
}

void FirstScene::release() {
    for (Object3D* mesh : {&groundMesh, &chestMesh, &flagMesh, &frameText.mesh})
        mesh->deleteBuffers();
    for (Texture* texture : {&groundTexture, &chestTexture, &flagTexture, &font})
        texture->unloadFromGPU();
}
