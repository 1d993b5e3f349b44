#pragma once

#include <cstdint>
#include <functional>

// The frame limiter of the main loop. Time is read from a counter (`counter`, in
// `frequency` counts per second), converted to whole microseconds in 64-bit integers and
// then to single-precision seconds. An active frame lasts at least minimumFrameSeconds:
// shorter ones wait in 3 ms sleeps. The frame boundary is the last reading of a pass, taken
// after any waiting, so paused passes keep moving it and paused time never reaches the game.
// Counter and sleep are plain functions so that tests and scripted runs can drive the clock.
class FrameTimer {
public:
    static constexpr float minimumFrameSeconds = 0.012f;
    static constexpr unsigned waitStepMilliseconds = 3;

    std::function<int64_t()> counter;
    std::function<void(unsigned milliseconds)> sleep;
    int64_t frequency = 1;
    int64_t last = 0;
    int64_t now = 0;
    // When positive every active frame gets exactly this step, without reading the clock
    // or waiting (scripted runs that must repeat frame for frame).
    float fixedStep = 0.0f;

    // A timer on the steady clock (microsecond counts) with real sleeps.
    FrameTimer();

    // Seconds between two counter readings, through whole microseconds (truncated); exact for
    // any gap and any frequency up to 9.2e12 counts per second.
    static float elapsedSeconds(int64_t from, int64_t to, int64_t frequency);

    // Takes the first frame boundary.
    void start();
    // One pass of the loop: reads the clock; when active, waits until the frame is long
    // enough and stores the elapsed seconds in dt. Moves the frame boundary in every case.
    // Returns `active`: whether the game gets a frame in this pass.
    bool advance(bool active, float& dt);
};
