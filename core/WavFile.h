#pragma once

#include <string>
#include <vector>

// A sound as the mixer keeps it: mono samples from -1 to 1 at `rate` samples per second.
struct SoundClip {
    int rate = 0;
    std::vector<float> samples;
};

// Reads a RIFF WAVE file of 16-bit PCM, mono or stereo (stereo is averaged to mono). False
// with a one-line `error` naming the file and what is wrong (missing, truncated, another
// format).
bool readWav(const std::string& path, SoundClip& clip, std::string& error);

// Writes mono 16-bit PCM (samples clipped to -1..1) through a temporary file renamed into
// place. False with a one-line `error` when it cannot.
bool writeWav(const std::string& path, const SoundClip& clip, std::string& error);
