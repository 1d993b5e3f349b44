// OpenGL edition only: needs SDL.
// The audio engine on SDL's audio subsystem: one output device playing the mixer, or silence.
#include "AudioEngine.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "Mixer.h"

namespace {
// A machine with no sound card and no sound server: SDL would fall back to ALSA, whose
// library fills standard error with configuration errors before the open fails. Such a
// machine is left silent without asking (an SDL_AUDIODRIVER chosen by the user is always
// tried).
bool nothingToPlayOn() {
    if (std::getenv("SDL_AUDIODRIVER") != nullptr) return false;
    std::error_code ec;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
        const std::filesystem::path folder(runtime);
        if (std::filesystem::exists(folder / "pulse/native", ec) ||
            std::filesystem::exists(folder / "pipewire-0", ec))
            return false;
    }
    if (std::getenv("PULSE_SERVER") != nullptr) return false;
    std::ifstream cards("/proc/asound/cards");
    std::string first;
    return !cards || !std::getline(cards, first) || first.find("no soundcards") != std::string::npos;
}

// SDL's audio thread.
void fill(void* user, Uint8* stream, int length) {
    Mixer* mixer = static_cast<AudioEngine*>(user)->mixer;
    if (mixer == nullptr) {
        std::memset(stream, 0, static_cast<size_t>(length));
        return;
    }
    const unsigned frameBytes = sizeof(float) * static_cast<unsigned>(mixer->outputChannels);
    mixer->mix(reinterpret_cast<float*>(stream), static_cast<unsigned>(length) / frameBytes);
}
} // namespace

int AudioEngine::init(unsigned /*flags*/, unsigned /*backend*/, unsigned requestedRate,
                      unsigned requestedBuffer, unsigned requestedChannels) {
    if (device != 0) return 0;
    if (nothingToPlayOn()) return -1;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return -1;

    SDL_AudioSpec wanted;
    SDL_zero(wanted);
    wanted.freq = requestedRate != 0 ? static_cast<int>(requestedRate) : 44100;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = static_cast<Uint8>(requestedChannels != 0 ? requestedChannels : 2);
    wanted.samples = static_cast<Uint16>(requestedBuffer); // 0: the device's own choice
    wanted.callback = fill;
    wanted.userdata = this;
    int allowedChanges = 0;
    if (requestedRate == 0) allowedChanges |= SDL_AUDIO_ALLOW_FREQUENCY_CHANGE;
    if (requestedBuffer == 0) allowedChanges |= SDL_AUDIO_ALLOW_SAMPLES_CHANGE;

    SDL_AudioSpec granted;
    SDL_zero(granted);
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &granted, allowedChanges);
    if (id == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return -1;
    }
    device = id;
    sampleRate = granted.freq;
    channels = granted.channels;
    bufferSize = granted.samples;
    if (mixer != nullptr) {
        mixer->outputRate = granted.freq;
        mixer->outputChannels = granted.channels;
    }
    SDL_PauseAudioDevice(id, 0);
    return 0;
}

void AudioEngine::deinit() {
    if (device == 0) return;
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device = 0;
}
