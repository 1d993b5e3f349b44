// The edit mode's frame: the switch between play and edit, the free camera, and the picture of
// the room with its outlines and words. The edits themselves are in EditorActions.cpp.
#include "EditorApp.h"

#include <algorithm>
#include <cmath>

#include "CursorRay.h"
#include "Diagnostics.h"
#include "InputManager.h"
#include "Renderer.h"
#include "RoomEditor.h"

namespace {

// The window's pixels per overlay character, and the outlines' width in pixels.
constexpr unsigned charSize = 14;
constexpr float lineHeight = 17;
constexpr float outlineWidth = 2;
constexpr unsigned problemLinesShown = 8;

} // namespace

EditorApp::EditorApp(Kelmar& game) : game(game), soundEvents(game.soundEvents) {
    game.pollsInput = false;
    app = this;
}

EditorApp::~EditorApp() = default;

bool EditorApp::init() {
    if (!game.init()) return false;
    white.load("data/whitepixel.bmp");
    white.loadToGPU();
    white.deletePixels();
    outlineApp.init(0, 0, 0, &outlineMesh, &white);
    overlayWorld.loadIdentityModelView();
    overlayWorld.loadIdentityProjection();
    return true;
}

void EditorApp::onResize(int width, int height) {
    game.onResize(width, height);
    if (width <= 0 || height <= 0) return;
    viewWidth = static_cast<float>(width);
    viewHeight = static_cast<float>(height);
    overlayWorld.loadIdentityProjection();
    overlayWorld.orthographicProjection(0, viewWidth, 0, viewHeight, -1, 1);
}

void EditorApp::prepare(float dt) {
    // Polled here for the game too (pollsInput): the editor reads the keys pressed since this
    // poll, the game the keys held at it.
    inputManager.pollAll();
    const std::vector<EditorAction> actions = editorActionsPressed(inputManager);
    if (!editing) {
        if (std::find(actions.begin(), actions.end(), EditorAction::ToggleEdit) != actions.end() &&
            game.currentRoom != nullptr) {
            enterEditMode();
            return;
        }
        game.prepare(dt);
        return;
    }
    // Nothing of the room moves and nothing sounds while it is edited.
    game.soundEvents.clear();
    game.frameEvents.triggersEntered.clear();
    game.frameEvents.treesRun.clear();
    if (inputManager.keyPressed(InputKey::F4)) {
        reload();
        return;
    }
    if (inputManager.keyPressed(InputKey::F1)) keysShown = !keysShown;
    for (EditorAction action : actions) {
        perform(action);
        if (!editing) return;
    }
    handleMouse();
    updateCamera(dt);
}

void EditorApp::enterEditMode() {
    editing = true;
    // The help board is the player's; the edit mode has its own words.
    game.helpTimer = game.helpDuration;
    const vec3f forward = game.world.getForward();
    camera.placeFrom(game.cameraEye, game.cameraEye + forward);
    ensureEditor();
    runCheck();
    message = "edit mode: E plays on, F5 plays from here, F1 lists the keys";
}

void EditorApp::leaveEditMode(bool fromCamera) {
    editing = false;
    message.clear();
    if (!fromCamera || game.currentRoom == nullptr) return;
    // The camera's yaw is the diver's heading.
    game.startIn(game.currentRoom, camera.eye(), camera.yaw);
}

void EditorApp::reload() {
    // As in play, F4 reloads the level from its files and asks nothing: the save is the author's.
    // The edit mode stays in the room it was in.
    const ptrdiff_t index = game.currentRoom != nullptr ? game.currentRoom - game.rooms : 0;
    game.reset();
    if (index >= 0 && index < static_cast<ptrdiff_t>(Kelmar::maxRooms) && game.rooms[index].path.size() > 0)
        game.currentRoom = &game.rooms[index];
    editor.reset();
    ensureEditor();
    runCheck();
    message = "reloaded from disk: unsaved edits are gone";
}

void EditorApp::updateCamera(float dt) {
    const InputManager& in = inputManager;
    const bool control = in.keyHeld(InputKey::LeftControl) || in.keyHeld(InputKey::RightControl);
    const bool fast = in.keyHeld(InputKey::LeftShift) || in.keyHeld(InputKey::RightShift);
    float forward = 0, strafe = 0, rise = 0;
    if (!control) {
        forward = (in.keyHeld(InputKey::W) ? 1.0f : 0.0f) - (in.keyHeld(InputKey::S) ? 1.0f : 0.0f);
        strafe = (in.keyHeld(InputKey::D) ? 1.0f : 0.0f) - (in.keyHeld(InputKey::A) ? 1.0f : 0.0f);
        rise = (in.keyHeld(InputKey::R) ? 1.0f : 0.0f) - (in.keyHeld(InputKey::F) ? 1.0f : 0.0f);
    }
    vec2f look(0, 0);
    const vec2f mouse = in.mousePosition();
    if (in.mouseRight() && mouseRightWasDown) look = vec2f(mouse.x - lastMouse.x, mouse.y - lastMouse.y);
    mouseRightWasDown = in.mouseRight();
    lastMouse = mouse;
    camera.update(dt, forward, strafe, rise, look, fast);
}

void EditorApp::handleMouse() {
    const vec2f pixel = cursorPixel(inputManager.mousePosition());
    if (inputManager.mouseLeftPressed()) {
        clickAt(pixel.x, pixel.y);
        return;
    }
    if (!inputManager.mouseLeft()) dragging = false;
    if (dragging) dragTo(pixel.x, pixel.y);
}

void EditorApp::placeFreeCamera() {
    World& world = game.world;
    world.loadIdentityModelView();
    world.loadIdentityProjection();
    world.perspectiveProjection(90, viewWidth / viewHeight, 0.2f, 1000);
    const vec3f eye = camera.eye(), target = camera.target(), up = camera.up();
    world.lookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, up.x, up.y, up.z);
    // The water's surface and the border's program are chosen by where the camera is.
    game.cameraEye = eye;
}

void EditorApp::render() {
    if (!editing || game.currentRoom == nullptr) {
        game.render();
        return;
    }
    placeFreeCamera();
    game.drawFrame();
    drawOverlay();
}

void EditorApp::drawOverlay() {
    Renderer& gpu = Renderer::renderer;
    gpu.enableDepthTest(false);
    gpu.enableDepthMask(false);
    Shader& shader = game.basicShader;
    shader.bind();
    shader.sendMatrix4x4("projMat", overlayWorld.getProjMat());

    segments.clear();
    roomOutlines(game, *game.currentRoom, segments);
    selectionOutlines();
    buildOutlineMesh(segments, game.world.getProjMat(), game.world.getMVMat(), viewWidth, viewHeight,
                     outlineWidth, outlineMesh);
    if (!outlineMesh.indices.empty()) {
        // Remade each frame: the outlines follow the camera.
        outlineMesh.deleteBuffers();
        outlineMesh.genBuffers();
        white.bind(0);
        outlineApp.render(overlayWorld.getMVMat());
    }

    // The words: the mode and grid at the top, the last action under it, the legend at the right,
    // the live check's problems at the bottom.
    size_t line = 0;
    float y = viewHeight - lineHeight - 4;
    const std::string roomName =
        game.currentRoom->path.substr(game.currentRoom->path.find_last_of("/\\") + 1);
    char grid[32];
    std::snprintf(grid, sizeof grid, "%g", gridStep());
    drawLine(line++, "EDIT " + roomName + "  grid " + grid + "  " + selectionText(), 8, y, 1, 1, 1);
    y -= lineHeight;
    drawLine(line++, message, 8, y, 1, 0.9f, 0.5f);
    float legendY = viewHeight - lineHeight - 4;
    for (const OutlineStyle& style : outlineStyles()) {
        if (style.legend == nullptr) continue;
        drawLine(line++, style.legend, viewWidth - 20 * charSize, legendY, style.red, style.green,
                 style.blue);
        legendY -= lineHeight;
    }
    if (keysShown) {
        y -= lineHeight;
        for (const EditorBinding& b : editorBindings()) {
            drawLine(line++, std::string(b.keys) + "  " + b.words, 8, y -= lineHeight, 0.8f, 0.95f, 1);
        }
        drawLine(line++, "W A S D, R F  fly (Shift: faster); right mouse button: look; left: select", 8,
                 y -= lineHeight, 0.8f, 0.95f, 1);
    }
    float problemY =
        8 + lineHeight * static_cast<float>(std::min<size_t>(problems.size(), problemLinesShown));
    if (problems.size() > problemLinesShown) problemY += lineHeight;
    for (size_t i = 0; i < problems.size() && i < problemLinesShown; ++i) {
        drawLine(line++, LevelReport::format(problems[i]), 8, problemY -= lineHeight, 1, 0.35f, 0.3f);
    }
    if (problems.size() > problemLinesShown)
        drawLine(line++, "... and " + std::to_string(problems.size() - problemLinesShown) + " more", 8,
                 problemY -= lineHeight, 1, 0.35f, 0.3f);
    for (size_t i = line; i < lines.size(); ++i)
        if (!lines[i]->shown.empty()) drawLine(i, "", 0, 0, 1, 1, 1);

    gpu.enableDepthMask(true);
    gpu.enableDepthTest(true);
}

void EditorApp::drawLine(size_t index, const std::string& text, float x, float y, float red, float green,
                         float blue) {
    while (index >= lines.size())
        lines.push_back(std::make_unique<OverlayLine>());
    OverlayLine& line = *lines[index];
    if (line.text.world == nullptr)
        line.text.build("", x, y, 0, charSize, red, green, blue, &game.fontTexture, &overlayWorld);
    line.text.x = x;
    line.text.y = y;
    if (line.shown != text || line.text.red != red || line.text.green != green || line.text.blue != blue) {
        line.shown = text;
        line.text.setColor(red, green, blue);
        line.text.majChaine(line.shown.c_str());
    }
    if (!line.shown.empty()) line.text.draw();
}
