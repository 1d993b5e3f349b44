// The ten shader programs of data/shaders on a real OpenGL context (run a second time on the
// legacy 2.1 context): each compiles and links, and the looks the game relies on come out.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GLExtensions.h"
#include "GLShader.h"
#include "Object3D.h"
#include "Renderer.h"
#include "Texture.h"
#include "glwindow.h"

#include "../support/GamePrograms.h"

namespace {

using Program = GameProgram;

// The game's seven, the depth-only one the OpenGL edition adds, then the two of the car scenes.
const std::vector<Program>& programs() {
    static const std::vector<Program> all = [] {
        std::vector<Program> list = gamePrograms();
        list.push_back({"data/shaders/depth-only", {{"mvMat", 0, 16}, {"projMat", 0, 16}}});
        list.push_back({"data/shaders/basic-directional-light",
                        {{"mvMat", 0, 16},
                         {"projMat", 0, 16},
                         {"modelMat", 0, 16},
                         {"inverseModelMat", 0, 9},
                         {"lightDirection", 0, 3}}});
        list.push_back({"data/shaders/conveyor-map",
                        {{"finalMatrix", 0, 16},
                         {"mvMat", 0, 16},
                         {"projMat", 0, 16},
                         {"modelMat", 0, 16},
                         {"pos", 0, 2},
                         {"terrainRay", 0, 1},
                         {"lightDirection", 0, 3}}});
        return list;
    }();
    return all;
}

float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

class ShaderPrograms : public ::testing::Test {
protected:
    static GLWindow* window;

    static void SetUpTestSuite() {
        window = new GLWindow();
        ASSERT_TRUE(window->create(1280, 720, 32, false)) << "no OpenGL window (is a display running?)";
        Renderer::renderer.init();
        Renderer::renderer.viewPort(0, 0, 1280, 720);
    }
    static void TearDownTestSuite() {
        delete window;
        window = nullptr;
    }

    static void build(Shader& shader, const Program& p) {
        shader.load(p.base);
        shader.setInput(Renderer::standardInputs, p.uniforms.data(), unsigned(p.uniforms.size()));
        shader.compile();
    }

    // The colour at a window pixel, counted from the bottom-left corner.
    static std::vector<int> pixel(int x, int y) {
        unsigned char rgba[4] = {0, 0, 0, 0};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2]};
    }

    // The overlay quad of data/quad.json spans (0,0)-(1,1), the upper right quarter of the window
    // when drawn with identity matrices.
    static void drawQuad(Object3D& quad, float* model) {
        Renderer::renderer.clear();
        quad.render(model, model);
    }
};

GLWindow* ShaderPrograms::window = nullptr;

TEST_F(ShaderPrograms, EveryProgramCompilesAndLinks) {
    for (const Program& p : programs()) {
        Shader shader;
        build(shader, p);
        GLint vertexOk = 0, fragmentOk = 0, linked = 0;
        glGetShaderiv(shader.ids->vertexShader, GL_COMPILE_STATUS, &vertexOk);
        glGetShaderiv(shader.ids->fragmentShader, GL_COMPILE_STATUS, &fragmentOk);
        glGetProgramiv(shader.programId(), GL_LINK_STATUS, &linked);
        EXPECT_EQ(vertexOk, GL_TRUE) << p.base << ".vert";
        EXPECT_EQ(fragmentOk, GL_TRUE) << p.base << ".frag";
        EXPECT_EQ(linked, GL_TRUE) << p.base;
        // Positions always feed the program, so vertex input 0 lines up with "inVertex".
        EXPECT_GE(glGetAttribLocation(shader.programId(), "inVertex"), 0) << p.base;
    }
}

// The black pixel at "ratio" 0.5 over the white clear colour halves it; the same program at ratio 0
// leaves the background untouched.
TEST_F(ShaderPrograms, RoomTransitionDarkensByRatio) {
    Shader shader;
    build(shader, programs()[5]);
    Object3D quad;
    ASSERT_TRUE(quad.load("data/quad.json"));
    quad.genBuffers();
    Texture black;
    black.load("data/blackpixel.bmp");
    black.loadToGPU();
    shader.bind();
    shader.sendMatrix4x4("projMat", identity);
    black.bind(0);
    shader.sendFloat("ratio", 0.5f);
    drawQuad(quad, identity);
    std::vector<int> half = pixel(960, 540);
    shader.sendFloat("ratio", 0.0f);
    drawQuad(quad, identity);
    std::vector<int> none = pixel(960, 540);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(half[c], 128, 3);
        EXPECT_EQ(none[c], 255);
    }
    EXPECT_EQ(pixel(320, 180), (std::vector<int>{255, 255, 255})) << "outside the quad";
}

// Far away and deep, any surface dissolves into the blue-green of the sea.
TEST_F(ShaderPrograms, UnderwaterSurfacesFadeIntoBlueGreenHaze) {
    Shader shader;
    build(shader, programs()[1]);
    Object3D quad;
    ASSERT_TRUE(quad.load("data/quad.json"));
    quad.genBuffers();
    Texture wood, caustics;
    wood.load("data/wood.bmp");
    wood.loadToGPU();
    caustics.load("data/water2/1.png");
    caustics.loadToGPU();
    shader.bind();
    shader.sendMatrix4x4("refractionModelMat", identity);
    shader.sendVector3D("lightDirection", vec3f(0.5f, 1.0f, -2.0f));
    caustics.bind(1);
    wood.bind(0);
    // The model puts the quad 20 units under the surface; the view pushes it 150 units away, and
    // the projection drops eye z so the quad stays on screen: only the haze sees the distance.
    float model[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -20, 1};
    float far[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -150, 1};
    float flatten[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    float inverse[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    Renderer::renderer.clear();
    shader.sendMatrix4x4("projMat", flatten);
    shader.sendMatrix4x4("modelMat", model);
    shader.sendMatrix3x3("inverseModelMat", inverse);
    shader.sendMatrix4x4("mvMat", far);
    shader.bindVertexInput(int(quad.vertexInput));
    shader.drawIndexed(int(quad.indexBuffer), int(quad.indices.size()));
    std::vector<int> c = pixel(960, 540);
    EXPECT_GT(c[2], c[0] + 20) << "blue above red";
    EXPECT_GT(c[1], c[0] + 10) << "green above red";
    EXPECT_LT(c[0], 80) << "deep water is dark";
}

// Leaves are cut out: where the frond's picture is transparent the background stays.
TEST_F(ShaderPrograms, SeaweedCutsOutTransparentTexels) {
    Shader shader;
    build(shader, programs()[4]);
    Object3D quad;
    ASSERT_TRUE(quad.load("data/quad.json"));
    quad.genBuffers();
    Texture frond;
    frond.load("data/seaweed.png");
    frond.loadToGPU();
    shader.bind();
    shader.sendMatrix4x4("projMat", identity);
    shader.sendVector3D("offset", vec3f(0, 0, 0));
    frond.bind(0);
    drawQuad(quad, identity);
    EXPECT_EQ(pixel(645, 400), (std::vector<int>{255, 255, 255})) << "left margin of the frond";
    std::vector<int> stem = pixel(960, 380);
    EXPECT_GT(stem[1], stem[0]) << "the stem near the foot is green";
}

} // namespace
