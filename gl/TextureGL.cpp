// OpenGL edition only: needs OpenGL.
// OpenGL side of Texture: upload, filtering, wrapping and binding.
#include "Texture.h"

#include <utility>
#include <vector>

#include "GLExtensions.h"
#include "GLShader.h"
#include "Renderer.h"

static_assert(Texture::FormatRGB == GL_RGB && Texture::FormatRGBA == GL_RGBA &&
                  Texture::FormatBGR == GL_BGR && Texture::FormatBGRA == GL_BGRA,
              "Texture's pixel layouts must carry the OpenGL enum values");

namespace {

// Indexed by Texture::TextureRepeatMode.
constexpr GLint wrapModes[] = {GL_MIRRORED_REPEAT, GL_REPEAT, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_BORDER};
static_assert(sizeof wrapModes / sizeof wrapModes[0] == Texture::ClampToBorder + 1,
              "one OpenGL wrap mode per Texture::TextureRepeatMode");

} // namespace

void Texture::loadToGPU() {
    id = Renderer::renderer.getTextureID();
    // Before Renderer::init() there is no context: the texture stays without a GPU copy.
    if (id == 0) return;
    // Bound directly, not through bind(), so Texture::bound keeps naming the texture bound before;
    // that binding is put back afterwards, otherwise a later bind() of that texture would be
    // skipped while this one is still the one sampled.
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_MIRRORED_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_MIRRORED_REPEAT);
    // Without the mipmap generator (an old context lacking the framebuffer-object extension) the
    // driver builds the chain itself when level 0 arrives.
    if (!glGenerateMipmap) glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);

    // Rows are tightly packed (3-byte pixels need not fill 4-byte rows); restore the default after.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
#ifdef __EMSCRIPTEN__
    // WebGL has no blue-first layouts: such pictures go up with red and blue swapped back.
    if (format == FormatBGR || format == FormatBGRA) {
        const size_t pixelSize = format == FormatBGR ? 3 : 4;
        std::vector<unsigned char> swapped(pixels, pixels + size_t(width) * size_t(height) * pixelSize);
        for (size_t i = 0; i < swapped.size(); i += pixelSize)
            std::swap(swapped[i], swapped[i + 2]);
        const GLenum layout = format == FormatBGR ? GL_RGB : GL_RGBA;
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(layout), width, height, 0, layout, GL_UNSIGNED_BYTE,
                     swapped.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    }
#else
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(internalFormat), width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
#endif
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (glGenerateMipmap) glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
}

void Texture::unloadFromGPU() {
    Renderer::renderer.deleteTexture(id);
    id = 0;
    if (bound == this) bound = nullptr;
}

void Texture::smooth(bool on) {
    bind(0);
    const GLint filter = on ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

void Texture::setWrapMode(TextureRepeatMode mode) {
    bind(0);
    if (mode < MirroredRepeat || mode > ClampToBorder) return;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapModes[mode]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapModes[mode]);
}

void Texture::bind(int unit) {
    if (bound == this) return;
    if (unit != 0) glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, id);
    if (unit != 0) {
        if (Shader::bound) glUniform1i(glGetUniformLocation(Shader::bound->programId(), "texture1"), 1);
        glActiveTexture(GL_TEXTURE0);
    }
    bound = this;
}
