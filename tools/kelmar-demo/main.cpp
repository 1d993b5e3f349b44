// kelmar-demo: a red, green and blue triangle on the white background, drawn through the
// shell, the window, Renderer and Shader. Run it from the repository root.
//   kelmar-demo                 runs until the window is closed
//   kelmar-demo --frames N      closes itself after N drawn frames
//   kelmar-demo --probe         also prints the GL version and the pixel at the triangle's
//                               centre after the last frame ("gl 4.5 ...", "pixel R G B")
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ClientWindowEventHandler.h"
#include "GLShader.h"
#include "Renderer.h"
#include "Shell.h"

namespace {

const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

class Demo : public ClientWindowEventHandler {
public:
    Shader shader;
    int vertexInput = -1;
    int indexBuffer = -1;
    int width = 1280;
    int height = 720;
    float seconds = 0.0f;

    Demo() { app = this; }

    bool init() {
        shader.load("tools/kelmar-demo/shaders/triangle");
        Shader::UniformLayout layout[] = {{"mvMat", 0, 16}, {"projMat", 0, 16}};
        shader.setInput(Renderer::standardInputs, layout, 2);
        shader.compile();

        const float positions[] = {-0.8f, -0.8f, 0.0f, 0.8f, -0.8f, 0.0f, 0.0f, 0.8f, 0.0f};
        const float texCoords[] = {0, 0, 1, 0, 0.5f, 1};
        const float colours[] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        const float normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
        const float* data[] = {positions, texCoords, colours, normals};
        const unsigned char components[] = {3, 2, 3, 3};
        vertexInput = Renderer::renderer.createVertexInputBuffer(3, components, data, 4);
        const unsigned short indices[] = {0, 1, 2};
        indexBuffer = Renderer::renderer.createIndexBuffer(3, indices);
        return true;
    }

    void onResize(int w, int h) {
        width = w;
        height = h;
        Renderer::renderer.viewPort(0, 0, w, h);
    }

    void prepare(float dt) { seconds += dt; }

    void render() {
        Renderer::renderer.clear();
        shader.bind();
        shader.sendMatrix4x4("mvMat", identity);
        shader.sendMatrix4x4("projMat", identity);
        shader.bindVertexInput(vertexInput);
        shader.drawIndexed(indexBuffer, 3);
    }
};

} // namespace

int main(int argc, char** argv) {
    long frames = -1;
    bool probe = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            char* end = nullptr;
            frames = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || frames <= 0) {
                std::fprintf(stderr, "kelmar-demo: --frames needs a positive whole number, not \"%s\"\n",
                             argv[i]);
                return 2;
            }
        } else if (std::strcmp(argv[i], "--probe") == 0) {
            probe = true;
        } else {
            std::fprintf(stderr, "kelmar-demo: unknown argument \"%s\" (try --frames N, --probe)\n", argv[i]);
            return 2;
        }
    }

    Demo demo;
    ShellOptions options;
    options.afterFrame = [&](unsigned frame) {
        bool last = frames > 0 && static_cast<long>(frame) + 1 >= frames;
        if (last && probe) {
            unsigned char pixel[4] = {0, 0, 0, 0};
            // The triangle's centroid, in window pixels from the bottom-left corner.
            int x = demo.width / 2;
            int y = static_cast<int>(demo.height * (1.0f + (-0.8f - 0.8f + 0.8f) / 3.0f) / 2.0f);
            glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
            std::printf("gl %s\n", reinterpret_cast<const char*>(glGetString(GL_VERSION)));
            std::printf("pixel %d %d %d\n", pixel[0], pixel[1], pixel[2]);
            std::fflush(stdout);
        }
        return !last;
    };
    return runShell(demo, options);
}
