/*
 * Exercises the renderer's handle bookkeeping, the shader's tables and bound-shader tracking, and
 * the ClientWindowEventHandler forwarding, all without a real graphics context. Renderer hands out
 * vertex-input handles and single-buffer handles from two separate counters that only count up.
 * handedOut reports how many handles were ever issued, and size how many entries are still live.
 * Shaders are built by makeShader in the order load, setInput, compile, and the static
 * Shader::bound is cleared by Renderer::renderer.init, which the bound test calls before and after
 * its checks.
 */
#include <gtest/gtest.h>

#include <string>

#include "ClientWindowEventHandler.h"
#include "GLShader.h"
#include "Renderer.h"

namespace {

// Component counts per vertex input, matching the sizes 3, 2, 3, 3 that the standard input
// description gives inVertex, inTexCoord, inColor and inNormal.
const unsigned char standardComponents[] = {3, 2, 3, 3};
const float noFloats[1] = {0};
// The same one-float array stands for the data of all four inputs.
const float* noData[] = {noFloats, noFloats, noFloats, noFloats};

TEST(HeadlessRenderer, HandlesCountUpAndAreNeverReused) {
    Renderer renderer;
    // Handles start at 0 and rise by one per creation.
    EXPECT_EQ(renderer.createVertexInputBuffer(0, standardComponents, noData, 4), 0);
    EXPECT_EQ(renderer.createVertexInputBuffer(0, standardComponents, noData, 4), 1);
    renderer.deleteVertexInputBuffer(0);
    EXPECT_EQ(renderer.vertexInputs.find(0), nullptr);
    EXPECT_EQ(renderer.vertexInputs.find(1)->count, 4u) << "deleting the first leaves the second in place";
    // After handle 0 is deleted the next handle is 2, not the freed 0.
    EXPECT_EQ(renderer.createVertexInputBuffer(0, standardComponents, noData, 2), 2);
    EXPECT_EQ(renderer.vertexInputs.find(2)->count, 2u);

    // The single-buffer list counts on its own, whatever made the entry.
    const unsigned short indices[] = {0, 1, 2};
    EXPECT_EQ(renderer.createIndexBuffer(3, indices), 0);
    // Traced: index buffer 0, vertex buffer 1, delete 0, then 2, 3 and 4, so five handles issued
    // and four entries live.
    EXPECT_EQ(renderer.createVertexBuffer(16), 1);
    renderer.deleteBuffer(0);
    EXPECT_EQ(renderer.createBuffer(0), 2);
    EXPECT_EQ(renderer.createUVBuffer(0), 3);
    EXPECT_EQ(renderer.createIndexBuffer(7u), 4);
    EXPECT_EQ(renderer.buffers.handedOut(), 5u);
    EXPECT_EQ(renderer.buffers.size(), 4u) << "the deleted buffer's entry is gone";
}

TEST(HeadlessRenderer, DeletingTwiceOrOutOfRangeChangesNothing) {
    Renderer renderer;
    renderer.createVertexInputBuffer(0, standardComponents, noData, 4);
    renderer.createIndexBuffer(0, nullptr);
    // The second round deletes handles that are already gone, and 99 was never issued; none of
    // these calls may change the counts, and the live-object tally ends equal to a default
    // LiveObjects.
    for (int round = 0; round < 2; ++round) {
        renderer.deleteVertexInputBuffer(0);
        renderer.deleteBuffer(0);
    }
    renderer.deleteVertexInputBuffer(99);
    renderer.deleteBuffer(99);
    renderer.sendVerticesToBuffer(99, noFloats, 1);
    EXPECT_EQ(renderer.vertexInputs.handedOut(), 1u);
    EXPECT_EQ(renderer.vertexInputs.size(), 0u);
    EXPECT_EQ(renderer.buffers.handedOut(), 1u);
    EXPECT_EQ(renderer.buffers.size(), 0u);
    EXPECT_EQ(renderer.live, Renderer::LiveObjects{});
}

Shader makeShader(const std::string& base, std::initializer_list<Shader::UniformLayout> layout) {
    Shader shader;
    // load reads base.vert and base.frag and reports each missing file on stderr by its full path,
    // vertex file first, as the next test's expected text shows.
    shader.load(base);
    shader.setInput(Renderer::standardInputs, layout.begin(), static_cast<unsigned>(layout.size()));
    shader.compile();
    return shader;
}

const std::string fixtures = "tests/gl/fixtures/";

TEST(HeadlessShader, MissingSourcesAreReportedByPath) {
    testing::internal::CaptureStderr();
    Shader present = makeShader(fixtures + "colour", {});
    Shader halfMissing = makeShader(fixtures + "only-vertex", {});
    Shader missing = makeShader(fixtures + "absent", {});
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Could not load shader: " + fixtures + "only-vertex.frag\n" + "Could not load shader: " +
                       fixtures + "absent.vert\n" + "Could not load shader: " + fixtures + "absent.frag\n");
}

TEST(HeadlessShader, TablesFollowTheLayoutAndTheInputDescription) {
    // Uniform locations are positions in this layout list, so projMat is 1; the second mvMat at
    // position 2 is never found, because the search returns the first match.
    Shader shader = makeShader(fixtures + "colour", {{"mvMat", 0, 16}, {"projMat", 0, 16}, {"mvMat", 0, 9}});
    EXPECT_EQ(shader.inputCount, 4u);
    const char* inputNames[] = {"inVertex", "inTexCoord", "inColor", "inNormal"};
    const unsigned short inputSizes[] = {3, 2, 3, 3};
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_EQ(shader.inputs[i].name, inputNames[i]);
        EXPECT_EQ(shader.inputs[i].size, inputSizes[i]);
    }
    shader.bind();
    EXPECT_EQ(shader.findUniformLocation("projMat"), 1);
    EXPECT_EQ(shader.findUniformLocation("mvMat"), 0) << "the first of two equal names wins";
    EXPECT_EQ(shader.findUniformLocation("mvmat"), -1) << "names compare exactly";
    EXPECT_EQ(shader.findInputLocation("inColor"), 2);
    EXPECT_EQ(shader.findInputLocation("inVertex"), 0);
    EXPECT_EQ(shader.findInputLocation("inTangent"), -1)
        << "an unknown input is refused, not taken as inVertex";
    // A null name is refused as well.
    EXPECT_EQ(shader.findInputLocation(nullptr), -1);
    EXPECT_TRUE(shader.uniformExists("projMat"));
    EXPECT_FALSE(shader.inputExists("projMat"));

    Shader none;
    Shader::UniformLayout one[] = {{"ratio", 0, 1}};
    // Any input description other than Renderer::standardInputs yields no inputs, while the
    // uniform layout is still taken.
    none.setInput(7, one, 1);
    EXPECT_EQ(none.inputCount, 0u) << "only the standard description has inputs";
    EXPECT_EQ(none.uniformCount, 1u);
}

TEST(HeadlessShader, BoundFollowsBindsMovesAndDestruction) {
    // init runs first so a binding left by an earlier test cannot leak into these checks.
    Renderer::renderer.init();
    EXPECT_EQ(Shader::bound, nullptr);
    Shader a = makeShader(fixtures + "colour", {});
    {
        Shader b = makeShader(fixtures + "colour", {});
        a.bind();
        EXPECT_EQ(Shader::bound, &a);
        b.bind();
        EXPECT_EQ(Shader::bound, &b);
        EXPECT_NE(a.programId(), b.programId());
    }
    EXPECT_EQ(Shader::bound, nullptr) << "a destroyed shader is no longer bound";
    a.bind();
    // Moving the bound shader carries the binding to the new object instead of leaving bound on
    // the moved-from one.
    Shader moved(std::move(a));
    EXPECT_EQ(Shader::bound, &moved);
    // init clears the binding again, so later tests start unbound.
    Renderer::renderer.init();
    EXPECT_EQ(Shader::bound, nullptr);
}

// Counts onResize calls and keeps the last size; the constructor stores this object in the
// inherited app.
struct Application : ClientWindowEventHandler {
    int width = 0, height = 0, calls = 0;
    Application() { app = this; }
    void onResize(int w, int h) {
        width = w;
        height = h;
        ++calls;
    }
};

TEST(ClientWindowEventHandler, ForwardsSizeChangesToTheApplication) {
    Application application;
    // The call goes through a base-class pointer and must still reach Application's counters.
    ClientWindowEventHandler* handler = &application;
    handler->onResize(800, 600);
    EXPECT_EQ(application.calls, 1);
    EXPECT_EQ(application.width, 800);
    EXPECT_EQ(application.height, 600);

    ClientWindowEventHandler unset;
    unset.onResize(1, 2); // before the application sets `app`: nothing happens
    EXPECT_FALSE(unset.app);
}

} // namespace
