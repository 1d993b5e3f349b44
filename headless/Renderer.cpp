// Renderer without a GPU: buffers get made-up names from one counter, handles come from the
// same tables as with OpenGL, and nothing is uploaded.
#include "Renderer.h"

#include "GLShader.h"

// The one renderer that the headless shader and texture code use, through Renderer::renderer, for
// names and live counts.
Renderer Renderer::renderer;

namespace {
// Both counters start at 1, so 0 never names a buffer or texture; deleteTexture relies on this to
// skip id 0.
unsigned nextBufferName = 1;
unsigned nextTextureName = 1;
} // namespace

void Renderer::init() {
    // No shader counts as bound after init, so the next Shader::bind calls unbind on nothing left
    // over from before.
    Shader::bound = nullptr;
    initialised = true;
}

bool Renderer::ready(const char*) const {
    return true;
}

void Renderer::enableDepthTest(bool) {}
void Renderer::enableDepthMask(bool) {}
void Renderer::enableColorWrites(bool) {}
void Renderer::enableBlending(bool) {}
void Renderer::clear() {}
void Renderer::clearDepth() {}
void Renderer::setClearColor(float, float, float, float) {}
void Renderer::viewPort(int, int, int, int) {}

int Renderer::createVertexInputBuffer(unsigned, const unsigned char*, const float* const*,
                                      unsigned inputCount) {
    VertexInput input;
    input.count = inputCount;
    // One name is made per input: with inputCount 3 and the counter at 5, the names are 5, 6 and
    // 7, and live.buffers rises by 3.
    for (unsigned i = 0; i < inputCount; ++i)
        input.ids.push_back(nextBufferName++);
    live.buffers += inputCount;
    return static_cast<int>(vertexInputs.add(std::move(input)));
}

int Renderer::createIndexBuffer(unsigned, const unsigned short*) {
    ++live.buffers;
    return static_cast<int>(buffers.add(nextBufferName++));
}

void Renderer::replaceVertexInputBuffer(unsigned, unsigned, const float*, unsigned) {}
void Renderer::sendVerticesToBuffer(unsigned, const float*, unsigned) {}
void Renderer::sendUVsToBuffer(unsigned, const float*, unsigned) {}
void Renderer::sendDataToBuffer(unsigned, const float*, unsigned) {}
void Renderer::sendIndicesToBuffer(unsigned, const unsigned short*, unsigned) {}

void Renderer::deleteBuffer(unsigned handle) {
    // The live count drops only when erase removes an entry, so a handle deleted twice is counted
    // only once.
    if (buffers.erase(handle)) --live.buffers;
}

void Renderer::deleteVertexInputBuffer(unsigned handle) {
    const VertexInput* input = vertexInputs.find(handle);
    if (input == nullptr) return;
    // The count is read while the entry still exists, before erase removes it.
    live.buffers -= input->count;
    vertexInputs.erase(handle);
}

int Renderer::createVertexBuffer(unsigned) {
    // Each of these makes one named entry in the buffers table, so deleteBuffer releases them just
    // like index buffers.
    return createIndexBuffer(0, nullptr);
}
int Renderer::createBuffer(unsigned) {
    return createIndexBuffer(0, nullptr);
}
int Renderer::createIndexBuffer(unsigned) {
    return createIndexBuffer(0, nullptr);
}
int Renderer::createUVBuffer(unsigned) {
    return createIndexBuffer(0, nullptr);
}

unsigned Renderer::getTextureID() {
    ++live.textures;
    return nextTextureName++;
}

void Renderer::deleteTexture(unsigned id) {
    if (id != 0) --live.textures;
}
