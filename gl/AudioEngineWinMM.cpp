// Shared with the Direct3D 12 edition: no OpenGL. The audio engine on WinMM: one output device
// of 16-bit samples. Without a mixer it is opened and left silent (nothing is queued); with one,
// a thread of the engine's own keeps a ring of wave buffers filled from the mixer.
#include "AudioEngine.h"

#include <windows.h>

#include <mmsystem.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Mixer.h"

namespace {
// Three buffers of 1024 frames: about 70 ms queued at 44.1 kHz, refilled as each one ends.
constexpr int bufferCount = 3;
constexpr unsigned bufferFrames = 1024;

HWAVEOUT output = nullptr;
HANDLE bufferDone = nullptr; // signalled by WinMM whenever a buffer has been played
HANDLE feeder = nullptr;
std::atomic<bool> stopping{false};
Mixer* feeding = nullptr;
WAVEHDR headers[bufferCount];
std::vector<int16_t> samples[bufferCount];
std::vector<float> mixed;

void fill(int index) {
    std::vector<int16_t>& out = samples[index];
    mixed.resize(out.size());
    feeding->mix(mixed.data(), bufferFrames);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(mixed[i], -1.0f, 1.0f) * 32767.0f));
    headers[index].dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
    waveOutWrite(output, &headers[index], sizeof(WAVEHDR));
}

DWORD WINAPI feed(void*) {
    while (!stopping.load()) {
        WaitForSingleObject(bufferDone, INFINITE);
        for (int i = 0; i < bufferCount && !stopping.load(); ++i)
            if ((headers[i].dwFlags & WHDR_DONE) != 0) fill(i);
    }
    return 0;
}

void closeDevice() {
    if (output) waveOutClose(output);
    output = nullptr;
    if (bufferDone) CloseHandle(bufferDone);
    bufferDone = nullptr;
}
} // namespace

int AudioEngine::init(unsigned /*flags*/, unsigned /*backend*/, unsigned requestedRate,
                      unsigned /*requestedBuffer*/, unsigned requestedChannels) {
    if (device != 0) return 0;
    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(requestedChannels != 0 ? requestedChannels : 2);
    format.nSamplesPerSec = requestedRate != 0 ? requestedRate : 44100;
    format.wBitsPerSample = 16;
    format.nBlockAlign = static_cast<WORD>(format.nChannels * format.wBitsPerSample / 8);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    if (mixer != nullptr) {
        bufferDone = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        if (!bufferDone) return -1;
    }
    const DWORD_PTR callback = reinterpret_cast<DWORD_PTR>(bufferDone);
    if (waveOutOpen(&output, WAVE_MAPPER, &format, callback, 0, mixer ? CALLBACK_EVENT : CALLBACK_NULL) !=
        MMSYSERR_NOERROR) {
        output = nullptr;
        closeDevice();
        return -1;
    }
    device = 1;
    sampleRate = static_cast<int>(format.nSamplesPerSec);
    channels = format.nChannels;
    bufferSize = mixer ? static_cast<int>(bufferFrames) : 0;
    if (mixer == nullptr) return 0;

    mixer->outputRate = sampleRate;
    mixer->outputChannels = channels;
    feeding = mixer;
    stopping.store(false);
    for (int i = 0; i < bufferCount; ++i) {
        samples[i].assign(size_t(bufferFrames) * format.nChannels, 0);
        headers[i] = {};
        headers[i].lpData = reinterpret_cast<LPSTR>(samples[i].data());
        headers[i].dwBufferLength = static_cast<DWORD>(samples[i].size() * sizeof(int16_t));
        waveOutPrepareHeader(output, &headers[i], sizeof(WAVEHDR));
        fill(i);
    }
    feeder = CreateThread(nullptr, 0, feed, nullptr, 0, nullptr);
    return 0;
}

void AudioEngine::deinit() {
    if (device == 0) return;
    if (feeder) {
        stopping.store(true);
        SetEvent(bufferDone);
        WaitForSingleObject(feeder, INFINITE);
        CloseHandle(feeder);
        feeder = nullptr;
    }
    if (feeding) {
        // Returns every queued buffer before they are released.
        waveOutReset(output);
        for (WAVEHDR& header : headers)
            waveOutUnprepareHeader(output, &header, sizeof(WAVEHDR));
        feeding = nullptr;
    }
    closeDevice();
    device = 0;
}
