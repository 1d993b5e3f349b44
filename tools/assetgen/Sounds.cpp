// The game's sound effects and its underwater ambience, synthesised from fixed recipes (sine
// partials, a seeded noise generator, one-pole filters), so every run writes the same files.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>

#include "Assets.h"
#include "SoundEvent.h"
#include "WavFile.h"

namespace {

constexpr int rate = 22050;
constexpr float pi = 3.14159265f;

// A fixed linear congruential generator: -1 to 1, the same sequence everywhere.
struct Noise {
    uint32_t state;
    float next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
};

// One-pole low-pass: `amount` near 0 keeps only the lowest rumble, 1 lets everything through.
struct LowPass {
    float value = 0;
    float operator()(float in, float amount) { return value += amount * (in - value); }
};

float partial(float t, float hz) {
    return std::sin(2 * pi * hz * t);
}

SoundClip render(float seconds, const std::function<float(float t, int i)>& voice) {
    SoundClip clip;
    clip.rate = rate;
    clip.samples.resize(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < clip.samples.size(); ++i)
        clip.samples[i] = voice(static_cast<float>(i) / rate, static_cast<int>(i));
    // Peaks at 0.8, faded in and out over 2 ms against clicks.
    float peak = 0;
    for (float s : clip.samples)
        peak = std::max(peak, std::fabs(s));
    const size_t fade = rate / 500;
    for (size_t i = 0; i < clip.samples.size(); ++i) {
        float edge = std::min(
            {1.0f, static_cast<float>(i) / fade, static_cast<float>(clip.samples.size() - 1 - i) / fade});
        clip.samples[i] *= (peak > 0 ? 0.8f / peak : 0) * edge;
    }
    return clip;
}

SoundClip stroke() { // a push through the water: a quick swell of filtered noise, fading out
    Noise noise{11};
    LowPass low;
    return render(0.45f, [&](float t, int) {
        float envelope = std::min(t / 0.03f, 1.0f) * std::exp(-t * 7);
        return low(noise.next(), 0.03f + 0.12f * envelope) * envelope;
    });
}

SoundClip key() { // a bright two-note chime
    return render(0.6f, [](float t, int) {
        float first = (partial(t, 1318.5f) + 0.4f * partial(t, 2637)) * std::exp(-t * 7);
        float t2 = t - 0.09f;
        float second = t2 < 0 ? 0 : (partial(t2, 1975.5f) + 0.3f * partial(t2, 3951)) * std::exp(-t2 * 6);
        return first + second;
    });
}

SoundClip door() { // a heavy door: a low groan sliding down, with grit
    Noise noise{23};
    LowPass low;
    return render(1.0f, [&](float t, int) {
        float hz = 72 - 18 * t;
        float groan = partial(t, hz) + 0.5f * partial(t, 2 * hz) + 0.25f * partial(t, 3 * hz);
        float envelope = std::min(t / 0.08f, 1.0f) * std::exp(-t * 2.2f);
        return (groan + 0.8f * low(noise.next(), 0.05f)) * envelope;
    });
}

SoundClip gate() { // stone grinding: low noise pulsing as the mechanism moves
    Noise noise{37};
    LowPass low;
    return render(1.3f, [&](float t, int) {
        float pulse = 0.6f + 0.4f * partial(t, 9);
        float envelope = std::min(t / 0.15f, 1.0f) * std::min((1.3f - t) / 0.3f, 1.0f);
        return (low(noise.next(), 0.04f) * 3 + 0.3f * partial(t, 48)) * pulse * envelope;
    });
}

SoundClip lever() { // a clunk: a click and a short low knock
    Noise noise{41};
    return render(0.3f, [&](float t, int) {
        float click = t < 0.01f ? noise.next() * (1 - t / 0.01f) : 0;
        return click + (partial(t, 170) + 0.5f * partial(t, 340)) * std::exp(-t * 18);
    });
}

SoundClip treasure() { // a rising arpeggio, C E G C
    const float notes[] = {1046.5f, 1318.5f, 1568, 2093};
    return render(1.5f, [&](float t, int) {
        float sum = 0;
        for (int n = 0; n < 4; ++n) {
            float tn = t - 0.14f * n;
            if (tn < 0) continue;
            sum += (partial(tn, notes[n]) + 0.35f * partial(tn, 2 * notes[n])) * std::exp(-tn * 3.5f);
        }
        return sum;
    });
}

// Deep, slowly swelling water noise that loops without a seam: the tail is cross-faded into
// the head.
SoundClip ambience() {
    constexpr float seconds = 4, overlap = 0.5f;
    Noise noise{53};
    LowPass low, lower;
    SoundClip raw = render(seconds + overlap, [&](float t, int) {
        float swell = 0.7f + 0.3f * partial(t, 0.25f);
        return lower(low(noise.next(), 0.03f), 0.1f) * swell;
    });
    const size_t length = static_cast<size_t>(seconds * rate), fade = raw.samples.size() - length;
    SoundClip loop{rate,
                   std::vector<float>(raw.samples.begin(), raw.samples.begin() + static_cast<long>(length))};
    for (size_t i = 0; i < fade; ++i) {
        float w = static_cast<float>(i) / static_cast<float>(fade);
        loop.samples[i] = loop.samples[i] * w + raw.samples[length + i] * (1 - w);
    }
    return loop;
}

} // namespace

bool makeSounds(const std::string& root, std::string& error) {
    const std::filesystem::path folder = std::filesystem::path(root) / "sounds";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // In the order of SoundEvent.
    const SoundClip effects[] = {stroke(), key(), door(), gate(), lever(), treasure()};
    static_assert(std::size(effects) == soundEventCount, "one recipe per SoundEvent");
    for (int i = 0; i < soundEventCount; ++i)
        if (!writeWav((folder / soundEventFiles[i]).string(), effects[i], error)) return false;
    return writeWav((folder / ambienceFile).string(), ambience(), error);
}
