/*
 * Measures frame times with a microsecond steady clock, or hands out fixedStep when it is
 * positive. start() must run before the first advance() so that last holds a reading, and
 * advance() sleeps until at least minimumFrameSeconds have passed.
 */
#include "FrameTimer.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>

FrameTimer::FrameTimer() : frequency(1000000) {
    counter = [] {
        using namespace std::chrono;
        return static_cast<int64_t>(
            duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
    };
    sleep = [](unsigned milliseconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    };
}

float FrameTimer::elapsedSeconds(int64_t from, int64_t to, int64_t frequency) {
    // (to - from) * 1000000 would overflow after 2.56 hours on a 1 GHz counter, so whole
    // seconds and the remainder are scaled apart; the sum is the same truncated quotient.
    constexpr int64_t perSecond = 1000000;
    const int64_t counts = to - from;
    const int64_t seconds = counts / frequency;
    // With 2500000 counts at a frequency of 1000000, seconds is 2 and rest is 500000, which gives
    // 2.5 s.
    const int64_t rest = counts % frequency * perSecond / frequency;
    // The clamp keeps seconds * perSecond + rest from overflowing.
    constexpr int64_t maxSeconds = std::numeric_limits<int64_t>::max() / perSecond - 1;
    const int64_t microseconds = std::clamp(seconds, -maxSeconds, maxSeconds) * perSecond + rest;
    return static_cast<float>(microseconds) / 1000000.0f;
}

void FrameTimer::start() {
    if (fixedStep <= 0.0f) last = counter();
    now = last;
}

bool FrameTimer::advance(bool active, float& dt) {
    if (fixedStep > 0.0f) {
        // With a fixed step the clock is never read, and dt is left unchanged while inactive.
        if (active) dt = fixedStep;
        return active;
    }
    now = counter();
    if (active) {
        dt = elapsedSeconds(last, now, frequency);
        while (dt < minimumFrameSeconds) {
            sleep(waitStepMilliseconds);
            now = counter();
            dt = elapsedSeconds(last, now, frequency);
        }
    }
    // last also moves while inactive, so a pause is not counted in the next active frame's dt.
    last = now;
    return active;
}
