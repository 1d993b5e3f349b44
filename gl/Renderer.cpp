// OpenGL edition only: needs OpenGL.
#include "Renderer.h"

#include <iostream>

#include "GLExtensions.h"
#include "GLShader.h"

// A single static instance of the class.
Renderer Renderer::renderer;

void Renderer::init() {
    // Entry points load before any other call, and glActiveTexture is then only called if it was
    // found.
    initExtensionsGL();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    // LEQUAL lets a fragment at the same depth as the stored one pass, so geometry drawn twice at
    // one depth still shows.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (glActiveTexture) glActiveTexture(GL_TEXTURE0);
    // Clears Shader::bound so that no shader counts as bound in the fresh context.
    Shader::bound = nullptr;
    // Until this flag is set, ready() refuses uploads and texture names.
    initialised = true;
}

// Returns false and logs the operation's name when called before init().
bool Renderer::ready(const char* what) const {
    if (initialised) return true;
    std::cerr << "Renderer: " << what
              << " before Renderer::init(): no OpenGL context yet (runShell prepares the renderer before "
                 "the application's init); ignored"
              << std::endl;
    return false;
}

void Renderer::enableDepthTest(bool on) {
    if (on)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
}

void Renderer::enableDepthMask(bool on) {
    glDepthMask(on ? GL_TRUE : GL_FALSE);
}

void Renderer::enableColorWrites(bool on) {
    const GLboolean write = on ? GL_TRUE : GL_FALSE;
    glColorMask(write, write, write, write);
}

void Renderer::enableBlending(bool on) {
    if (on)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
}

void Renderer::clear() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::setClearColor(float red, float green, float blue, float alpha) {
    glClearColor(red, green, blue, alpha);
}

void Renderer::clearDepth() {
    glClear(GL_DEPTH_BUFFER_BIT);
}

void Renderer::viewPort(int x, int y, int width, int height) {
    glViewport(x, y, width, height);
}

int Renderer::createVertexInputBuffer(unsigned vertexCount, const unsigned char* componentCounts,
                                      const float* const* data, unsigned inputCount) {
    if (!ready("mesh upload")) return -1;
    VertexInput input;
    // Creates one buffer name per vertex input. With no inputs, none is generated, yet the handle
    // still gets an entry.
    input.ids.assign(inputCount, 0);
    input.count = inputCount;
    if (inputCount > 0) glGenBuffers(static_cast<GLsizei>(inputCount), input.ids.data());
    live.buffers += inputCount;
    for (unsigned i = 0; i < inputCount; ++i) {
        glBindBuffer(GL_ARRAY_BUFFER, input.ids[i]);
        // Each vertex takes componentCounts[i] floats of 4 bytes, so 100 vertices of 3 components
        // take 1200 bytes.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(componentCounts[i]) * 4 * vertexCount, data[i],
                     GL_STATIC_DRAW);
    }
    // The handle indexes vertexInputs rather than naming a GL buffer; -1 means the renderer was
    // not ready.
    return static_cast<int>(vertexInputs.add(std::move(input)));
}

int Renderer::createIndexBuffer(unsigned indexCount, const unsigned short* indices) {
    if (!ready("mesh upload")) return -1;
    GLuint id = 0;
    glGenBuffers(1, &id);
    ++live.buffers;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, id);
    // Each unsigned short index takes two bytes, so 6 indices take 12 bytes.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount) * 2, indices, GL_STATIC_DRAW);
    return static_cast<int>(buffers.add(id));
}

void Renderer::replaceVertexInputBuffer(unsigned handle, unsigned index, const float* data,
                                        unsigned floatCount) {
    const VertexInput* input = vertexInputs.find(handle);
    // Unknown handles and slots past the input's count are ignored. The buffer's storage is
    // reallocated at floatCount x 4 bytes.
    if (input == nullptr || index >= input->count) return;
    glBindBuffer(GL_ARRAY_BUFFER, input->ids[index]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(floatCount) * 4, data, GL_STATIC_DRAW);
}

void Renderer::sendVerticesToBuffer(unsigned handle, const float* data, unsigned floatCount) {
    // These three write slots 0, 1 and 2 of the vertex input, in the order its data arrays were
    // given at creation.
    replaceVertexInputBuffer(handle, 0, data, floatCount);
}

void Renderer::sendUVsToBuffer(unsigned handle, const float* data, unsigned floatCount) {
    replaceVertexInputBuffer(handle, 1, data, floatCount);
}

void Renderer::sendDataToBuffer(unsigned handle, const float* data, unsigned floatCount) {
    replaceVertexInputBuffer(handle, 2, data, floatCount);
}

void Renderer::sendIndicesToBuffer(unsigned handle, const unsigned short* data, unsigned indexCount) {
    const unsigned* id = buffers.find(handle);
    if (id == nullptr) return;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, *id);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount) * 2, data, GL_STATIC_DRAW);
}

// The entry goes with the buffer, so a second delete cannot release a name the driver has
// since handed to another buffer.
void Renderer::deleteBuffer(unsigned handle) {
    const unsigned* id = buffers.find(handle);
    if (id == nullptr) return;
    glDeleteBuffers(1, id);
    buffers.erase(handle);
    // live.buffers counts GL buffer names created and not yet deleted.
    --live.buffers;
}

void Renderer::deleteVertexInputBuffer(unsigned handle) {
    const VertexInput* input = vertexInputs.find(handle);
    if (input == nullptr) return;
    if (input->count > 0) glDeleteBuffers(static_cast<GLsizei>(input->count), input->ids.data());
    // The count is read before erase() drops the entry that input points to.
    live.buffers -= input->count;
    vertexInputs.erase(handle);
}

// Creates a bare buffer name with no storage; the four creators below ignore their size arguments.
// The handle sits in the same table as index buffers, so deleteBuffer releases it.
static int createEmptyBuffer(Renderer& renderer) {
    if (!renderer.ready("buffer creation")) return -1;
    GLuint id = 0;
    glGenBuffers(1, &id);
    ++renderer.live.buffers;
    return static_cast<int>(renderer.buffers.add(id));
}

int Renderer::createVertexBuffer(unsigned) {
    return createEmptyBuffer(*this);
}
int Renderer::createBuffer(unsigned) {
    return createEmptyBuffer(*this);
}
int Renderer::createIndexBuffer(unsigned) {
    return createEmptyBuffer(*this);
}
int Renderer::createUVBuffer(unsigned) {
    return createEmptyBuffer(*this);
}

unsigned Renderer::getTextureID() {
    // Returns the GL name itself rather than a table handle, and 0 before init().
    if (!ready("texture upload")) return 0;
    GLuint id = 0;
    glGenTextures(1, &id);
    ++live.textures;
    return id;
}

void Renderer::deleteTexture(unsigned id) {
    // An id of 0, the failure result of getTextureID, is ignored and leaves the count unchanged.
    if (id == 0) return;
    glDeleteTextures(1, &id);
    --live.textures;
}
