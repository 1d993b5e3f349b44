#pragma once

#include <cstdint>

class Mixer;

// The audio engine the shell starts after the game is ready and stops after the frame loop.
// The device runs its own thread; with no mixer it outputs silence, with one it plays what
// the mixer produces (SDL audio pulls it in its callback, WinMM from a thread of the engine's
// own; in the web page, Web Audio pulls it on the page's thread once the player's first key
// press or click has let the page start its sound). A device that cannot be opened is not an
// error for the game (init returns non-zero, nothing else changes). The device comes from the
// platform layer linked into the program.
class AudioEngine {
public:
    static constexpr unsigned CLIP_ROUNDOFF = 1;
    static constexpr unsigned AUTO = 0;

    // Platform device id; 0 while stopped.
    uint32_t device = 0;
    // What the device granted, once started.
    int sampleRate = 0;
    int channels = 0;
    int bufferSize = 0;
    // Set before init, left alone while the device runs; its output format is set by init to
    // what the device granted.
    Mixer* mixer = nullptr;

    AudioEngine() = default;
    ~AudioEngine() { deinit(); }
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // flags, back end, sample rate, buffer size, channels; 0 means automatic. Returns 0 when
    // the device runs.
    int init(unsigned flags = CLIP_ROUNDOFF, unsigned backend = AUTO, unsigned sampleRate = AUTO,
             unsigned bufferSize = AUTO, unsigned channels = 2);
    void deinit();
    bool isRunning() const { return device != 0; }
};
