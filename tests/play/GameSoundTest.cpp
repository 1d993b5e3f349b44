// The sound of the whole adventure: the game played without a GPU from the key script of the
// content tests, its sound events mixed into a buffer (no audio device) with the shipped
// sound files. Each event must be raised in the frame its cause happens, and be heard from
// that frame's first sample, with nothing but silence between the sounds.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "GameFolder.h"
#include "InputManager.h"
#include "Kelmar.h"
#include "Mixer.h"

namespace {

namespace fs = std::filesystem;

// 4100 frames of 0.012 s give 49.2 s of play.
constexpr float dt = 0.012f;
constexpr unsigned frameCount = 4100;
// 25000 Hz times 0.012 s is 300, which must equal samplesPerFrame.
constexpr int outputRate = 25000; // 300 samples per frame
constexpr unsigned samplesPerFrame = 300;

// Lines "FRAME KEY down|up" of a replay script.
std::multimap<unsigned, std::pair<InputKey, bool>> readKeyScript(const fs::path& path) {
    // Keyed by frame; the multimap keeps several events of one frame in file order.
    std::multimap<unsigned, std::pair<InputKey, bool>> events;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        unsigned frame;
        std::string key, state;
        InputKey k;
        // Skips blank lines, lines starting with '#', and lines without three readable words.
        if (line.empty() || line[0] == '#' || !(words >> frame >> key >> state)) continue;
        if (!inputKeyFromScriptName(key, k)) ADD_FAILURE() << "unknown key in " << line;
        // Any state word other than "down" counts as a release.
        events.emplace(frame, std::make_pair(k, state == "down"));
    }
    return events;
}

// What the level looks like in one frame, for telling when something changed.
struct Snapshot {
    // Red, green, blue and gold in that order; index 3 (gold) maps to the Treasure sound below.
    bool keys[4] = {};
    bool charging = false;
    std::vector<bool> doorsOpen;
    std::vector<std::pair<bool, bool>> mechanisms; // moving, end
    std::vector<bool> leversMoving;

    // Walks the rooms and their doors, mechanisms and levers in a fixed order, so two snapshots of
    // one game line up index by index.
    explicit Snapshot(const Kelmar& game) {
        const Kelmar::Swimmer& s = game.swimmer;
        keys[0] = s.redKey, keys[1] = s.greenKey, keys[2] = s.blueKey, keys[3] = s.goldKey;
        // A stroke is taken as happening when this latch goes from set to clear.
        charging = game.strokeLatch;
        for (const Kelmar::Room& room : game.rooms) {
            for (unsigned i = 0; i < room.doorCount; ++i)
                doorsOpen.push_back(room.doors[i].open);
            for (unsigned i = 0; i < room.mechanismCount; ++i)
                mechanisms.emplace_back(room.mechanisms[i].moving, room.mechanisms[i].end);
            for (unsigned i = 0; i < room.leverCount; ++i)
                leversMoving.push_back(room.levers[i].mechanism.moving);
        }
    }
};

TEST(GameSound, EveryEventOfTheAdventureSoundsWhenItHappens) {
    const fs::path source(KELMAR_SOURCE_DIR);
    // Runs in a scratch copy of the game folder so the relative "data/sounds" paths resolve; the
    // old working directory is restored at the end.
    const fs::path folder = makeGameFolder("sound", source / "data/Kelmar");
    const fs::path previous = fs::current_path();
    fs::current_path(folder);

    Mixer mixer;
    mixer.outputRate = outputRate;
    mixer.outputChannels = 1;
    mixer.ambienceGain = 0; // the effects alone, so silence can be checked exactly
    std::string error;
    // Loads one clip per event, stored at the event's index in mixer.effects.
    for (int i = 0; i < soundEventCount; ++i)
        ASSERT_TRUE(readWav((fs::path("data/sounds") / soundEventFiles[i]).string(), mixer.effects[i], error))
            << error;
    ASSERT_TRUE(readWav((fs::path("data/sounds") / ambienceFile).string(), mixer.ambience, error)) << error;

    const auto script = readKeyScript(source / "tests/content/playthrough.keys");
    std::set<InputKey> held;
    // The global input manager reads the held set; it is cleared to nullptr after the run, before
    // the set goes out of scope.
    inputManager.keyDown = [&held](InputKey k) { return held.count(k) > 0; };
    auto game = std::make_unique<Kelmar>();
    game->onResize(1280, 720);
    ASSERT_TRUE(game->init());

    // One 300-sample slot per frame.
    std::vector<float> mix(frameCount * samplesPerFrame);
    std::vector<std::pair<unsigned, SoundEvent>> heard;
    std::map<SoundEvent, std::set<unsigned>> expected;
    std::set<unsigned> leverPresses;
    // The script's key changes for a frame are applied before prepare, so that frame's step sees
    // them.
    for (unsigned frame = 0; frame < frameCount; ++frame) {
        auto range = script.equal_range(frame);
        for (auto it = range.first; it != range.second; ++it) {
            const auto [key, down] = it->second;
            if (down)
                held.insert(key);
            else
                held.erase(key);
            // Records frames with a LeftControl press; a lever sound is expected only in such a
            // frame.
            if (key == InputKey::LeftControl && down) leverPresses.insert(frame);
        }
        // Snapshots around prepare; any state change between them marks a frame that must raise
        // the matching sound.
        const Snapshot before(*game);
        game->prepare(dt);
        const Snapshot after(*game);

        if (before.charging && !after.charging) expected[SoundEvent::Stroke].insert(frame);
        for (int k = 0; k < 4; ++k)
            if (!before.keys[k] && after.keys[k])
                expected[k == 3 ? SoundEvent::Treasure : SoundEvent::KeyTaken].insert(frame);
        for (size_t d = 0; d < after.doorsOpen.size(); ++d)
            if (!before.doorsOpen[d] && after.doorsOpen[d]) expected[SoundEvent::DoorOpened].insert(frame);
        // A mechanism sounds when it starts moving, or when it is idle in both snapshots but its
        // end flipped, meaning a whole move began and ended within the frame.
        for (size_t m = 0; m < after.mechanisms.size(); ++m)
            if ((!before.mechanisms[m].first && after.mechanisms[m].first) ||
                (!before.mechanisms[m].first && !after.mechanisms[m].first &&
                 before.mechanisms[m].second != after.mechanisms[m].second))
                expected[SoundEvent::MechanismMoved].insert(frame);
        for (size_t l = 0; l < after.leversMoving.size(); ++l)
            if (!before.leversMoving[l] && after.leversMoving[l] && leverPresses.count(frame))
                expected[SoundEvent::Lever].insert(frame);

        // Each event is played before the frame is mixed, so it starts at the frame's first
        // sample.
        for (SoundEvent e : game->soundEvents) {
            heard.emplace_back(frame, e);
            mixer.play(e);
        }
        mixer.mix(mix.data() + frame * samplesPerFrame, samplesPerFrame);
    }
    // The game is destroyed before the working directory is restored and the folder removed.
    game.reset();
    inputManager.keyDown = nullptr;
    fs::current_path(previous);
    fs::remove_all(folder);

    // Raised exactly when their causes happen; every kind of event occurs on the way.
    std::map<SoundEvent, std::set<unsigned>> raised;
    for (const auto& [frame, e] : heard)
        raised[e].insert(frame);
    for (int i = 0; i < soundEventCount; ++i) {
        const SoundEvent e = static_cast<SoundEvent>(i);
        SCOPED_TRACE(soundEventFiles[i]);
        // Every kind of event must happen at least once on the way through.
        EXPECT_FALSE(expected[e].empty()) << "the adventure makes every sound";
        EXPECT_EQ(raised[e], expected[e]);
    }

    // Heard from the frame's first samples; silent wherever no sound is playing.
    std::vector<bool> playing(mix.size(), false);
    for (const auto& [frame, e] : heard) {
        const SoundClip& clip = mixer.effects[static_cast<int>(e)];
        const size_t start = frame * samplesPerFrame;
        // The clip length is resampled to the output rate, plus 2 samples of slack; for example,
        // 11025 samples at 22050 Hz give 12500 + 2 = 12502.
        const size_t length = clip.samples.size() * outputRate / clip.rate + 2;
        for (size_t s = start; s < std::min(mix.size(), start + length); ++s)
            playing[s] = true;
        // The RMS over the first four frames (1200 samples) after the event must exceed 0.01.
        double energy = 0;
        for (size_t s = start; s < std::min(mix.size(), start + samplesPerFrame * 4); ++s)
            energy += mix[s] * mix[s];
        EXPECT_GT(std::sqrt(energy / (samplesPerFrame * 4)), 0.01)
            << soundEventFiles[static_cast<int>(e)] << " at frame " << frame;
    }
    // Counts any sample outside every clip's span that is not exactly zero; an exact zero can be
    // expected because ambience gain is 0.
    size_t noise = 0;
    for (size_t s = 0; s < mix.size(); ++s)
        if (!playing[s] && mix[s] != 0) ++noise;
    EXPECT_EQ(noise, 0u) << "samples heard while no sound plays";
}

} // namespace
