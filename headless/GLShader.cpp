// Shader without a GPU: the source files are read (so a missing one is reported exactly as
// with OpenGL), the tables are kept, and every input and uniform gets its table position as
// its location when bound. Nothing is compiled or drawn.
#include "GLShader.h"

namespace {
unsigned nextObjectName = 1;
}

void ShaderGpu::release() {
    if (Shader::bound == this) Shader::bound = nullptr;
    if (ids && ids->program != 0) --Renderer::renderer.live.programs;
    ids.reset();
}

bool Shader::load(const std::string& baseName) {
    // Loading again replaces the previous program.
    if (ids && ids->program != 0) release();
    if (!ids) ids = std::make_unique<GLShaderIds>();
    this->baseName = baseName;
    ids->vertexShader = nextObjectName++;
    ids->fragmentShader = nextObjectName++;
    ids->program = nextObjectName++;
    ++Renderer::renderer.live.programs;
    loadShader(baseName + ".vert");
    loadShader(baseName + ".frag");
    return true;
}

bool Shader::compile() {
    return true;
}

void Shader::bind() {
    if (bound) bound->unbind();
    for (size_t i = 0; i < inputs.size(); ++i)
        inputs[i].location = static_cast<int>(i);
    for (size_t i = 0; i < uniforms.size(); ++i)
        uniforms[i].location = static_cast<int>(i);
    bound = this;
}

void Shader::unbind() {}

void Shader::sendMatrix4x4(const char*, const float*) {}
void Shader::sendMatrix3x3(const char*, const float*) {}
void Shader::sendFloat(const char*, float) {}
void Shader::sendVector2D(const char*, vec2f) {}
void Shader::sendVector3D(const char*, vec3f) {}
void Shader::sendVector4D(const char*, const float*) {}

void Shader::bindVertexInput(int) {}

void Shader::drawIndexed(int, int) {}
void Shader::drawIndexed(int) {}
