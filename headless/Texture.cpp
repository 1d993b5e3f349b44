// Texture without a GPU: names come from the headless renderer exactly as the OpenGL backend
// would number them, binds follow the same skip rule, and no pixels are kept on a "GPU".
#include "Texture.h"

#include "Renderer.h"

void Texture::loadToGPU() {
    id = Renderer::renderer.getTextureID();
}

void Texture::unloadFromGPU() {
    Renderer::renderer.deleteTexture(id);
    id = 0;
    if (bound == this) bound = nullptr;
}

void Texture::smooth(bool) {
    bind(0);
}

void Texture::setWrapMode(TextureRepeatMode) {
    bind(0);
}

void Texture::bind(int) {
    if (bound == this) return;
    bound = this;
}
