// What kelmar-replay does differently on each backend: its window (or none), how a frame is
// drawn and its picture read back, and how the frames are run. One file per backend implements
// it (ReplayGL, ReplayHeadless, ReplayDX, ReplayPage); CMake picks the file for each program.
#pragma once

#include <memory>
#include <string>

class EditorApp;
class ReplayLoop;
struct Options;

class ReplayBackend {
public:
    virtual ~ReplayBackend() = default;

    // Refuses the options this build cannot honour, or hands a --headless run to the no-GPU
    // program: the status to exit with, or -1 to go on.
    virtual int checkOptions(const Options& options, char** argv) = 0;
    // Opens the window for the game's events (if the backend has one) and starts the renderer;
    // false with the one-line reason in `error`.
    virtual bool open(EditorApp& app, std::string& error) = 0;
    // Handles the window's events; false once the window is closed.
    virtual bool events() { return true; }
    // Draws the frame of the game and its editor. Unless `fill` only one pixel is filled (the camera and the
    // caustics still move); `capture`: its picture is read back after finish().
    virtual void draw(EditorApp& app, bool fill, bool capture) = 0;
    // Every frame, drawn or paused, before its picture is read: waits for the GPU if it must.
    virtual void finish() {}
    // Shows the frame (after its picture is read).
    virtual void present() {}
    // After the game is gone: closes the window.
    virtual void close() {}
    // Plays every frame of the loop and returns its exit status; the page returns to the
    // browser between frames instead.
    virtual int run(ReplayLoop& loop);
};

// The backend this program is built with.
std::unique_ptr<ReplayBackend> makeReplayBackend();
