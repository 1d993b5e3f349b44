// Shared with the Direct3D 12 edition: no OpenGL.
#include "GameAudio.h"

#include "Diagnostics.h"

namespace {
void report(const std::string& line) {
    diagnosticLine(DiagnosticStream::err, line, DiagnosticFlush::yes);
}
} // namespace

void GameAudio::load(const std::filesystem::path& soundFolder) {
    std::string problem;
    // A problem is only reported; the settings returned are used either way.
    settings = loadSettings(settingsFile, problem);
    if (!problem.empty()) report("settings: " + problem);
    // The mute state is applied before any sound is loaded or played.
    mixer.setMuted(settings.muted);

    // Each failed file is reported and the loop goes on, so one missing sound does not stop the
    // others.
    for (int i = 0; i < soundEventCount; ++i) {
        if (!readWav((soundFolder / soundEventFiles[i]).string(), mixer.effects[i], problem))
            report("sound: " + problem);
    }
    if (!readWav((soundFolder / ambienceFile).string(), mixer.ambience, problem)) report("sound: " + problem);
}

void GameAudio::start(AudioEngine& engine) {
    // The engine keeps a pointer into this object, so it must outlive the engine's use of the
    // mixer.
    engine.mixer = &mixer;
    engine.init(AudioEngine::CLIP_ROUNDOFF, AudioEngine::AUTO, AudioEngine::AUTO, AudioEngine::AUTO, 2);
}

void GameAudio::play(const std::vector<SoundEvent>& events) {
    for (SoundEvent e : events)
        mixer.play(e);
}

void GameAudio::toggleMute() {
    // The flip takes effect in memory and in the mixer even when saving fails; the failure is only
    // reported.
    settings.muted = !settings.muted;
    mixer.setMuted(settings.muted);
    std::string error;
    if (!saveSettings(settingsFile, settings, error)) report("settings: " + error);
}
