// OpenGL and headless backends, no OpenGL here; the Direct3D 12 edition has its own (d3d12/).
#pragma once

// The Direct3D 12 build puts d3d12/ first on the include path. Files of this folder that the
// build shares include this header as <GLShader.h>: with quotes the compiler would look in their own
// folder first and pick this one even there.
#ifdef KELMAR_D3D12
#error "gl/GLShader.h in the Direct3D 12 build: include it as <GLShader.h> so that d3d12/GLShader.h is found"
#endif

#include <memory>
#include <string>
#include <vector>

#include "Renderer.h"
#include "vec2f.h"
#include "vec3f.h"

struct GLShaderIds {
    unsigned program = 0;
    unsigned vertexShader = 0;
    unsigned fragmentShader = 0;
    // Both stages compiled and the program linked. Some drivers link a program that lacks
    // a stage (the fixed pipeline fills in); such a program is treated as not linked.
    bool linked = false;
};

// One GPU program built from baseName + ".vert" and baseName + ".frag". Set up in the order
// load, setInput, compile; then bind and draw. Failures are reported as one line and the
// shader carries on (a broken program draws nothing). Uniforms are sent by name to the bound
// shader; locations are looked up again at every bind.
class Shader {
public:
    // One uniform, or one vertex input. For uniforms `size` is the number of floats; for
    // inputs the number of float components per vertex. `location` is filled in by bind().
    struct UniformLayout {
        std::string name;
        int location = 0;
        unsigned short size = 0;
    };

    std::unique_ptr<GLShaderIds> ids;
    unsigned inputCount = 0;
    std::vector<UniformLayout> inputs;
    unsigned uniformCount = 0;
    std::vector<UniformLayout> uniforms;
    // The base name given to load, for messages.
    std::string baseName;
    // Names sent that the uniform table lacks, each looked up in the program once (see the sends).
    std::vector<std::string> namesOutsideLayout;

    // The shader last bound; none at start and after Renderer::init().
    static Shader* bound;
    // Called right before each draw when set, with this shader bound (tests read back the state
    // a draw is made with: the program, its uniforms, the colour and depth writes).
    static void (*beforeDraw)();

    Shader();
    // Deletes the GPU program and shader objects.
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;
    Shader(Shader&& other) noexcept;
    Shader& operator=(Shader&& other) noexcept;

    // Creates the GPU objects and hands them the two source files; always true.
    bool load(const std::string& baseName);
    // The whole file, or "" after "Could not load shader: <path>" on standard error.
    static std::string loadShader(const std::string& path);
    void setInput(Renderer::VertexInputDesc desc, const UniformLayout* layout, unsigned count);
    // Compiles and links, writing the compiler's log on failure; always true.
    bool compile();

    void bind();
    void unbind();

    int findUniformLocation(const char* name) const;
    int findInputLocation(const char* name) const;
    bool inputExists(const char* name) const;
    bool uniformExists(const char* name) const;

    // The sends write to this shader's program (bind it first). A name the program does not
    // declare is ignored: meshes send "modelMat", "inverseModelMat" and "mvMat" to whatever
    // shader is bound. A name the program declares but the layout given to setInput lacks is
    // dropped too, since only the layout's uniforms get locations; the first such send of each
    // name writes one line naming the shader and the uniform (OpenGL backend).
    // Matrices are column-major, not transposed.
    void sendMatrix4x4(const char* name, const float* m);
    void sendMatrix3x3(const char* name, const float* m);
    void sendFloat(const char* name, float v);
    void sendVector2D(const char* name, vec2f v);
    void sendVector3D(const char* name, vec3f v);
    void sendVector4D(const char* name, const float* v);

    // Buffer i of the renderer's vertex input `handle` feeds input i of this shader.
    void bindVertexInput(int handle);
    void bindVertices(int handle);
    void bindUVs(int handle);
    void bindBuffer(int handle, const char* name, int components);

    // Triangles with 16-bit indices from the renderer's buffer `indexBufferHandle`, or from
    // whatever element buffer is bound.
    void drawIndexed(int indexBufferHandle, int indexCount);
    void drawIndexed(int indexCount);

    unsigned programId() const { return ids ? ids->program : 0; }

private:
    void release();
    // The location to send `name` to, -1 to drop the value; reports a name the layout forgot.
    int sendLocation(const char* name);
};
