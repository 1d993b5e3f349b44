// The portable mixer and the WAV files it plays.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <random>
#include <vector>

#include "Mixer.h"
#include "WavFile.h"

namespace {

namespace fs = std::filesystem;

// Builds a clip at the given sample rate from mono samples. Every effect and ambience in these
// tests is made this way.
SoundClip ramp(int rate, std::vector<float> samples) {
    return SoundClip{rate, std::move(samples)};
}

// Interleaved buffer of frames times outputChannels floats, pre-filled with -9 so any sample the
// mixer leaves unwritten stands out against the expected values.
std::vector<float> mixFrames(Mixer& mixer, unsigned frames) {
    std::vector<float> out(frames * static_cast<unsigned>(mixer.outputChannels), -9.0f);
    mixer.mix(out.data(), frames);
    return out;
}

TEST(Mixer, AnEffectPlaysOnceFromTheNextMixOnEveryChannel) {
    Mixer mixer;
    mixer.outputRate = 100;
    mixer.outputChannels = 2;
    mixer.effectGain = 0.5f;
    mixer.effects[static_cast<int>(SoundEvent::Lever)] = ramp(100, {0.2f, 0.4f, 0.6f});

    // Zeros where the -9 fill was show that mix writes silence, rather than nothing, when nothing
    // plays.
    EXPECT_EQ(mixFrames(mixer, 2), std::vector<float>(4, 0.0f)) << "silence without ambience or effects";
    mixer.play(SoundEvent::Lever);
    mixer.play(SoundEvent::Stroke); // no clip: nothing to hear
    const std::vector<float> out = mixFrames(mixer, 5);
    // Gain 0.5 times 0.2, 0.4, 0.6 gives 0.1, 0.2, 0.3. The clip then ends and the last two frames
    // fall to silence, alike on both channels.
    const float expected[] = {0.1f, 0.2f, 0.3f, 0, 0};
    for (int f = 0; f < 5; ++f) {
        EXPECT_FLOAT_EQ(out[f * 2], expected[f]) << f;
        EXPECT_FLOAT_EQ(out[f * 2 + 1], expected[f]) << f;
    }
}

TEST(Mixer, ClipsAreResampledVoicesAddUpAndTheSumIsClipped) {
    Mixer mixer;
    mixer.outputRate = 200; // twice the clips' rate: halfway samples are interpolated
    mixer.outputChannels = 1;
    mixer.effectGain = 1;
    // The expected sums below rest on Stroke indexing effects[0] and KeyTaken indexing effects[1].
    mixer.effects[0] = ramp(100, {0.2f, 0.4f});
    mixer.effects[1] = ramp(100, {0.9f, 0.9f, 0.9f});
    mixer.play(SoundEvent::Stroke);
    std::vector<float> out = mixFrames(mixer, 5);
    // At twice the clip rate each source sample spans two frames: 0.2, the midpoint 0.3, then 0.4.
    // Next comes 0.2, halfway from 0.4 toward the silence past the clip's end, then 0.
    const float resampled[] = {0.2f, 0.3f, 0.4f, 0.2f, 0};
    for (int f = 0; f < 5; ++f)
        EXPECT_NEAR(out[f], resampled[f], 1e-6) << f;

    // Started together, frame 0 sums 0.2 + 0.9 = 1.1 and frame 1 sums 0.3 + 0.9 = 1.2. Both are
    // held at 1.
    mixer.play(SoundEvent::Stroke);
    mixer.play(SoundEvent::KeyTaken);
    out = mixFrames(mixer, 2);
    EXPECT_FLOAT_EQ(out[0], 1.0f) << "0.2 + 0.9 is clipped";
    EXPECT_FLOAT_EQ(out[1], 1.0f);
}

TEST(Mixer, TheAmbienceLoopsAndMutingSilencesEverything) {
    Mixer mixer;
    mixer.outputRate = 100;
    mixer.outputChannels = 1;
    mixer.ambienceGain = 0.5f;
    mixer.effectGain = 1;
    mixer.ambience = ramp(100, {0.2f, 0.4f, 0.6f});
    mixer.effects[static_cast<int>(SoundEvent::Treasure)] = ramp(100, std::vector<float>(10, 0.5f));
    std::vector<float> out = mixFrames(mixer, 7);
    // Ambience gain 0.5 over the three-sample loop gives 0.1, 0.2, 0.3, wrapping back to its first
    // sample at frames 3 and 6.
    const float looped[] = {0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f};
    for (int f = 0; f < 7; ++f)
        EXPECT_FLOAT_EQ(out[f], looped[f]) << f;

    mixer.play(SoundEvent::Treasure);
    mixFrames(mixer, 1);
    // Treasure has played one frame of its ten when mute is set. Another Treasure is queued while
    // muted.
    mixer.setMuted(true);
    EXPECT_TRUE(mixer.muted());
    mixer.play(SoundEvent::Treasure);
    // Muting silences the ambience too, not only the effects.
    EXPECT_EQ(mixFrames(mixer, 3), std::vector<float>(3, 0.0f));
    mixer.setMuted(false);
    // The ambience alone is at most 0.3 here, while a surviving Treasure would add 0.5. A sample
    // below 0.5 therefore shows that no effect came back.
    out = mixFrames(mixer, 1);
    EXPECT_LT(out[0], 0.5f) << "what played or was queued while muted is dropped, not resumed";
}

// Three kinds of event, each with its own level, fill the ring past its end: the first ten
// (KeyTaken) and the next 54 (Stroke) fill it, the last ten (Lever) find it full. Dropping them
// starts the ten KeyTaken and six Strokes (16 voices); a ring that overwrites its oldest events
// would start Strokes only, one that wraps over its start would start the ten Levers first.
TEST(Mixer, AFullQueueDropsEventsInsteadOfOverwriting) {
    Mixer mixer;
    mixer.outputRate = 100;
    mixer.outputChannels = 1;
    mixer.effectGain = 1;
    mixer.effects[static_cast<int>(SoundEvent::KeyTaken)] = ramp(100, {0.04f, 0});
    mixer.effects[static_cast<int>(SoundEvent::Stroke)] = ramp(100, {0.001f, 0});
    mixer.effects[static_cast<int>(SoundEvent::Lever)] = ramp(100, {0.02f, 0});
    static_assert(Mixer::queueSize == 64 && Mixer::maxVoices == 16, "the counts below assume these");
    for (unsigned i = 0; i < 10; ++i)
        mixer.play(SoundEvent::KeyTaken);
    for (unsigned i = 0; i < 54; ++i)
        mixer.play(SoundEvent::Stroke);
    for (unsigned i = 0; i < 10; ++i)
        mixer.play(SoundEvent::Lever);
    std::vector<float> out = mixFrames(mixer, 2);
    // Each clip's first sample is its level: 10 x 0.04 + 6 x 0.001 = 0.406. A Lever's 0.02, or a
    // count of Strokes other than six, would move the sum.
    EXPECT_NEAR(out[0], 10 * 0.04f + 6 * 0.001f, 1e-5)
        << "the ten first events and six of the next, the rest dropped";
    // Every clip ends in a zero sample, so the second frame is silent once the voices have played.
    EXPECT_NEAR(out[1], 0, 1e-6);
    // The dropped events are gone, not held back: the ring is empty and takes events again.
    EXPECT_NEAR(mixFrames(mixer, 1)[0], 0, 1e-6);
    mixer.play(SoundEvent::Lever);
    EXPECT_NEAR(mixFrames(mixer, 1)[0], 0.02f, 1e-6);
}

class WavFiles : public testing::Test {
protected:
    // A random suffix gives each fixture instance its own folder under the temp directory.
    // TearDown removes it along with everything written there.
    fs::path folder = fs::temp_directory_path() / ("kelmar-wav-" + std::to_string(std::random_device()()));
    void SetUp() override { fs::create_directories(folder); }
    void TearDown() override { fs::remove_all(folder); }
    std::string path(const char* name) { return (folder / name).string(); }
};

TEST_F(WavFiles, WrittenSoundsReadBack) {
    // The last sample, 2, lies outside [-1, 1] and must read back as 1. The rest must come back
    // within 1/16384, two steps of a 16-bit sample.
    const SoundClip clip = ramp(22050, {0, 0.5f, -0.5f, 1, -1, 2});
    std::string error;
    ASSERT_TRUE(writeWav(path("a.wav"), clip, error)) << error;
    SoundClip back;
    ASSERT_TRUE(readWav(path("a.wav"), back, error)) << error;
    EXPECT_EQ(back.rate, 22050);
    ASSERT_EQ(back.samples.size(), clip.samples.size());
    const float expected[] = {0, 0.5f, -0.5f, 1, -1, 1};
    for (size_t i = 0; i < back.samples.size(); ++i)
        EXPECT_NEAR(back.samples[i], expected[i], 1.0 / 16384) << i;
    // A 44-byte header plus six mono samples of 2 bytes each.
    EXPECT_EQ(fs::file_size(path("a.wav")), 44u + 12u);
}

TEST_F(WavFiles, BrokenFilesAreRefusedWithOneLineNamingThem) {
    std::string error;
    ASSERT_TRUE(writeWav(path("good.wav"), ramp(8000, std::vector<float>(100, 0.1f)), error));
    std::ifstream in(path("good.wav"), std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Returns a copy of the good file with bytes overwritten in place from offset at, keeping its
    // length.
    auto patched = [&](size_t at, std::string bytes) {
        std::string s = good;
        s.replace(at, bytes.size(), bytes);
        return s;
    };
    // The good file holds 100 mono samples, 200 bytes of data after a 44-byte header. Cutting it
    // to 100 bytes leaves the data chunk claiming more than remains. At 36 bytes it ends after the
    // format chunk, and at 12 only the RIFF header is left. Renaming the chunk at offset 12 hides
    // the format from the data that follows. Offsets 20, 22 and 34 hold the format tag, the
    // channel count and the bits per sample.
    const std::pair<std::string, const char*> cases[] = {
        {"", "not a RIFF WAVE file"},
        {std::string("RIFF\x10\0\0\0WAVx", 12), "not a RIFF WAVE file"},
        {good.substr(0, 100), "truncated (chunk \"data\" runs past the end)"},
        {patched(20, std::string("\x03\0", 2)), "not 16-bit PCM"}, // float samples
        {patched(34, std::string("\x08\0", 2)), "not 16-bit PCM"}, // 8 bits
        {patched(22, std::string("\x06\0", 2)), "not mono or stereo"},
        {good.substr(0, 36), "no sound data"},
        {patched(12, "junk"), "sound data before its format"},
        {good.substr(0, 12), "no format chunk"},
    };
    for (const auto& [bytes, message] : cases) {
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before readWav opens the file.
        std::ofstream(path("bad.wav"), std::ios::binary) << bytes;
        SoundClip clip;
        EXPECT_FALSE(readWav(path("bad.wav"), clip, error)) << message;
        // Every refusal is the path, a colon and one message.
        EXPECT_EQ(error, path("bad.wav") + ": " + message);
    }
    SoundClip clip;
    EXPECT_FALSE(readWav(path("missing.wav"), clip, error));
    EXPECT_EQ(error, path("missing.wav") + ": cannot open the sound");
}

} // namespace
