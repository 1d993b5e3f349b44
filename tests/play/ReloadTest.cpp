// Players press F4 hundreds of times: every reload makes the level's textures, meshes and
// collision meshes again, and must give back everything the previous load made. Built twice:
// with OpenGL in a window (RELOAD_TEST_GL, where the driver's own view of the live objects is
// checked too) and on the headless backend.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

#include "Diagnostics.h"
#include "GameFolder.h"
#include "InputManager.h"
#include "Kelmar.h"
#include "Renderer.h"

#if RELOAD_TEST_GL
#include <SDL.h>
#include <SDL_opengl.h>

#include "glwindow.h"
#endif

namespace {

namespace fs = std::filesystem;

#if RELOAD_TEST_GL
// The names the driver holds of one kind, found by asking it about every name up to the
// highest one handed out (names are small integers and are not reused by Mesa).
unsigned driverObjects(GLboolean (*isObject)(GLuint), unsigned highest) {
    unsigned live = 0;
    for (GLuint name = 1; name <= highest; ++name)
        live += isObject(name) ? 1 : 0;
    return live;
}
#endif

class Reload : public testing::Test {
protected:
    fs::path folder, previous;
    std::set<InputKey> held;
    std::unique_ptr<Kelmar> game;
#if RELOAD_TEST_GL
    GLWindow window;
#endif

    void SetUp() override {
        folder = makeGameFolder("reload", fs::path(KELMAR_SOURCE_DIR) / "data/Kelmar");
        previous = fs::current_path();
        fs::current_path(folder);
        // Each reload would print its rooms' load times.
        setDiagnosticsEnabled(false);
        inputManager.keyDown = [this](InputKey k) { return held.count(k) > 0; };
        game = std::make_unique<Kelmar>();
#if RELOAD_TEST_GL
        window.attachClientWindowEventHandler(game.get());
        ASSERT_TRUE(window.create(1280, 720, 32, false));
        Renderer::renderer.window = &window;
#endif
        Renderer::renderer.viewPort(0, 0, 1280, 720);
        Renderer::renderer.init();
        game->levelReport.out = nullptr;
        ASSERT_TRUE(game->init());
        game->onResize(1280, 720);
    }
    void TearDown() override {
        game.reset();
#if RELOAD_TEST_GL
        window.destroy();
        Renderer::renderer.window = nullptr;
#endif
        inputManager.keyDown = nullptr;
        setDiagnosticsEnabled(true);
        fs::current_path(previous);
        fs::remove_all(folder);
    }

    // F4 down for one frame and up for the next, as a player taps it; draw is whether the
    // frames are drawn as well.
    void pressF4(bool draw) {
        for (bool down : {true, false}) {
            if (down)
                held.insert(InputKey::F4);
            else
                held.erase(InputKey::F4);
#if RELOAD_TEST_GL
            window.processEvents();
#endif
            game->prepare(0.016f);
            if (!draw) continue;
            game->render();
#if RELOAD_TEST_GL
            window.swapBuffers();
#endif
        }
    }
};

TEST_F(Reload, FiveHundredF4ReloadsGiveBackEveryGpuObjectTheyMake) {
    pressF4(true);
    const Renderer::LiveObjects afterFirst = Renderer::renderer.live;
    // The level's 12 textures, the game's own pictures, seven programs (and the depth-only one
    // where the renderer draws a depth prepass) and the meshes' buffers.
    EXPECT_GT(afterFirst.textures, 12u);
    EXPECT_EQ(afterFirst.programs, Renderer::renderer.depthPrepass ? 8u : 7u);
    EXPECT_GT(afterFirst.buffers, 0u);
    const unsigned handlesAfterFirst = Renderer::renderer.vertexInputs.handedOut();
    const size_t entriesAfterFirst = Renderer::renderer.vertexInputs.size();

    // Drawing a frame now and then is enough to give the driver every object in use.
    for (int reload = 2; reload <= 500; ++reload)
        pressF4(reload % 50 == 0);

    const Renderer::LiveObjects afterLast = Renderer::renderer.live;
    EXPECT_EQ(afterLast.textures, afterFirst.textures);
    EXPECT_EQ(afterLast.buffers, afterFirst.buffers);
    EXPECT_EQ(afterLast.programs, afterFirst.programs);
    // Handles are never reused: each reload made new ones, and released them again, entries
    // and all.
    EXPECT_GT(Renderer::renderer.vertexInputs.handedOut(), handlesAfterFirst + 499);
    EXPECT_EQ(Renderer::renderer.vertexInputs.size(), entriesAfterFirst);
    EXPECT_EQ(game->currentRoom, &game->rooms[0]);

#if RELOAD_TEST_GL
    // The driver agrees: what the renderer counts is what OpenGL holds.
    auto isBuffer = reinterpret_cast<GLboolean (*)(GLuint)>(SDL_GL_GetProcAddress("glIsBuffer"));
    auto isProgram = reinterpret_cast<GLboolean (*)(GLuint)>(SDL_GL_GetProcAddress("glIsProgram"));
    ASSERT_TRUE(isBuffer && isProgram);
    unsigned highestTexture = 0, highestBuffer = 0;
    for (const auto& [handle, name] : Renderer::renderer.buffers)
        highestBuffer = std::max(highestBuffer, name);
    for (const auto& [handle, input] : Renderer::renderer.vertexInputs)
        for (unsigned name : input.ids)
            highestBuffer = std::max(highestBuffer, name);
    GLuint probe = 0;
    glGenTextures(1, &probe);
    highestTexture = probe;
    glDeleteTextures(1, &probe);
    EXPECT_EQ(driverObjects(glIsTexture, highestTexture), afterLast.textures);
    // Deleted buffers keep no name in the renderer's lists; the highest live one bounds the search.
    EXPECT_EQ(driverObjects(isBuffer, highestBuffer + 64), afterLast.buffers);
    EXPECT_EQ(driverObjects(isProgram, 4096), afterLast.programs);
#endif
}

} // namespace
