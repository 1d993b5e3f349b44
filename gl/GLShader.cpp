// OpenGL edition only: needs OpenGL.
#include "GLShader.h"

#include <cstdio>
#include <iostream>
#include <vector>

#include "Diagnostics.h"
#include "GLExtensions.h"

void ShaderGpu::release() {
    if (Shader::bound == this) Shader::bound = nullptr;
    if (!ids) return;
    // Nothing was made on the GPU when load never ran (or no context ever existed).
    if (ids->program != 0 || ids->vertexShader != 0 || ids->fragmentShader != 0) {
        if (glUseProgram) glUseProgram(0);
        if (ids->program != 0) {
            if (ids->vertexShader != 0) glDetachShader(ids->program, ids->vertexShader);
            if (ids->fragmentShader != 0) glDetachShader(ids->program, ids->fragmentShader);
        }
        if (glDeleteShader) {
            if (ids->vertexShader != 0) glDeleteShader(ids->vertexShader);
            if (ids->fragmentShader != 0) glDeleteShader(ids->fragmentShader);
        }
        if (ids->program != 0 && glDeleteProgram) {
            glDeleteProgram(ids->program);
            --Renderer::renderer.live.programs;
        }
    }
    ids.reset();
}

// The shaders are written in GLSL 1.20 without what GLSL ES 1.00 lacks, so WebGL takes them
// once their first line, "#version 120", becomes the ES version with a default float
// precision; #line keeps the compiler's line numbers those of the file. Elsewhere unchanged.
static std::string webGLSource(std::string source) {
#ifdef __EMSCRIPTEN__
    if (source.compare(0, 8, "#version") == 0) {
        const size_t lineEnd = source.find('\n');
        source.replace(0, lineEnd == std::string::npos ? source.size() : lineEnd,
                       "#version 100\n"
                       "#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n"
                       "#else\nprecision mediump float;\n#endif\n"
                       "#line 2");
    }
#endif
    return source;
}

bool Shader::load(const std::string& baseName) {
    // Before Renderer::init() the entry points are not loaded: the shader stays inert.
    if (!Renderer::renderer.ready("shader load")) return true;
    if (!ids || ids->program != 0) {
        // Loading again replaces the previous program instead of leaking it.
        release();
        ids = std::make_unique<GLShaderIds>();
    }
    this->baseName = baseName;
    namesOutsideLayout.clear();
    ids->vertexShader = glCreateShader(GL_VERTEX_SHADER);
    ids->fragmentShader = glCreateShader(GL_FRAGMENT_SHADER);
    ids->program = glCreateProgram();
    if (ids->program != 0) ++Renderer::renderer.live.programs;

    std::string vertexSource = webGLSource(loadShader(baseName + ".vert"));
    std::string fragmentSource = webGLSource(loadShader(baseName + ".frag"));
    const char* vertexText = vertexSource.c_str();
    const char* fragmentText = fragmentSource.c_str();
    glShaderSource(ids->vertexShader, 1, &vertexText, nullptr);
    glShaderSource(ids->fragmentShader, 1, &fragmentText, nullptr);
    return true;
}

// Compiles one stage; on failure writes the compiler's log and deletes the object, unless
// the driver gave no log.
// Returns whether the stage compiled.
static bool compileStage(GLuint& shader, const char* stageName, int stageNumber) {
    glCompileShader(shader);
    GLint status = 1;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == 1) return true;
    GLint logLength = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
    if (logLength == 0) return false;
    std::vector<char> log(static_cast<size_t>(logLength) + 1, '\0');
    glGetShaderInfoLog(shader, logLength, nullptr, log.data());
    diagnosticLine(DiagnosticStream::out,
                   "Could not compile " + std::string(stageName) + " " + std::to_string(stageNumber) + ":\n" +
                       log.data(),
                   DiagnosticFlush::yes);
    glDeleteShader(shader);
    shader = 0;
    return false;
}

bool Shader::compile() {
    // Nothing to compile when load made no GPU objects (it said why).
    if (!ids || ids->program == 0 || !Renderer::renderer.initialised) return true;
    bool vertexCompiled = compileStage(ids->vertexShader, "vertexShader", GL_VERTEX_SHADER);
    bool fragmentCompiled = compileStage(ids->fragmentShader, "fragmentShader", GL_FRAGMENT_SHADER);
    glAttachShader(ids->program, ids->vertexShader);
    glAttachShader(ids->program, ids->fragmentShader);
    glLinkProgram(ids->program);
    GLint linkStatus = 0;
    glGetProgramiv(ids->program, GL_LINK_STATUS, &linkStatus);
    ids->linked = linkStatus != 0 && vertexCompiled && fragmentCompiled;
    if (!ids->linked) diagnosticLine(DiagnosticStream::out, "programme non linke", DiagnosticFlush::yes);
    return true;
}

void Shader::bind() {
    if (bound) bound->unbind();
    if (!ids || !ids->linked) {
        // A broken program draws nothing: no program in use (a failed glUseProgram would
        // leave the previous one drawing), no attribute array enabled, every send ignored.
        glUseProgram(0);
        for (UniformLayout& input : inputs)
            input.location = -1;
        for (UniformLayout& uniform : uniforms)
            uniform.location = -1;
        bound = this;
        return;
    }
    glUseProgram(programId());
    for (UniformLayout& input : inputs) {
        input.location = glGetAttribLocation(programId(), input.name.c_str());
        // An attribute the program does not use (-1) has no array to enable.
        if (input.location >= 0) glEnableVertexAttribArray(static_cast<GLuint>(input.location));
    }
    for (UniformLayout& uniform : uniforms)
        uniform.location = glGetUniformLocation(programId(), uniform.name.c_str());
    bound = this;
}

void Shader::unbind() {
    for (const UniformLayout& input : inputs) {
        if (input.location >= 0) glDisableVertexAttribArray(static_cast<GLuint>(input.location));
    }
}

// The location to send `name` to, -1 to drop the value; reports a name the layout forgot.
static int sendLocation(Shader& shader, const char* name) {
    if (!name) return -1;
    for (const Shader::UniformLayout& uniform : shader.uniforms) {
        if (uniform.name == name) return uniform.location;
    }
    for (const std::string& known : shader.namesOutsideLayout) {
        if (known == name) return -1;
    }
    // Looked up once per name: the engine's own sends of names a program lacks stay silent,
    // a uniform the program declares but the layout forgot is said once.
    shader.namesOutsideLayout.push_back(name);
    if (shader.ids && shader.ids->linked && glGetUniformLocation(shader.programId(), name) != -1) {
        std::cerr << "Shader " << shader.baseName << ": uniform \"" << name
                  << "\" is declared by the program but missing from the layout given to setInput; its "
                     "values are dropped"
                  << std::endl;
    }
    return -1;
}

void Shader::sendMatrix4x4(const char* name, const float* m) {
    int location = sendLocation(*this, name);
    if (location != -1) glUniformMatrix4fv(location, 1, GL_FALSE, m);
}

void Shader::sendMatrix3x3(const char* name, const float* m) {
    int location = sendLocation(*this, name);
    if (location != -1) glUniformMatrix3fv(location, 1, GL_FALSE, m);
}

void Shader::sendFloat(const char* name, float v) {
    int location = sendLocation(*this, name);
    if (location != -1) glUniform1f(location, v);
}

void Shader::sendVector2D(const char* name, vec2f v) {
    int location = sendLocation(*this, name);
    if (location != -1) glUniform2f(location, v.x, v.y);
}

void Shader::sendVector3D(const char* name, vec3f v) {
    int location = sendLocation(*this, name);
    if (location != -1) glUniform3f(location, v.x, v.y, v.z);
}

void Shader::sendVector4D(const char* name, const float* v) {
    int location = sendLocation(*this, name);
    if (location != -1) glUniform4f(location, v[0], v[1], v[2], v[3]);
}

static void pointAttribute(int location, int components) {
    if (location < 0) return;
    glVertexAttribPointer(static_cast<GLuint>(location), components, GL_FLOAT, GL_FALSE, 0, nullptr);
}

void Shader::bindVertexInput(int handle) {
    const Renderer::VertexInput* vertexInput = Renderer::renderer.vertexInputs.find(handle);
    if (vertexInput == nullptr) return;
    // A mesh with more buffers than this shader has inputs feeds only the inputs it has.
    for (unsigned i = 0; i < vertexInput->count && i < inputs.size(); ++i) {
        glBindBuffer(GL_ARRAY_BUFFER, vertexInput->ids[i]);
        pointAttribute(inputs[i].location, inputs[i].size);
    }
}

void Shader::drawIndexed(int indexBufferHandle, int indexCount) {
    const unsigned* id = Renderer::renderer.buffers.find(indexBufferHandle);
    if (id == nullptr) return;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, *id);
    drawIndexed(indexCount);
}

void Shader::drawIndexed(int indexCount) {
    if (indexCount <= 0) return;
    if (beforeDraw) beforeDraw();
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, nullptr);
}
