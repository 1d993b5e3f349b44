// OpenGL edition only, web page: needs Emscripten. The audio engine on the Web Audio API. A page
// may start audio only from the player's gesture, so init only gets ready: the page's first key
// press, click or touch creates the AudioContext (or resumes it when the browser suspended it),
// and its script processor pulls blocks of the mixer's samples on the page's thread, where the
// game runs too. window.kelmarAudio shows the page what is played (the context, the frames
// mixed, the loudest sample of each recent block) for the tests.
#include "AudioEngine.h"

#include <emscripten.h>

#include <algorithm>
#include <vector>

#include "Mixer.h"

namespace {

// 4096 frames (93 ms at 44.1 kHz, 85 ms at 48 kHz): the block the script processor asks for at
// a time. The page's thread must answer within one block or the browser plays a gap, so the
// block outlasts a slow frame of the game several times over, at the cost of that much delay.
constexpr int blockFrames = 4096;

AudioEngine* playing = nullptr;
std::vector<float> block;

// clang-format off
EM_JS(void, pageAudioPrepare, (int frames, int channels), {
    const audio = {context: null, frames: 0, peaks: [], start: null};
    const start = () => {
        if (!audio.context) {
            const Context = window.AudioContext || window.webkitAudioContext;
            if (!Context) return;
            const context = new Context();
            audio.context = context;
            _kelmarAudioStarted(context.sampleRate);
            const node = context.createScriptProcessor(frames, 0, channels);
            node.onaudioprocess = (event) => {
                const output = event.outputBuffer;
                const from = _kelmarAudioMix(output.length) >> 2;
                let peak = 0;
                for (let c = 0; c < output.numberOfChannels; ++c) {
                    const samples = output.getChannelData(c);
                    for (let i = 0, at = from + c; i < samples.length; ++i, at += channels) {
                        const s = HEAPF32[at];
                        samples[i] = s;
                        peak = Math.max(peak, Math.abs(s));
                    }
                }
                audio.frames += output.length;
                audio.peaks.push(peak);
                if (audio.peaks.length > 600) audio.peaks.splice(0, audio.peaks.length - 600);
            };
            node.connect(context.destination);
            audio.node = node;
        }
        if (audio.context.state === "suspended") audio.context.resume();
    };
    audio.start = start;
    for (const type of ["keydown", "mousedown", "touchend"]) window.addEventListener(type, start, true);
    // What the page's tests read: the context (null until the first gesture), the frames mixed so
    // far and the loudest sample of each of the last 600 blocks, oldest first.
    window.kelmarAudio = {
        get context() { return audio.context; },
        get frames() { return audio.frames; },
        get peaks() { return audio.peaks.slice(); },
    };
    Module.kelmarPageAudio = audio;
});

EM_JS(void, pageAudioStop, (), {
    const audio = Module.kelmarPageAudio;
    if (!audio) return;
    for (const type of ["keydown", "mousedown", "touchend"]) window.removeEventListener(type, audio.start, true);
    if (audio.node) audio.node.disconnect();
    if (audio.context) audio.context.close();
    Module.kelmarPageAudio = null;
});
// clang-format on

} // namespace

// The page's gesture created the context: the mixer follows its rate. What was queued before
// sound could be heard is dropped (a muted mix starts nothing and forgets the queue), so the
// first block does not play every sound of the silent minutes at once.
extern "C" EMSCRIPTEN_KEEPALIVE void kelmarAudioStarted(int rate) {
    if (playing == nullptr) return;
    playing->sampleRate = rate;
    Mixer* mixer = playing->mixer;
    if (mixer == nullptr) return;
    mixer->outputRate = rate;
    const bool muted = mixer->muted();
    mixer->setMuted(true);
    mixer->mix(block.data(), 0);
    mixer->setMuted(muted);
}

// One block of interleaved samples for the script processor; silence without a mixer. Returns
// the block's address in the module's memory.
extern "C" EMSCRIPTEN_KEEPALIVE float* kelmarAudioMix(int frames) {
    const size_t samples = static_cast<size_t>(frames) * static_cast<size_t>(playing ? playing->channels : 2);
    if (block.size() < samples) block.resize(samples);
    if (playing != nullptr && playing->mixer != nullptr)
        playing->mixer->mix(block.data(), static_cast<unsigned>(frames));
    else
        std::fill(block.begin(), block.end(), 0.0f);
    return block.data();
}

int AudioEngine::init(unsigned, unsigned, unsigned, unsigned, unsigned requestedChannels) {
    if (device != 0) return 0;
    device = 1;
    channels = requestedChannels != 0 ? static_cast<int>(requestedChannels) : 2;
    bufferSize = blockFrames;
    sampleRate = 0; // the context's, once the player starts it
    if (mixer != nullptr) mixer->outputChannels = channels;
    block.assign(static_cast<size_t>(blockFrames) * static_cast<size_t>(channels), 0.0f);
    playing = this;
    pageAudioPrepare(blockFrames, channels);
    return 0;
}

void AudioEngine::deinit() {
    if (device == 0) return;
    pageAudioStop();
    playing = nullptr;
    device = 0;
}
