// The mixer between two real threads, as the game and the audio device use it: the game's thread
// queues events and flips mute while the device's thread pulls blocks. The tsan preset runs this
// under ThreadSanitizer, where a ring slot or a flag not published to the other thread is a race.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "Mixer.h"

namespace {

// Every effect is one sample long at the output's rate: an event started in a block is heard in
// the block's first frame only, as whole steps over the ambience (one step, two for the
// treasure), and its voice is free again for the next block. So a block's first frame counts
// the steps it started, and the other frames hold the ambience alone. Every sum is exact in floats.
constexpr float ambienceLevel = 0.125f; // ambienceGain 0.25 x samples of 0.5
constexpr float step = 1.0f / 32;       // effectGain x samples of 1
constexpr unsigned blockFrames = 8;
constexpr SoundEvent doubleStep = SoundEvent::Treasure;

void setUp(Mixer& mixer) {
    mixer.outputRate = 1000;
    mixer.outputChannels = 2;
    mixer.ambienceGain = 0.25f;
    mixer.effectGain = step;
    mixer.ambience = SoundClip{1000, std::vector<float>(8, 0.5f)};
    for (SoundClip& clip : mixer.effects)
        clip = SoundClip{1000, {1.0f}};
    mixer.effects[static_cast<int>(doubleStep)] = SoundClip{1000, {2.0f}};
}

// The device's thread: mixes block after block until stopped, and says what it heard. While
// held it mixes nothing, as a device that stalls.
struct Device {
    Mixer& mixer;
    std::atomic<bool> stop{false};
    std::atomic<bool> held{false};
    std::atomic<bool> parked{false};
    std::atomic<unsigned> steps{0};  // effect steps heard
    std::atomic<unsigned> loud{0};   // blocks that were not silent
    std::atomic<unsigned> blocks{0}; // blocks mixed
    std::atomic<unsigned> insane{0}; // blocks neither silent nor ambience plus whole steps
    std::thread thread;

    explicit Device(Mixer& m) : mixer(m), thread([this] { run(); }) {}
    ~Device() {
        stop = true;
        thread.join();
    }

    void run() {
        std::vector<float> out(blockFrames * 2);
        while (!stop) {
            if (held) {
                parked = true;
                std::this_thread::yield();
                continue;
            }
            parked = false;
            mixer.mix(out.data(), blockFrames);
            int heard = 0;
            if (!sane(out, heard)) ++insane;
            if (heard >= 0) {
                steps += static_cast<unsigned>(heard);
                ++loud;
            }
            ++blocks;
        }
    }

    // A block is silence (heard -1) or the ambience with whole steps in its first frame (heard
    // the steps), every channel alike.
    static bool sane(const std::vector<float>& out, int& heard) {
        for (unsigned f = 0; f < blockFrames; ++f)
            if (out[f * 2] != out[f * 2 + 1] || !std::isfinite(out[f * 2])) return false;
        bool silent = true;
        for (float s : out)
            silent = silent && s == 0.0f;
        heard = -1;
        if (silent) return true;
        for (unsigned f = 1; f < blockFrames; ++f)
            if (out[f * 2] != ambienceLevel) return false;
        const float steps = (out[0] - ambienceLevel) / step;
        if (steps != std::floor(steps) || steps < 0 || steps > 2 * Mixer::maxVoices) return false;
        heard = static_cast<int>(steps);
        return true;
    }
};

// Waits until the condition holds, for at most ten seconds (a sanitizer build is slow).
template <class Condition> bool waitFor(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

// Queues `count` single-step events, never more in flight than the voices hold (so the ring
// always has room), and waits until the device has heard them all.
void playThrottled(Mixer& mixer, Device& device, unsigned count) {
    const unsigned start = device.steps;
    for (unsigned i = 0; i < count; ++i) {
        ASSERT_TRUE(waitFor([&] { return i - (device.steps - start) < Mixer::maxVoices; }))
            << "the device heard " << device.steps - start << " of " << i << " events";
        mixer.play(static_cast<SoundEvent>(i % static_cast<unsigned>(SoundEvent::Treasure)));
    }
    ASSERT_TRUE(waitFor([&] { return device.steps - start >= count; }))
        << "heard " << device.steps - start << " of " << count << " events";
    EXPECT_EQ(device.steps - start, count) << "an event was heard twice";
}

TEST(MixerThreads, EventsQueuedWhileTheDeviceMixesAreHeardOnceAndAFullRingDropsTheNewest) {
    static_assert(static_cast<int>(doubleStep) > 0 && Mixer::queueSize == 64 && Mixer::maxVoices == 16,
                  "the counts below assume these");
    Mixer mixer;
    setUp(mixer);
    Device device(mixer);

    playThrottled(mixer, device, 5000);

    // The device stalls while the game queues 64 single steps, which fill the ring, then ten
    // double steps, which find it full. Dropping them, the first block plays the oldest 16
    // single steps; overwriting, it would play double steps.
    device.held = true;
    ASSERT_TRUE(waitFor([&] { return device.parked.load(); }));
    const unsigned before = device.steps;
    for (int i = 0; i < 64; ++i)
        mixer.play(SoundEvent::Stroke);
    for (int i = 0; i < 10; ++i)
        mixer.play(doubleStep);
    const unsigned blocks = device.blocks;
    device.held = false;
    ASSERT_TRUE(waitFor([&] { return device.blocks >= blocks + 2; }));
    EXPECT_EQ(device.steps - before, unsigned(Mixer::maxVoices));
    // The drained ring has room again.
    playThrottled(mixer, device, 100);
    EXPECT_EQ(device.insane, 0u);
}

TEST(MixerThreads, MuteFlippedWhileItPlaysSilencesWholeBlocksAndUnmutedEventsAreHeard) {
    Mixer mixer;
    setUp(mixer);
    Device device(mixer);

    for (unsigned i = 0; i < 20000; ++i) {
        mixer.setMuted(i % 3 == 0);
        mixer.play(static_cast<SoundEvent>(i % static_cast<unsigned>(soundEventCount)));
        if (i % 100 == 0) std::this_thread::yield();
    }

    // Once the device has mixed a block begun after the mute, nothing more is heard.
    mixer.setMuted(true);
    unsigned blocks = device.blocks;
    ASSERT_TRUE(waitFor([&] { return device.blocks >= blocks + 2; }));
    const unsigned loud = device.loud;
    for (int i = 0; i < 50; ++i)
        mixer.play(SoundEvent::Stroke);
    blocks = device.blocks;
    ASSERT_TRUE(waitFor([&] { return device.blocks >= blocks + 5; }));
    EXPECT_EQ(device.loud, loud) << "a block mixed while muted was not silent";

    mixer.setMuted(false);
    playThrottled(mixer, device, 2000);
    EXPECT_EQ(device.insane, 0u);
}

} // namespace
