// The shell's options in the Win32 + WGL window, under a real window and context (Wine): the
// title (UTF-8, any characters) and client size reach the window, the context draws on the
// window's own device context, clear() uses the clear colour, the key messages give the input
// manager its edges, and closing keeps the context for beforeContextRelease. Keys go in through
// SendInput, the way the system delivers typed keys.
#include <windows.h>

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ClientWindowEventHandler.h"
#include "InputManager.h"
#include "Renderer.h"
#include "Shell.h"

namespace {

// The key edges and held state of one poll, one bit per InputKey.
struct KeyPoll {
    uint64_t pressed = 0, released = 0, held = 0;
};

static_assert(inputKeyCount <= 64, "one bit per InputKey");
uint64_t bit(InputKey key) {
    return uint64_t(1) << static_cast<int>(key);
}

// Polls the input each frame, as programs do, and clears the frame.
struct PollingApp : ClientWindowEventHandler {
    std::vector<KeyPoll> polls;

    PollingApp() { app = this; }
    bool init() { return true; }
    void onResize(int, int) {}
    void prepare(float) {
        inputManager.pollAll();
        KeyPoll poll;
        for (int i = 0; i < inputKeyCount; ++i) {
            const InputKey key = static_cast<InputKey>(i);
            if (inputManager.keyPressed(key)) poll.pressed |= bit(key);
            if (inputManager.keyReleased(key)) poll.released |= bit(key);
            if (inputManager.keyHeld(key)) poll.held |= bit(key);
        }
        polls.push_back(poll);
    }
    void render() { Renderer::renderer.clear(); }
};

void sendKey(WORD key, bool down, bool extended = false) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = (down ? 0 : KEYEVENTF_KEYUP) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
    SendInput(1, &input, sizeof(input));
}

void tap(WORD key, bool extended = false) {
    sendKey(key, true, extended);
    sendKey(key, false, extended);
}

// Runs the shell on a 320 x 200 window with a blue-grey clear colour, calling
// `afterFrame(frame)` after each frame (true: close the window now, as the system does when
// the user closes it) and `beforeRelease` (if any) before the context goes. Gives up after 120
// frames. A window of an earlier run stays until the process ends: each run has its own title,
// with characters beyond ASCII (`title` in UTF-8 for the shell, `wideTitle` as Windows keeps it).
struct ShellRun {
    static inline int runs = 0;
    const int number = ++runs;
    std::string title = "Kelmar \xE2\x80\x94 T\xC3\xA4rvik WGL check " + std::to_string(number);
    std::wstring wideTitle = L"Kelmar \u2014 T\u00e4rvik WGL check " + std::to_wstring(number);
    PollingApp app;
    int exitCode = -1;
    bool closedByTheWindow = true;

    void run(const std::function<bool(unsigned)>& afterFrame, std::function<void()> beforeRelease = {}) {
        ShellOptions options;
        options.title = title.c_str();
        options.width = 320;
        options.height = 200;
        options.clearColor[0] = 0.2f;
        options.clearColor[1] = 0.4f;
        options.clearColor[2] = 0.6f;
        options.fixedStep = 1.0f / 60.0f;
        options.showError = [](const char* text) { ADD_FAILURE() << text; };
        options.afterFrame = [&](unsigned frame) {
            if (afterFrame(frame)) PostMessageW(FindWindowW(nullptr, wideTitle.c_str()), WM_CLOSE, 0, 0);
            if (frame < 120) return true;
            closedByTheWindow = false;
            return false;
        };
        options.beforeContextRelease = std::move(beforeRelease);
        exitCode = runShell(app, options);
    }
};

TEST(ShellWin32, TheWindowHasTheTitleClientSizeAndClearColourAsked) {
    ShellRun shell;
    HWND window = nullptr;
    wchar_t text[64] = {}, className[64] = {};
    RECT client = {};
    bool drawsOnItsOwnDC = false;
    uint8_t pixel[4] = {};
    // The first frame: the close asked for after it ends the loop only after one more pass,
    // drawn without the context.
    shell.run([&](unsigned frame) {
        if (frame > 0) return true;
        window = FindWindowW(nullptr, shell.wideTitle.c_str());
        if (window) {
            GetWindowTextW(window, text, 64);
            GetClassNameW(window, className, 64);
            GetClientRect(window, &client);
            // A window of its own device context hands out that one every time: asking again
            // takes nothing that would have to be given back.
            drawsOnItsOwnDC = wglGetCurrentDC() == GetDC(window) && GetDC(window) == GetDC(window);
        }
        glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        return true;
    });
    EXPECT_EQ(shell.exitCode, 0);
    EXPECT_TRUE(shell.closedByTheWindow);
    ASSERT_NE(window, nullptr) << "no window titled \"" << shell.title << "\"";
    EXPECT_EQ(std::wstring(text), shell.wideTitle);
    EXPECT_EQ(std::wstring(className), L"GLClass");
    EXPECT_TRUE(drawsOnItsOwnDC);
    EXPECT_EQ(client.right - client.left, 320);
    EXPECT_EQ(client.bottom - client.top, 200);
    EXPECT_NEAR(pixel[0], 51, 1);
    EXPECT_NEAR(pixel[1], 102, 1);
    EXPECT_NEAR(pixel[2], 153, 1);
}

// Keys sent after one frame's poll and seen at the next.
TEST(ShellWin32, KeyMessagesGiveTheEdgesOfTapsHoldsAndNoRepeats) {
    ShellRun shell;
    // frame -> the keys sent after it; the poll of the next frame checks them.
    const std::map<unsigned, std::function<void()>> script = {
        // Taps shorter than a frame: Space, left Control, F4, and arrows (extended keys).
        {1,
         [] {
             tap(VK_SPACE);
             tap(VK_LCONTROL);
             tap(VK_F4);
             tap(VK_LEFT, true);
             tap(VK_DOWN, true);
         }},
        // Keys the pad does not read.
        {3,
         [] {
             tap(VK_F6);
             tap('Q');
         }},
        // Up held over three polls, with an auto-repeat in the middle.
        {5, [] { sendKey(VK_UP, true, true); }},
        {6, [] { sendKey(VK_UP, true, true); }},
        {7, [] { sendKey(VK_UP, false, true); }},
    };
    shell.run([&](unsigned frame) {
        if (auto step = script.find(frame); step != script.end()) step->second();
        return frame == 9;
    });
    EXPECT_EQ(shell.exitCode, 0);
    EXPECT_TRUE(shell.closedByTheWindow);
    ASSERT_GE(shell.app.polls.size(), 10u);
    const auto& polls = shell.app.polls;
    const uint64_t taps = bit(InputKey::Space) | bit(InputKey::LeftControl) | bit(InputKey::F4) |
                          bit(InputKey::Left) | bit(InputKey::Down);
    const uint64_t up = bit(InputKey::Up);
    struct Expected {
        unsigned poll;
        uint64_t pressed, released, held;
    };
    const Expected expected[] = {
        {1, 0, 0, 0},   {2, taps, taps, 0}, {3, 0, 0, 0},  {4, 0, 0, 0},
        {6, up, 0, up}, {7, 0, 0, up},      {8, 0, up, 0}, {9, 0, 0, 0},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE("poll " + std::to_string(e.poll));
        EXPECT_EQ(polls[e.poll].pressed, e.pressed);
        EXPECT_EQ(polls[e.poll].released, e.released);
        EXPECT_EQ(polls[e.poll].held, e.held);
    }
}

// Another program's window, in front of the game's: a window of a thread of its own, with its
// own message queue, as a window of another process has.
class OtherProgram {
public:
    OtherProgram() {
        thread = std::thread([this] {
            threadId = GetCurrentThreadId();
            HWND window =
                CreateWindowExW(0, L"STATIC", L"Another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                                100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
            SetForegroundWindow(window);
            front = window;
            MSG message;
            while (GetMessageW(&message, nullptr, 0, 0) > 0)
                DispatchMessageW(&message);
            DestroyWindow(window);
        });
    }
    ~OtherProgram() {
        while (threadId == 0)
            Sleep(1);
        PostThreadMessageW(threadId, WM_QUIT, 0, 0);
        thread.join();
    }
    // Set once the window is up and was brought to the front.
    std::atomic<HWND> front{nullptr};

private:
    std::atomic<DWORD> threadId{0};
    std::thread thread;
};

// A key held while another program's window is in front is typed into that program: the game's
// key state leaves it out, and counts it again once the game's window is back in front.
TEST(ShellWin32, KeysHeldCountOnlyWhileTheGameWindowIsInFront) {
    ShellRun shell;
    std::unique_ptr<OtherProgram> other;
    HWND game = nullptr;
    HWND frontWhileOther = nullptr;
    shell.run([&](unsigned frame) {
        if (frame == 0) {
            game = FindWindowW(nullptr, shell.wideTitle.c_str());
            SetForegroundWindow(game);
            sendKey(VK_RIGHT, true, true);
        }
        if (frame == 3) other = std::make_unique<OtherProgram>();
        if (frame >= 4 && frame < 40 && !frontWhileOther) {
            if (!other->front) return false;
            frontWhileOther = GetForegroundWindow();
        }
        if (frame == 45) {
            other.reset();
            SetForegroundWindow(game);
        }
        if (frame == 50) sendKey(VK_RIGHT, false, true);
        return frame >= 52;
    });
    ASSERT_EQ(shell.exitCode, 0);
    ASSERT_NE(frontWhileOther, nullptr) << "the other window never came up";
    ASSERT_NE(frontWhileOther, game) << "the other window did not come to the front";
    const std::vector<KeyPoll>& polls = shell.app.polls;
    ASSERT_GE(polls.size(), 50u);
    const uint64_t right = bit(InputKey::Right);
    EXPECT_TRUE(polls[2].held & right) << "held while the game is in front";
    EXPECT_FALSE(polls[42].held & right) << "held while another program is in front";
    EXPECT_TRUE(polls[48].held & right) << "held once the game is in front again";
}

TEST(ShellWin32, ClosingKeepsTheContextForBeforeContextRelease) {
    ShellRun shell;
    bool called = false, contextCurrent = false, glAnswers = false;
    shell.run([](unsigned frame) { return frame == 1; },
              [&] {
                  called = true;
                  contextCurrent = wglGetCurrentContext() != nullptr;
                  glAnswers = glGetString(GL_VERSION) != nullptr;
              });
    EXPECT_EQ(shell.exitCode, 0);
    EXPECT_TRUE(shell.closedByTheWindow);
    EXPECT_TRUE(called);
    EXPECT_TRUE(contextCurrent);
    EXPECT_TRUE(glAnswers);
}

} // namespace
