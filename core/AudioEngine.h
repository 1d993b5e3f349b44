#pragma once

#include <cstdint>

// The audio engine the shell starts after the game is ready and stops after the frame loop.
// No sound is ever played: the device runs its mixing thread and outputs silence. A device
// that cannot be opened is not an error for the game (init returns non-zero, nothing else
// changes). The device comes from the platform layer linked into the program.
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
