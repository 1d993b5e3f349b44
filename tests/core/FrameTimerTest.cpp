#include <gtest/gtest.h>

#include <vector>

#include "FrameTimer.h"

namespace {

// A clock in microseconds that only moves when the test (or a sleep) moves it.
struct FakeClock {
    int64_t time = 0;
    std::vector<unsigned> sleeps;

    void attach(FrameTimer& timer) {
        timer.frequency = 1000000;
        timer.counter = [this] { return time; };
        timer.sleep = [this](unsigned ms) {
            sleeps.push_back(ms);
            time += static_cast<int64_t>(ms) * 1000;
        };
    }
};

TEST(FrameTimer, ElapsedSecondsGoesThroughWholeMicroseconds) {
    struct Case {
        int64_t from, to, frequency;
        float seconds;
    };
    const Case cases[] = {
        {0, 12000, 1000000, 0.012f},                   // exactly the minimum
        {0, 500000, 1000000, 0.5f},                    // a slow frame
        {0, 119999, 10000000, 0.011999f},              // 11999.9 us truncates to 11999 us
        {100, 101, 3, 0.333333f},                      // one count of a coarse clock
        {0, 1, 1000000000, 0.0f},                      // below a microsecond
        {5000000000LL, 5000012000LL, 1000000, 0.012f}, // large counter values
        // Stalls on a 1 GHz counter: the counts times a million would overflow 64 bits.
        {0, 3LL * 3600 * 1000000000, 1000000000, 10800.0f},         // 3 hours
        {7, 30LL * 86400 * 1000000000 + 7, 1000000000, 2592000.0f}, // 30 days
        {0, 1500999, 1000000000, 0.0015f}, // the remainder still counts whole microseconds
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FrameTimer::elapsedSeconds(c.from, c.to, c.frequency), c.seconds)
            << c.from << " -> " << c.to << " at " << c.frequency;
    }
}

TEST(FrameTimer, ShortFramesWaitInThreeMillisecondSleepsUntilTheMinimum) {
    struct Case {
        int64_t elapsedMicroseconds;
        size_t sleeps;
        float dt;
    };
    const Case cases[] = {
        {12000, 0, 0.012f}, // exactly 0.012 s does not wait
        {11999, 1, 0.014999f}, {5000, 3, 0.014f},
        {0, 4, 0.012f},        {500000, 0, 0.5f}, // a long frame is passed on whole
    };
    for (const Case& c : cases) {
        FrameTimer timer;
        FakeClock clock;
        clock.attach(timer);
        timer.start();
        clock.time += c.elapsedMicroseconds;
        float dt = -1.0f;
        ASSERT_TRUE(timer.advance(true, dt));
        EXPECT_EQ(dt, c.dt) << c.elapsedMicroseconds;
        EXPECT_EQ(clock.sleeps.size(), c.sleeps) << c.elapsedMicroseconds;
        for (unsigned ms : clock.sleeps)
            EXPECT_EQ(ms, 3u);
        // The next frame boundary is the reading taken after the wait.
        EXPECT_EQ(timer.last, clock.time);
    }
}

TEST(FrameTimer, TimeSpentAfterTheWaitCountsInTheNextFrame) {
    FrameTimer timer;
    FakeClock clock;
    clock.attach(timer);
    timer.start();
    float dt = 0.0f;
    clock.time += 20000;
    timer.advance(true, dt);
    clock.time += 7000; // prepare, render and the swap
    timer.advance(true, dt);
    EXPECT_EQ(dt, 0.013f); // 7 ms, then two 3 ms sleeps
}

TEST(FrameTimer, PausedTimeNeverReachesTheGame) {
    FrameTimer timer;
    FakeClock clock;
    clock.attach(timer);
    timer.start();
    float dt = 0.0f;
    clock.time += 16000;
    ASSERT_TRUE(timer.advance(true, dt));

    dt = -1.0f;
    for (int pass = 0; pass < 50; ++pass) {
        clock.time += 100000;
        EXPECT_FALSE(timer.advance(false, dt));
    }
    EXPECT_EQ(dt, -1.0f);
    EXPECT_TRUE(clock.sleeps.empty()) << "a paused loop does not sleep";

    clock.time += 1000;
    ASSERT_TRUE(timer.advance(true, dt));
    EXPECT_EQ(dt, 0.013f);
}

TEST(FrameTimer, AStallOfHoursOrDaysOnANanosecondCounterIsPassedOnWhole) {
    for (int64_t stallSeconds : {3LL * 3600, 30LL * 86400}) {
        FrameTimer timer;
        int64_t time = 1000;
        timer.frequency = 1000000000;
        timer.counter = [&] { return time; };
        timer.sleep = [](unsigned) { ADD_FAILURE() << "slept after a stall"; };
        timer.start();
        time += stallSeconds * 1000000000;
        float dt = -1.0f;
        ASSERT_TRUE(timer.advance(true, dt));
        EXPECT_EQ(dt, static_cast<float>(stallSeconds)) << stallSeconds;
    }
}

TEST(FrameTimer, FixedStepNeitherReadsTheClockNorWaits) {
    FrameTimer timer;
    int readings = 0;
    timer.counter = [&] { return static_cast<int64_t>(++readings); };
    timer.sleep = [](unsigned) { ADD_FAILURE() << "slept"; };
    timer.fixedStep = 1.0f / 60.0f;
    timer.start();
    float dt = 0.0f;
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_TRUE(timer.advance(true, dt));
        EXPECT_EQ(dt, 1.0f / 60.0f);
    }
    EXPECT_FALSE(timer.advance(false, dt));
    EXPECT_EQ(readings, 0);
}

} // namespace
