// The frame read back for the screenshot call: the entry point asks the renderer to capture the
// coming frame when F12 arrives (the frame is presented in endFrame, before the shell could
// read it), and the copy is collected here by waiting for the GPU.
#include "Screenshot.h"

#include "Renderer.h"

bool readFramePixels(FramePixels& pixels, bool front) {
    Renderer& renderer = Renderer::renderer;
    // A pass that drew nothing (a paused program without notices) captured nothing: the picture
    // on show is gone.
    if (front) return false;
    renderer.waitForGpu();
    const size_t count = size_t(renderer.capturedWidth) * renderer.capturedHeight;
    // No capture was asked for this frame.
    if (count == 0 || renderer.capturedPixels.size() != count * 4) return false;
    pixels.width = renderer.capturedWidth;
    pixels.height = renderer.capturedHeight;
    pixels.rgb.resize(count * 3);
    for (size_t i = 0; i < count; ++i)
        for (size_t c = 0; c < 3; ++c)
            pixels.rgb[i * 3 + c] = renderer.capturedPixels[i * 4 + c];
    renderer.capturedPixels.clear();
    return true;
}
