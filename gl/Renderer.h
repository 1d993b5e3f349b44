// OpenGL and headless backends, no OpenGL here; the Direct3D 12 edition has its own (d3d12/).
#pragma once

// The Direct3D 12 build puts d3d12/ first on the include path. Files of this folder that the
// build shares include this header as <Renderer.h>: with quotes the compiler would look in their own
// folder first and pick this one even there.
#ifdef KELMAR_D3D12
#error "gl/Renderer.h in the Direct3D 12 build: include it as <Renderer.h> so that d3d12/Renderer.h is found"
#endif

#include <vector>

#include "HandleTable.h"

class GLWindow;

// The thin graphics layer. One global instance, Renderer::renderer, owns the GPU buffers of
// every mesh and hands out integer handles from two tables. A handle is never reused, so a
// stale one finds nothing; a deleted buffer's entry goes, so memory stays flat however often
// the level is reloaded.
// The same header serves the OpenGL backend (gl/Renderer.cpp) and the headless backend
// (headless/Renderer.cpp), which numbers handles the same way without a GPU.
class Renderer {
public:
    // Selects a shader's vertex inputs: standardInputs gives "inVertex" (3), "inTexCoord" (2),
    // "inColor" (3), "inNormal" (3); any other value gives none.
    typedef unsigned VertexInputDesc;
    static constexpr VertexInputDesc standardInputs = 0;

    // One mesh's attribute buffers: buffer i holds attribute i of every vertex, tightly
    // packed floats, never interleaved.
    struct VertexInput {
        std::vector<unsigned> ids;
        unsigned count = 0;
    };

    // GPU objects made through this layer and not yet given back, so a test can tell that a
    // reload releases what the previous load made. Every texture name, buffer (each attribute
    // buffer of a vertex input counts) and linked-or-not program made adds one; deleting it
    // takes one away; deleting twice, or a handle that holds nothing, changes nothing.
    // Counted the same way by the OpenGL and the headless backend.
    struct LiveObjects {
        unsigned textures = 0;
        unsigned buffers = 0;
        unsigned programs = 0;
        bool operator==(const LiveObjects&) const = default;
    };

    HandleTable<unsigned> buffers; // buffer names
    HandleTable<VertexInput> vertexInputs;
    GLWindow* window = nullptr;
    LiveObjects live;
    // Set by init(). Before it the OpenGL entry points are not loaded: the OpenGL backend then
    // refuses to make GPU objects (see ready) instead of calling through a null pointer.
    bool initialised = false;
    // The game lays the depth of the room's mesh down first, colour writes off, and then shades
    // only the opaque fragments it does not hide, without blending (see Kelmar::drawFrame). Off
    // draws the frame the way it was drawn before; benchmarks and tests compare both.
    bool depthPrepass = true;

    static Renderer renderer;

    // Loads the GL entry points and sets the fixed render state: depth test (LEQUAL),
    // back-face culling, opaque white clear colour, alpha blending, texture unit 0, no
    // shader bound. Must run once the context is current, before any GPU resource is made
    // (runShell calls it before the application's init).
    void init();
    // True once init() has run. Otherwise false after one line on standard error naming `what`
    // ("mesh upload", "shader load") and saying that it came before Renderer::init(). The
    // headless backend has no entry points to miss and is always ready.
    bool ready(const char* what) const;

    void enableDepthTest(bool on);
    void enableDepthMask(bool on);
    // Colour (and alpha) writes of the draws that follow; depth writes are left as they are.
    void enableColorWrites(bool on);
    // The alpha blending init() turns on, off for draws that cover what lies behind anyway.
    void enableBlending(bool on);
    void clear();
    void clearDepth();
    // The colour clear() fills the frame with (init() sets opaque white).
    void setClearColor(float red, float green, float blue, float alpha);
    void viewPort(int x, int y, int width, int height);

    // One buffer per input, inputCount of them, each holding componentCounts[i] floats per
    // vertex from data[i]. Returns the handle of the new vertex input; -1 (nothing made, one
    // line) before init().
    int createVertexInputBuffer(unsigned vertexCount, const unsigned char* componentCounts,
                                const float* const* data, unsigned inputCount);
    // 16-bit indices. Returns the handle in `buffers`; -1 (nothing made, one line) before init().
    int createIndexBuffer(unsigned indexCount, const unsigned short* indices);

    // Replace the whole store of buffer 0 (positions), 1 (texture coordinates) or 2 of a
    // vertex input. A deleted or unknown handle is ignored.
    void sendVerticesToBuffer(unsigned handle, const float* data, unsigned floatCount);
    void sendUVsToBuffer(unsigned handle, const float* data, unsigned floatCount);
    void sendDataToBuffer(unsigned handle, const float* data, unsigned floatCount);
    void sendIndicesToBuffer(unsigned handle, const unsigned short* data, unsigned indexCount);

    // Release the GPU storage and the entry; no later buffer gets the same handle.
    // Deleting twice, or an unknown handle, does nothing.
    void deleteBuffer(unsigned handle);
    void deleteVertexInputBuffer(unsigned handle);

    // Each makes one empty buffer in `buffers` and returns its handle (-1 before init()); the
    // argument is unused.
    int createVertexBuffer(unsigned size);
    int createBuffer(unsigned size);
    int createIndexBuffer(unsigned size);
    int createUVBuffer(unsigned size);

    // A new texture name (counted in `live`); 0 (no texture) before init().
    unsigned getTextureID();
    // Deletes a texture name made by getTextureID; 0 does nothing.
    void deleteTexture(unsigned id);
    int getUniformID() { return 0; }

    // The frame brackets of the shell; they change no state.
    void beginFrame() {}
    void endFrame() {}

private:
    void replaceVertexInputBuffer(unsigned handle, unsigned index, const float* data, unsigned floatCount);
};
