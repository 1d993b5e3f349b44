// The one declaration of a Shader for every backend: the input and uniform tables, the shader
// last bound, and the operations the game calls, which each backend implements. What only a
// backend keeps (program names and GLSL sources for OpenGL and headless; compiled stages,
// pipeline states and the constant block for Direct3D 12) is its ShaderGpu, from the ShaderGpu.h
// beside its sources (gl/ or d3d12/), found through the include path.
#pragma once

#include <string>
#include <vector>

#include "vec2f.h"
#include "vec3f.h"
// In angle brackets: the Direct3D 12 build finds its own in d3d12/, first on the include path.
#include <Renderer.h>
#include <ShaderGpu.h>

// One GPU program, set up in the order load, setInput, compile; then bind and draw. Uniforms are
// sent by name to the bound shader. How the program is written and what a failure does is the
// backend's (see its ShaderGpu).
class Shader : public ShaderGpu {
public:
    // One uniform, or one vertex input. For uniforms `size` is the number of floats; for inputs
    // the number of float components per vertex. OpenGL fills in `location` at bind(); for
    // Direct3D 12 a uniform's `location` is its offset in floats in the constant block (0 given
    // to setInput = right after the previous uniform).
    struct UniformLayout {
        std::string name;
        int location = 0;
        unsigned short size = 0;
    };

    unsigned inputCount = 0;
    std::vector<UniformLayout> inputs;
    unsigned uniformCount = 0;
    std::vector<UniformLayout> uniforms;

    // The shader last bound; none at start and after Renderer::init().
    static Shader* bound;

    Shader();
    // Releases the GPU objects; the shader stops being `bound`.
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;
    // The moved shader takes over being `bound`.
    Shader(Shader&& other) noexcept;
    Shader& operator=(Shader&& other) noexcept;

    // OpenGL: creates the GPU objects and hands them the two source files. Direct3D 12: reads
    // and compiles the HLSL file, exiting the program when it fails. Always true.
    bool load(const std::string& baseName);
    // OpenGL and headless take `desc`'s named inputs; Direct3D 12 always has its four fixed
    // inputs and resolves the uniforms' offsets.
    void setInput(Renderer::VertexInputDesc desc, const UniformLayout* layout, unsigned count);
    // Compiles and links (OpenGL, writing the compiler's log on failure) or builds both
    // pipeline states (Direct3D 12); always true.
    bool compile();

    void bind();
    void unbind();

    // A uniform's location (Direct3D 12: offset in floats), or -1 when the table lacks it.
    int findUniformLocation(const char* name) const;
    // An input's location, or -1; a misspelt name must not re-point the positions at 0.
    int findInputLocation(const char* name) const;
    bool inputExists(const char* name) const;
    bool uniformExists(const char* name) const;

    // The sends write to the bound shader (bind it first). A name the program does not declare
    // is ignored: meshes send "modelMat", "inverseModelMat" and "mvMat" to whatever shader is
    // bound. With OpenGL a name the program declares but the layout given to setInput lacks is
    // dropped too, since only the layout's uniforms get locations; the first such send of each
    // name writes one line naming the shader and the uniform. Matrices are column-major, not
    // transposed; for Direct3D 12 a 3 x 3 matrix is three rows of three floats, each at the
    // start of its own register.
    void sendMatrix4x4(const char* name, const float* m);
    void sendMatrix3x3(const char* name, const float* m);
    void sendFloat(const char* name, float v);
    void sendVector2D(const char* name, vec2f v);
    void sendVector3D(const char* name, vec3f v);
    void sendVector4D(const char* name, const float* v);

    // The renderer's vertex input `handle` (a mesh's buffers) feeds the next draws: buffer i
    // feeds input i of this shader.
    void bindVertexInput(int handle);

    // Triangles from the renderer's index buffer `indexBufferHandle`; without one, from whatever
    // element buffer is bound (OpenGL) or the index buffer of the previous draw (Direct3D 12).
    void drawIndexed(int indexBufferHandle, int indexCount);
    void drawIndexed(int indexCount);
};
