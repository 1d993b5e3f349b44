// OpenGL edition only: needs OpenGL.
#include "Renderer.h"

#include <iostream>

#include "GLExtensions.h"
#include "GLShader.h"

Renderer Renderer::renderer;

void Renderer::init() {
    initExtensionsGL();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (glActiveTexture) glActiveTexture(GL_TEXTURE0);
    Shader::bound = nullptr;
    initialised = true;
}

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
    input.ids.assign(inputCount, 0);
    input.count = inputCount;
    if (inputCount > 0) glGenBuffers(static_cast<GLsizei>(inputCount), input.ids.data());
    live.buffers += inputCount;
    for (unsigned i = 0; i < inputCount; ++i) {
        glBindBuffer(GL_ARRAY_BUFFER, input.ids[i]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(componentCounts[i]) * 4 * vertexCount, data[i],
                     GL_STATIC_DRAW);
    }
    vertexInputs.push_back(std::move(input));
    return static_cast<int>(vertexInputs.size() - 1);
}

int Renderer::createIndexBuffer(unsigned indexCount, const unsigned short* indices) {
    if (!ready("mesh upload")) return -1;
    GLuint id = 0;
    glGenBuffers(1, &id);
    buffers.push_back(id);
    ++live.buffers;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, id);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount) * 2, indices, GL_STATIC_DRAW);
    return static_cast<int>(buffers.size() - 1);
}

void Renderer::replaceVertexInputBuffer(unsigned handle, unsigned index, const float* data,
                                        unsigned floatCount) {
    if (handle >= vertexInputs.size() || index >= vertexInputs[handle].count) return;
    glBindBuffer(GL_ARRAY_BUFFER, vertexInputs[handle].ids[index]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(floatCount) * 4, data, GL_STATIC_DRAW);
}

void Renderer::sendVerticesToBuffer(unsigned handle, const float* data, unsigned floatCount) {
    replaceVertexInputBuffer(handle, 0, data, floatCount);
}

void Renderer::sendUVsToBuffer(unsigned handle, const float* data, unsigned floatCount) {
    replaceVertexInputBuffer(handle, 1, data, floatCount);
}

void Renderer::sendDataToBuffer(unsigned handle, const float* data, unsigned floatCount) {
    replaceVertexInputBuffer(handle, 2, data, floatCount);
}

void Renderer::sendIndicesToBuffer(unsigned handle, const unsigned short* data, unsigned indexCount) {
    if (handle >= buffers.size() || buffers[handle] == 0) return;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[handle]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount) * 2, data, GL_STATIC_DRAW);
}

// An emptied entry holds name 0, so a second delete cannot release a name the driver has
// since handed to another buffer.
void Renderer::deleteBuffer(unsigned handle) {
    if (handle >= buffers.size() || buffers[handle] == 0) return;
    glDeleteBuffers(1, &buffers[handle]);
    buffers[handle] = 0;
    --live.buffers;
}

void Renderer::deleteVertexInputBuffer(unsigned handle) {
    if (handle >= vertexInputs.size() || vertexInputs[handle].count == 0) return;
    VertexInput& input = vertexInputs[handle];
    glDeleteBuffers(static_cast<GLsizei>(input.count), input.ids.data());
    live.buffers -= input.count;
    // The entry stays for the whole run; its name array goes now.
    input.ids = std::vector<unsigned>();
    input.count = 0;
}

static int createEmptyBuffer(Renderer& renderer) {
    if (!renderer.ready("buffer creation")) return -1;
    GLuint id = 0;
    glGenBuffers(1, &id);
    renderer.buffers.push_back(id);
    ++renderer.live.buffers;
    return static_cast<int>(renderer.buffers.size() - 1);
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
    if (!ready("texture upload")) return 0;
    GLuint id = 0;
    glGenTextures(1, &id);
    ++live.textures;
    return id;
}

void Renderer::deleteTexture(unsigned id) {
    if (id == 0) return;
    glDeleteTextures(1, &id);
    --live.textures;
}
