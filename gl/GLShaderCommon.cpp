// The parts of the OpenGL and headless Shader that do not touch the GPU: tables, lookups and
// reading the source files. Both backends share them; no OpenGL here.
#include "GLShader.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "Diagnostics.h"

// Starts null; release() sets it back to null when it points at the shader being released, so it
// never keeps the address of a released shader.
Shader* Shader::bound = nullptr;
// Stays null until something sets it; drawIndexed calls it only when it is non-null.
void (*ShaderGpu::beforeDraw)() = nullptr;

Shader::Shader() = default;

Shader::Shader(Shader&& other) noexcept
    : ShaderGpu(std::move(other)), inputCount(other.inputCount), inputs(std::move(other.inputs)),
      uniformCount(other.uniformCount), uniforms(std::move(other.uniforms)) {
    // The counts are zeroed so they no longer describe tables the source has given away.
    other.inputCount = 0;
    other.uniformCount = 0;
    // Repointing `bound` here matters: the source's destructor runs release(), which clears
    // `bound` only while it still equals the source.
    if (bound == &other) bound = this;
}

Shader& Shader::operator=(Shader&& other) noexcept {
    // Without this guard, release() would free the very program this shader is about to keep.
    if (this == &other) return *this;
    // This shader's own GPU objects are freed, and `bound` cleared if it was this, before the
    // source's are taken over; otherwise they would leak.
    release();
    ShaderGpu::operator=(std::move(other));
    inputCount = other.inputCount;
    inputs = std::move(other.inputs);
    uniformCount = other.uniformCount;
    uniforms = std::move(other.uniforms);
    other.inputCount = 0;
    other.uniformCount = 0;
    if (bound == &other) bound = this;
    return *this;
}

Shader::~Shader() {
    release();
}

// A missing file gives an empty string and one line on standard error, so load still goes on with
// an empty source.
std::string ShaderGpu::loadShader(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        diagnosticLine(DiagnosticStream::err, "Could not load shader: " + path, DiagnosticFlush::yes);
        return std::string();
    }
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void Shader::setInput(Renderer::VertexInputDesc desc, const UniformLayout* layout, unsigned count) {
    inputs.clear();
    // Only the standard description yields inputs; any other leaves the table empty, so bind
    // enables no arrays and bindVertexInput feeds nothing. Locations start at 0 until bind asks
    // the program.
    if (desc == Renderer::standardInputs) {
        inputs = {{"inVertex", 0, 3}, {"inTexCoord", 0, 2}, {"inColor", 0, 3}, {"inNormal", 0, 3}};
    }
    inputCount = static_cast<unsigned>(inputs.size());
    uniforms.clear();
    // Cleared so a name outside the new layout is looked up, and reported, again.
    namesOutsideLayout.clear();
    // A null layout leaves no uniforms, whatever `count` says.
    if (layout) uniforms.assign(layout, layout + count);
    uniformCount = static_cast<unsigned>(uniforms.size());
}

// Returns the stored location; before bind that is the value setInput or the layout gave, not the
// program's.
static int findLocation(const std::vector<Shader::UniformLayout>& table, const char* name, int missing) {
    if (!name) return missing;
    for (const Shader::UniformLayout& entry : table) {
        if (entry.name == name) return entry.location;
    }
    return missing;
}

int Shader::findUniformLocation(const char* name) const {
    return findLocation(uniforms, name, -1);
}

int Shader::findInputLocation(const char* name) const {
    return findLocation(inputs, name, -1);
}

// A null name never matches.
bool Shader::inputExists(const char* name) const {
    for (const UniformLayout& entry : inputs) {
        if (name && entry.name == name) return true;
    }
    return false;
}

bool Shader::uniformExists(const char* name) const {
    for (const UniformLayout& entry : uniforms) {
        if (name && entry.name == name) return true;
    }
    return false;
}
