// OpenGL edition only: needs OpenGL. The frame read back from the framebuffer.
#include "Screenshot.h"

#include <algorithm>

#include "GLExtensions.h"

bool readFramePixels(FramePixels& pixels, bool front) {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (viewport[2] <= 0 || viewport[3] <= 0) return false;
    const unsigned w = static_cast<unsigned>(viewport[2]), h = static_cast<unsigned>(viewport[3]);
#ifdef __EMSCRIPTEN__
    // WebGL keeps no front buffer to read: the picture on show is gone once presented.
    if (front) return false;
#else
    glReadBuffer(front ? GL_FRONT : GL_BACK);
#endif
    // Read as RGBA, the one layout every OpenGL and WebGL context reads back.
    std::vector<unsigned char> bottomUp(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(viewport[0], viewport[1], viewport[2], viewport[3], GL_RGBA, GL_UNSIGNED_BYTE,
                 bottomUp.data());
#ifndef __EMSCRIPTEN__
    glReadBuffer(GL_BACK);
#endif

    // OpenGL's rows run bottom to top.
    pixels.width = w;
    pixels.height = h;
    pixels.rgb.resize(static_cast<size_t>(w) * h * 3);
    for (unsigned y = 0; y < h; ++y) {
        const unsigned char* from = bottomUp.data() + static_cast<size_t>(h - 1 - y) * w * 4;
        unsigned char* to = pixels.rgb.data() + static_cast<size_t>(y) * w * 3;
        for (unsigned x = 0; x < w; ++x)
            std::copy_n(from + x * 4, 3, to + x * 3);
    }
    return true;
}
