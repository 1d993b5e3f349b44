#pragma once

#include <atomic>

#include "SoundEvent.h"
#include "WavFile.h"

// The game's small software mixer, the same on every platform: the audio device's thread
// asks it for samples (mix), the game's thread queues sound events (play) and mutes it. The
// two threads meet only through a fixed ring of events and an atomic flag, so neither waits.
// A clip is resampled to the device's rate by linear interpolation; the ambience loops for
// ever under the effects; the sum is clipped to -1..1.
class Mixer {
public:
    static constexpr int maxVoices = 16;
    static constexpr unsigned queueSize = 64;

    // Set before the device starts mixing and left alone afterwards.
    SoundClip effects[soundEventCount];
    SoundClip ambience;
    float effectGain = 0.6f;
    float ambienceGain = 0.15f;
    int outputRate = 44100;
    int outputChannels = 2;

    // Game thread: the effect starts at the beginning of the next mix. Dropped when the
    // queue is full or every voice is busy.
    void play(SoundEvent event);
    // Game thread: while muted the mixer outputs silence and drops what is queued or playing.
    void setMuted(bool muted) { mutedFlag.store(muted); }
    bool muted() const { return mutedFlag.load(); }

    // Device thread: `frames` frames of outputChannels interleaved samples.
    void mix(float* out, unsigned frames);

private:
    struct Voice {
        const SoundClip* clip = nullptr;
        double position = 0;
    };
    SoundEvent queue[queueSize] = {};
    std::atomic<unsigned> queueHead{0}; // next to write (game thread)
    std::atomic<unsigned> queueTail{0}; // next to read (device thread)
    std::atomic<bool> mutedFlag{false};
    Voice voices[maxVoices];
    double ambiencePosition = 0;

    void startQueued();
};
