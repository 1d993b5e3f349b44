// kelmardx: the underwater game on Direct3D 12.
#include <windows.h>

#include <string>

#include "AudioEngine.h"
#include "DX12Window.h"
#include "DataFolder.h"
#include "FrameTimer.h"
#include "InputManager.h"
#include "Kelmar.h"
#include "Renderer.h"
#include "WideText.h"

namespace {

// The keyboard at the moment of the poll.
bool keyDown(InputKey key) {
    // In the order of InputKey.
    static constexpr int virtualKeys[] = {VK_SPACE, VK_LCONTROL, VK_F1,    VK_F2, VK_F3,
                                          VK_F4,    VK_LEFT,     VK_RIGHT, VK_UP, VK_DOWN};
    static_assert(std::size(virtualKeys) == inputKeyCount, "one virtual key per InputKey");
    return (GetAsyncKeyState(virtualKeys[static_cast<int>(key)]) & 0x8000) != 0;
}

} // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int) {
    const std::string missing = enterDataFolder(programPath().parent_path());
    if (!missing.empty()) {
        showErrorBox(missing);
        return 1;
    }

    DX12Window window(hInstance);
    Kelmar* game = new Kelmar;
    window.eventHandler = game;
    inputManager.keyDown = keyDown;

    auto fail = [&](const char* text) {
        std::string message = text;
        for (const LevelProblem& p : game->levelReport.problems)
            message += "\n" + LevelReport::format(p);
        showErrorBox(message);
        window.restoreDisplay();
        delete game;
        return 1;
    };
    if (!window.create()) return fail("Unable to create the OpenGL Window");

    Renderer::renderer.window = &window;
    Renderer::renderer.viewPort(0, 0, DX12Window::width, DX12Window::height);
    // Without a Direct3D 12 device nothing can be drawn: say so instead of running blind.
    if (!Renderer::renderer.init()) return fail("Could not initialize Direct3D 12");

    if (!game->init()) return fail("Could not initialize the application");
    game->onResize(DX12Window::width, DX12Window::height);

    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    FrameTimer timer;
    timer.frequency = frequency.QuadPart;
    timer.counter = [] {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        return static_cast<int64_t>(now.QuadPart);
    };
    timer.sleep = [](unsigned milliseconds) { Sleep(milliseconds); };
    timer.start();

    AudioEngine* audio = new AudioEngine;
    audio->init(AudioEngine::CLIP_ROUNDOFF, AudioEngine::AUTO, AudioEngine::AUTO, AudioEngine::AUTO, 2);

    while (window.running) {
        window.processEvents();
        float dt = 0.0f;
        if (timer.advance(window.active, dt)) {
            game->prepare(dt);
            Renderer::renderer.beginFrame();
            game->render();
            Renderer::renderer.endFrame();
        }
        Renderer::renderer.waitForGpu();
    }

    audio->deinit();
    window.restoreDisplay();
    delete audio;
    delete game;
    return 0;
}
