// Shared with the Direct3D 12 edition: no OpenGL. The audio engine on WinMM: one output device opened and
// left silent (nothing is queued).
#include "AudioEngine.h"

#include <windows.h>

#include <mmsystem.h>

namespace {
HWAVEOUT output = nullptr;
}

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
    if (waveOutOpen(&output, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
        output = nullptr;
        return -1;
    }
    device = 1;
    sampleRate = static_cast<int>(format.nSamplesPerSec);
    channels = format.nChannels;
    bufferSize = 0;
    return 0;
}

void AudioEngine::deinit() {
    if (device == 0) return;
    waveOutClose(output);
    output = nullptr;
    device = 0;
}
