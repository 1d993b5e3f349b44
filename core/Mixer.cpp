/*
 * Drains a ring of sound events from the game thread at the start of each mix, giving each event a
 * free voice. Each output frame then sums the looping ambience and every active voice, clips the
 * sum to -1..1 and copies it to every channel. Only play writes the head and only startQueued
 * writes the tail; the release stores pair with acquire loads, so an event's slot is written
 * before the index that publishes it.
 */
#include "Mixer.h"

#include <algorithm>
#include <cstring>

namespace {

// The clip at a fractional position, 0 past its end; a looping clip's last sample leads
// into its first.
float sampleAt(const SoundClip& clip, double position, bool loop = false) {
    const size_t i = static_cast<size_t>(position);
    if (i >= clip.samples.size()) return 0;
    const float a = clip.samples[i];
    // Example: position 2.25 gives 0.75 of sample 2 plus 0.25 of sample 3.
    const float b = i + 1 < clip.samples.size() ? clip.samples[i + 1] : (loop ? clip.samples[0] : 0.0f);
    const float t = static_cast<float>(position - static_cast<double>(i));
    return a + (b - a) * t;
}

} // namespace

void Mixer::play(SoundEvent event) {
    const unsigned head = queueHead.load(std::memory_order_relaxed);
    // The unsigned difference counts waiting events even after head wraps around; 64 waiting means
    // full, and the new event is dropped.
    if (head - queueTail.load(std::memory_order_acquire) >= queueSize) return;
    queue[head % queueSize] = event;
    queueHead.store(head + 1, std::memory_order_release);
}

void Mixer::startQueued() {
    const unsigned head = queueHead.load(std::memory_order_acquire);
    unsigned tail = queueTail.load(std::memory_order_relaxed);
    for (; tail != head; ++tail) {
        const int index = static_cast<int>(queue[tail % queueSize]);
        // Out-of-range events, empty clips and every event while muted are consumed and dropped,
        // not kept for later.
        if (index < 0 || index >= soundEventCount || effects[index].samples.empty() || mutedFlag.load())
            continue;
        for (Voice& v : voices) {
            if (v.clip != nullptr) continue;
            v.clip = &effects[index];
            v.position = 0;
            break;
        }
    }
    // Stored once after the loop, handing all consumed slots back to play together.
    queueTail.store(tail, std::memory_order_release);
}

void Mixer::mix(float* out, unsigned frames) {
    const unsigned channels = static_cast<unsigned>(std::max(outputChannels, 1));
    startQueued();
    if (mutedFlag.load()) {
        for (Voice& v : voices)
            v.clip = nullptr;
        std::memset(out, 0, sizeof(float) * frames * channels);
        return;
    }
    const double rate = std::max(outputRate, 1);
    // Clip samples per output frame: a 22050 Hz ambience on a 44100 Hz device advances 0.5 each
    // frame.
    const double ambienceStep = ambience.rate / rate;
    const double ambienceLength = static_cast<double>(ambience.samples.size());
    for (unsigned f = 0; f < frames; ++f) {
        float sum = 0;
        if (ambienceLength > 0) {
            sum += ambienceGain * sampleAt(ambience, ambiencePosition, true);
            ambiencePosition += ambienceStep;
            if (ambiencePosition >= ambienceLength) ambiencePosition -= ambienceLength;
        }
        for (Voice& v : voices) {
            if (v.clip == nullptr) continue;
            sum += effectGain * sampleAt(*v.clip, v.position);
            v.position += v.clip->rate / rate;
            // The voice is freed once it passes its last sample, so startQueued can reuse it in
            // the next mix.
            if (v.position >= static_cast<double>(v.clip->samples.size())) v.clip = nullptr;
        }
        sum = std::clamp(sum, -1.0f, 1.0f);
        for (unsigned c = 0; c < channels; ++c)
            out[f * channels + c] = sum;
    }
}
