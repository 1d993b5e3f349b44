// OpenGL edition only, web page: the audio engine has no device in the page. The game plays
// no sound, and a page may start audio only after a click, so init reports a device that
// cannot be opened, which the shell ignores.
#include "AudioEngine.h"

int AudioEngine::init(unsigned, unsigned, unsigned, unsigned, unsigned) {
    return -1;
}

void AudioEngine::deinit() {
    device = 0;
}
