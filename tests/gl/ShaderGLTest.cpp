/*
 * Draws quads through fixture shaders with Shader and Renderer::renderer, then reads the window's
 * pixels and GL state back. Each shader is made by load, setInput and compile in that order, and
 * each draw binds it before sending uniforms. The tests cover blending by the alpha uniform, the
 * once-only warning for a uniform left out of the layout, a program without a normal input, failed
 * compiles that draw nothing, and attribute arrays and uniform locations changing on bind. The
 * last test checks that destruction frees the GL objects and unbinds.
 */
#include <set>
#include <string>

#include "GLShader.h"
#include "GLTestUtil.h"

namespace {

using ShaderGL = GLTest;

// With identity model-view and projection matrices, quad positions land directly in clip space.
const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// Relative path: the tests must run from the folder that contains tests/gl.
const std::string fixtures = "tests/gl/fixtures/";

// A quad over the left half of the window in one colour; returns its two handles.
struct Quad {
    int vertexInput;
    int indexBuffer;
};
Quad makeQuad(float r, float g, float b) {
    // x runs from -1 to 0, the left half in clip space, and y covers the full height. Both
    // triangles wind counter-clockwise, so back-face culling keeps them.
    const float positions[] = {-1, -1, 0, 0, -1, 0, 0, 1, 0, -1, 1, 0};
    const float texCoords[] = {0, 0, 1, 0, 1, 1, 0, 1};
    const float colours[] = {r, g, b, r, g, b, r, g, b, r, g, b};
    const float normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    // Same order and component counts as the renderer's four standard inputs: position, texture
    // coordinate, colour, normal.
    const float* data[] = {positions, texCoords, colours, normals};
    const unsigned char components[] = {3, 2, 3, 3};
    const unsigned short indices[] = {0, 1, 2, 0, 2, 3};
    return {Renderer::renderer.createVertexInputBuffer(4, components, data, 4),
            Renderer::renderer.createIndexBuffer(6, indices)};
}

// Order matters: setInput needs the loaded program, and compile links it with that input and
// uniform table.
void setUp(Shader& shader, const std::string& base, std::initializer_list<Shader::UniformLayout> layout) {
    shader.load(base);
    shader.setInput(Renderer::standardInputs, layout.begin(), static_cast<unsigned>(layout.size()));
    shader.compile();
}

// Binds first so the uniform sends reach this program, then draws six indices, the two triangles.
void draw(Shader& shader, const Quad& quad, float alpha) {
    shader.bind();
    shader.sendMatrix4x4("mvMat", identity);
    shader.sendMatrix4x4("projMat", identity);
    shader.sendFloat("alpha", alpha);
    shader.bindVertexInput(quad.vertexInput);
    shader.drawIndexed(quad.indexBuffer, 6);
}

TEST_F(ShaderGL, DrawsThroughTheRendererBuffersWithBlending) {
    Shader shader;
    // The last number in each layout entry is its float count: 16 for a 4 × 4 matrix and 1 for
    // alpha.
    setUp(shader, fixtures + "colour", {{"mvMat", 0, 16}, {"projMat", 0, 16}, {"alpha", 0, 1}});
    Quad quad = makeQuad(1, 0, 0);
    struct Case {
        float alpha;
        std::array<int, 4> left;
    };
    // Opaque red, then red at half strength over the white clear colour.
    const Case cases[] = {{1.0f, {255, 0, 0}}, {0.5f, {255, 127, 127}}, {0.0f, {255, 255, 255}}};
    for (const Case& c : cases) {
        Renderer::renderer.clear();
        draw(shader, quad, c.alpha);
        // Centres of the left and right halves of the 1280 × 720 window.
        std::array<int, 4> left = readPixel(320, 360);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(left[i], c.left[i], 1) << "alpha " << c.alpha << " channel " << i;
        EXPECT_EQ(readPixel(960, 360)[1], 255) << "the right half stays clear";
    }
}

// A uniform the program declares but the layout forgot is dropped, and said once per name and
// program; a name the program does not declare (meshes send their matrices to any shader) stays
// silent.
TEST_F(ShaderGL, AUniformMissingFromTheLayoutIsReportedOncePerNameAndProgram) {
    Quad quad = makeQuad(1, 0, 0);
    // Captures standard error over two draws. Each draw sends alpha, which the layout lacks, and
    // modelMat, which the program does not declare.
    auto drawTwice = [&](Shader& shader) {
        testing::internal::CaptureStderr();
        for (int i = 0; i < 2; ++i) {
            draw(shader, quad, 1.0f); // sends "alpha", which the layout lacks
            shader.sendMatrix4x4("modelMat", identity);
        }
        return testing::internal::GetCapturedStderr();
    };
    const std::string line =
        "Shader " + fixtures +
        "colour: uniform \"alpha\" is declared by the program but missing from the layout "
        "given to setInput; its values are dropped\n";
    Shader first, second;
    setUp(first, fixtures + "colour", {{"mvMat", 0, 16}, {"projMat", 0, 16}});
    setUp(second, fixtures + "colour", {{"mvMat", 0, 16}, {"projMat", 0, 16}});
    // The same program in the same shader says nothing the second time.
    EXPECT_EQ(drawTwice(first), line);
    EXPECT_EQ(drawTwice(second), line) << "each program says it once";
    EXPECT_EQ(drawTwice(first), "");
}

TEST_F(ShaderGL, AShaderWithoutTheNormalInputStillDraws) {
    Shader shader;
    // Captures standard output during setup: a missing normal input must print nothing.
    testing::internal::CaptureStdout();
    setUp(shader, fixtures + "no-normal", {{"mvMat", 0, 16}, {"projMat", 0, 16}, {"alpha", 0, 1}});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    Renderer::renderer.clear();
    draw(shader, makeQuad(0, 0, 1), 1.0f);
    EXPECT_EQ(readPixel(320, 360), (std::array<int, 4>{0, 0, 255, 255}));
    // The fourth standard input, the normal, has no location in this program.
    EXPECT_EQ(shader.inputs[3].location, -1) << "inNormal is not in the program";
}

TEST_F(ShaderGL, CompileAndLinkFailuresAreReportedAndDrawNothing) {
    struct Case {
        const char* base;
        const char* stderrText;
        std::string stdoutStart;
    };
    // "broken" fails to compile in both stages; "only-vertex" has no fragment file, so loading
    // reports it and the fragment stage then fails to compile.
    const Case cases[] = {
        {"broken", "", "Could not compile vertexShader 35633:\n"},
        {"only-vertex", "Could not load shader: tests/gl/fixtures/only-vertex.frag\n",
         "Could not compile fragmentShader 35632:\n"},
    };
    Shader good;
    setUp(good, fixtures + "colour", {{"mvMat", 0, 16}, {"projMat", 0, 16}, {"alpha", 0, 1}});
    for (const Case& c : cases) {
        Shader shader;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        setUp(shader, fixtures + c.base, {{"mvMat", 0, 16}, {"projMat", 0, 16}, {"alpha", 0, 1}});
        std::string err = testing::internal::GetCapturedStderr();
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(err, c.stderrText) << c.base;
        // rfind with position 0 only matches at the start, so this checks that the output begins
        // with the first failure line.
        EXPECT_EQ(out.rfind(c.stdoutStart, 0), 0u) << c.base << ": " << out;
        EXPECT_EQ(countOf(out, "programme non linke\n"), 1) << out;
        ASSERT_GE(out.size(), 21u);
        // 21 is the length of "\nprogramme non linke\n".
        EXPECT_EQ(out.substr(out.size() - 21), "\nprogramme non linke\n") << "the link line comes last";
        if (std::string(c.base) == "broken") {
            EXPECT_EQ(countOf(out, "Could not compile fragmentShader 35632:\n"), 1) << out;
            // After failed compiles the shader keeps no shader names.
            EXPECT_EQ(shader.ids->vertexShader, 0u);
            EXPECT_EQ(shader.ids->fragmentShader, 0u);
        }
        // Drawn right after a working shader, which must not draw in its place.
        Renderer::renderer.clear();
        draw(good, makeQuad(0, 1, 0), 1.0f);
        // Red 0 shows the good shader's green quad still draws after the failed setup beside it.
        EXPECT_EQ(readPixel(320, 360)[0], 0) << c.base;
        Renderer::renderer.clear();
        draw(shader, makeQuad(0, 0, 0), 1.0f);
        // The failed shader leaves the window white rather than drawing with another program.
        EXPECT_EQ(readPixel(320, 360), (std::array<int, 4>{255, 255, 255, 255})) << c.base;
    }
}

std::set<GLint> enabledAttributes() {
    auto getAttrib = glFunction<PFNGLGETVERTEXATTRIBIVPROC>("glGetVertexAttribiv");
    std::set<GLint> enabled;
    // GL guarantees at least 16 vertex attributes, so the first 16 indices are checked.
    for (GLuint i = 0; i < 16; ++i) {
        GLint on = 0;
        getAttrib(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &on);
        if (on) enabled.insert(static_cast<GLint>(i));
    }
    return enabled;
}

std::set<GLint> usedLocations(const Shader& shader) {
    std::set<GLint> used;
    for (const Shader::UniformLayout& input : shader.inputs) {
        // A location of -1 marks an input the program does not have, so it is left out.
        if (input.location >= 0) used.insert(input.location);
    }
    return used;
}

TEST_F(ShaderGL, BindingSwitchesAttributeArraysAndLooksUpLocationsAgain) {
    Shader a, b;
    // The layout includes a name the program does not use and alpha twice, to test lookup on both.
    setUp(a, fixtures + "colour", {{"projMat", 0, 16}, {"unused", 0, 1}, {"alpha", 0, 1}, {"alpha", 0, 1}});
    setUp(b, fixtures + "no-normal", {{"mvMat", 0, 16}});
    // Before any bind, locations are still numbered from 0 in layout order.
    EXPECT_EQ(a.findUniformLocation("alpha"), 0) << "layouts start with location 0";

    // bind looks the locations up in the linked program.
    a.bind();
    EXPECT_EQ(Shader::bound, &a);
    EXPECT_EQ(usedLocations(a).size(), 4u);
    // Exactly the attribute arrays of the bound shader's inputs are enabled, no more.
    EXPECT_EQ(enabledAttributes(), usedLocations(a));
    EXPECT_EQ(a.findUniformLocation("alpha"), glGetUniformLocation(a.programId(), "alpha"));
    EXPECT_EQ(a.findUniformLocation("projMat"), glGetUniformLocation(a.programId(), "projMat"));
    EXPECT_EQ(a.findUniformLocation("unused"), -1);
    // The duplicate alpha entry is changed so the lookup can be seen to return the first match.
    a.uniforms[3].location = 99;
    EXPECT_EQ(a.findUniformLocation("alpha"), a.uniforms[2].location) << "the first of two equal names";

    b.bind();
    EXPECT_EQ(Shader::bound, &b);
    // Binding b disables the arrays only a used, such as the normal.
    EXPECT_EQ(enabledAttributes(), usedLocations(b));

    // mvMat is not in a's table: sending it changes nothing in the program.
    a.bind();
    const float twos[16] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    a.sendMatrix4x4("mvMat", twos);
    a.sendMatrix4x4("projMat", twos);
    auto getUniform = glFunction<PFNGLGETUNIFORMFVPROC>("glGetUniformfv");
    float mv[16] = {}, proj[16] = {};
    getUniform(a.programId(), glGetUniformLocation(a.programId(), "mvMat"), mv);
    getUniform(a.programId(), glGetUniformLocation(a.programId(), "projMat"), proj);
    // mvMat was never set in this program, so it stays at GL's initial 0; projMat received the
    // twos.
    EXPECT_EQ(mv[0], 0.0f);
    EXPECT_EQ(proj[0], 2.0f);
}

TEST_F(ShaderGL, DestructionDeletesTheProgramAndShaders) {
    auto isProgram = glFunction<PFNGLISPROGRAMPROC>("glIsProgram");
    auto isShader = glFunction<PFNGLISSHADERPROC>("glIsShader");
    GLShaderIds names;
    {
        Shader shader;
        setUp(shader, fixtures + "colour", {});
        shader.bind();
        // The names are copied out because the shader and its ids are gone after the block.
        names = *shader.ids;
        EXPECT_TRUE(isProgram(names.program));
    }
    // Destroying the bound shader also clears Shader::bound.
    EXPECT_EQ(Shader::bound, nullptr);
    EXPECT_FALSE(isProgram(names.program));
    EXPECT_FALSE(isShader(names.vertexShader));
    EXPECT_FALSE(isShader(names.fragmentShader));
}

} // namespace
