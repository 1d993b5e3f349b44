/*
 * Sets up a shader, two textures, a cube and a text line, then draws each frame in two passes with
 * the same shader: the cube through the world view with a perspective projection, and the text
 * through the hud view with an orthographic projection in pixels. init must succeed first, and the
 * projections are set only in onResize. prepare moves the angle and text that render then draws,
 * and release frees what init put on the GPU.
 */
#include "Spinner.h"

#include <cmath>
#include <cstdio>

#include "Renderer.h"

bool Spinner::init() {
    const Shader::UniformLayout layout[] = {{"mvMat", 0, 16}, {"projMat", 0, 16}};
    shader.load((engineData + "/shaders/basic-fixed").c_str());
    shader.setInput(Renderer::standardInputs, layout, 2);
    shader.compile();

    for (auto [texture, path] :
         {std::pair{&crate, ownData + "/crate.png"}, {&font, engineData + "/font.bmp.fnt"}}) {
        texture->load(path.c_str());
        // A file that did not load leaves no pixels, so init fails before anything is uploaded.
        if (!texture->getPixels()) return false;
        texture->loadToGPU();
        texture->deletePixels();
    }
    if (!cubeMesh.load((ownData + "/cube.json").c_str())) return false;
    cubeMesh.genBuffers();
    cube.init(0, 0, 0, &cubeMesh, &crate);

    hud.loadIdentityModelView();
    line.build("", 16, 16, 0, 24, 1, 1, 1, &font, &hud);
    return true;
}

void Spinner::onResize(int width, int height) {
    // Sizes below 1 leave the views as they were, since a zero height would divide by zero in the
    // aspect ratio.
    if (width < 1 || height < 1) return;
    Renderer::renderer.viewPort(0, 0, width, height);
    world.loadIdentityProjection();
    world.perspectiveProjection(50.0f, static_cast<float>(width) / static_cast<float>(height), 0.1f, 50.0f);
    hud.loadIdentityProjection();
    hud.orthographicProjection(0, static_cast<float>(width), 0, static_cast<float>(height), -1, 1);
}

void Spinner::prepare(float dt) {
    // At 350 degrees with dt 0.5, the sum is 372.5, which wraps to 12.5.
    angle = std::fmod(angle + degreesPerSecond * dt, 360.0f);
    char text[32];
    std::snprintf(text, sizeof text, "turned %d degrees", static_cast<int>(angle));
    // Each change uploads the text's mesh again: only when the whole degree changes.
    if (shown != text) {
        shown = text;
        line.majChaine(text);
    }
}

void Spinner::render() {
    Renderer::renderer.clear();
    world.loadIdentityModelView();
    world.lookAt(2.2f, -2.2f, 1.6f, 0, 0, 0, 0, 0, 1); // z is up
    shader.bind();
    shader.sendMatrix4x4("projMat", world.getProjMat());
    cube.addYaw(angle); // a turn lasts one draw
    cube.render(world.getMVMat());

    // The text is drawn over the cube whatever its depth; the test is turned back on for the next
    // frame's cube.
    Renderer::renderer.enableDepthTest(false);
    shader.sendMatrix4x4("projMat", hud.getProjMat());
    line.draw();
    Renderer::renderer.enableDepthTest(true);
}

void Spinner::release() {
    cubeMesh.deleteBuffers();
    line.mesh.deleteBuffers();
    crate.unloadFromGPU();
    font.unloadFromGPU();
}
