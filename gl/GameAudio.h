// Shared with the Direct3D 12 edition: no OpenGL.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "AudioEngine.h"
#include "Mixer.h"
#include "Settings.h"
#include "SoundEvent.h"

// The sound of a program: the effects and the ambience from data/sounds on the audio engine
// through the mixer, muted as the settings file says.
// Missing or broken sound files leave those sounds out with one line each on standard error;
// a broken settings file is reported in one line and the defaults are used.
class GameAudio {
public:
    Mixer mixer;
    Settings settings;
    std::filesystem::path settingsFile = settingsPath();

    // Reads the settings and the sounds (before the engine starts).
    void load(const std::filesystem::path& soundFolder = "data/sounds");
    // Hands the mixer to the engine and starts it; a device that cannot be opened leaves the
    // game silent without a word.
    void start(AudioEngine& engine);
    // Queues the events of a frame.
    void play(const std::vector<SoundEvent>& events);
    // Flips the mute state and remembers it in the settings file.
    void toggleMute();
};
