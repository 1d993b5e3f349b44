// OpenGL edition only: needs SDL.
// The audio engine on SDL's audio subsystem: one output device playing silence.
#include "AudioEngine.h"

#include <SDL.h>

#include <cstring>

namespace {
void fillSilence(void*, Uint8* stream, int length) {
    std::memset(stream, 0, static_cast<size_t>(length));
}
} // namespace

int AudioEngine::init(unsigned /*flags*/, unsigned /*backend*/, unsigned requestedRate,
                      unsigned requestedBuffer, unsigned requestedChannels) {
    if (device != 0) return 0;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return -1;

    SDL_AudioSpec wanted;
    SDL_zero(wanted);
    wanted.freq = requestedRate != 0 ? static_cast<int>(requestedRate) : 44100;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = static_cast<Uint8>(requestedChannels != 0 ? requestedChannels : 2);
    wanted.samples = static_cast<Uint16>(requestedBuffer); // 0: the device's own choice
    wanted.callback = fillSilence;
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
    SDL_PauseAudioDevice(id, 0);
    return 0;
}

void AudioEngine::deinit() {
    if (device == 0) return;
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device = 0;
}
