// The rules of a frame, read back from the driver at every draw: the passes in their fixed order,
// the uniforms each shader gets, the top border's shader and the water body chosen by the eye's
// height, and the depth prepass drawing exactly the opaque passes, colour off, before them.
#include "GameWindow.h"

#include <cmath>

#include "Matrix.h"
#include "Quaternion.h"

namespace {

bool near(const std::vector<float>& a, const float* b, size_t n) {
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::fabs(a[i] - b[i]) > 1e-4f * (1 + std::fabs(b[i]))) return false;
    return true;
}

struct EyeCase {
    vec3f eye;
    const char* borderShader;
    bool water;
};

TEST_F(GameWindow, EveryDrawFollowsTheFrameRulesAtEachEyeHeightWithAndWithoutThePrepass) {
    const Kelmar::Room& R = *game->currentRoom;
    const float middleX = (R.left + R.right) / 2, middleY = (R.bottom + R.top) / 2;
    const EyeCase cases[] = {
        {{middleX, middleY, 0.5f}, "underwater", false},
        {{middleX, middleY, 1.5f}, "basic", true},
        {{middleX, -2, -3}, "underwater", true},
    };
    unsigned shown = 0;
    for (unsigned i = 0; i < R.staticObjectCount; ++i)
        shown += game->staticObjectShown(R, R.staticObjects[i]) ? 1 : 0;
    ASSERT_GT(shown, 0u);
    vec3f light(0.5f, 1, -2);
    light.normalize();
    float M[16];
    identity(M);
    vec3f down(0, 0, -1);
    quaternionToMatrix4x4(Quaternion::fromTo(light, down), M);

    for (const EyeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "eye " << c.eye.x << ", " << c.eye.y << ", " << c.eye.z);
        game->prepare(0.012f);
        game->placeCamera();
        game->world.loadIdentityModelView();
        game->world.lookAt(c.eye.x, c.eye.y, c.eye.z, c.eye.x + 1, c.eye.y + 1, c.eye.z - 0.5f, 0, 0, 1);
        game->cameraEye = c.eye;

        drawOnce(true);
        std::vector<DrawState> colour[2], depthOnly[2];
        for (int prepass = 0; prepass < 2; ++prepass) {
            bool colourSeen = false;
            for (DrawState& d : drawRecorded(prepass == 1)) {
                if (d.colourWrites) {
                    colourSeen = true;
                    colour[prepass].push_back(d);
                } else {
                    EXPECT_FALSE(colourSeen) << "a depth-only draw after the colour passes began";
                    depthOnly[prepass].push_back(d);
                }
            }
        }
        // The colour passes are the same draws with the same uniforms either way.
        ASSERT_EQ(colour[0].size(), colour[1].size());
        for (size_t i = 0; i < colour[0].size(); ++i) {
            EXPECT_EQ(colour[0][i].shader, colour[1][i].shader) << "draw " << i;
            EXPECT_EQ(colour[0][i].uniforms, colour[1][i].uniforms) << "draw " << i;
        }
        // The prepass: the room's mesh, the last opaque pass, with the matrices that place its
        // vertices in its colour pass, depth written; then the opaque passes (border, static
        // objects, swimmer, room mesh) without blending, their pictures being opaque.
        const size_t opaque = 1 + shown + 2;
        EXPECT_TRUE(depthOnly[0].empty());
        ASSERT_EQ(depthOnly[1].size(), 1u);
        EXPECT_EQ(depthOnly[1][0].shader, "depth");
        for (const char* placing : {"mvMat", "projMat"})
            EXPECT_EQ(depthOnly[1][0].uniforms.at(placing), colour[1][opaque - 1].uniforms.at(placing));
        EXPECT_TRUE(depthOnly[1][0].depthWrites && depthOnly[1][0].depthTest);
        for (size_t i = 0; i < colour[1].size(); ++i) {
            EXPECT_TRUE(colour[0][i].blending) << "draw " << i;
            EXPECT_EQ(colour[1][i].blending, i >= opaque) << "draw " << i;
        }

        // Pass order: border, static objects, swimmer and room mesh, 120 seaweeds, the water body
        // when the eye is above the surface or outside the room below it, then the overlays.
        const std::vector<DrawState>& draws = colour[1];
        const size_t scene = opaque + Kelmar::Room::maxSeaweeds + (c.water ? 1 : 0);
        ASSERT_GE(draws.size(), scene);
        EXPECT_EQ(draws[0].shader, c.borderShader);
        for (size_t i = 1; i < opaque; ++i)
            EXPECT_EQ(draws[i].shader, "underwater") << "draw " << i;
        for (size_t k = 0; k < Kelmar::Room::maxSeaweeds; ++k) {
            const DrawState& d = draws[opaque + k];
            ASSERT_EQ(d.shader, "seaweed") << "draw " << opaque + k;
            const vec3f& offset = R.seaweeds[k].offset;
            const float expected[3] = {offset.x, offset.y, offset.z};
            EXPECT_TRUE(near(d.uniforms.at("offset"), expected, 3)) << "seaweed " << k;
        }
        if (c.water) {
            EXPECT_EQ(draws[scene - 1].shader, "water");
        }
        EXPECT_GT(draws.size(), scene) << "the help picture shows at start";

        // Uniforms: the scene with the world's projection, depth tested and written; underwater
        // objects with the light and the refraction of their own model; the overlays with the
        // flat projection, no depth at all.
        for (size_t i = 0; i < draws.size(); ++i) {
            const DrawState& d = draws[i];
            SCOPED_TRACE(testing::Message() << "draw " << i << " (" << d.shader << ")");
            const bool overlay = i >= scene;
            EXPECT_TRUE(near(d.uniforms.at("projMat"),
                             overlay ? game->hudWorld.getProjMat() : game->world.getProjMat(), 16));
            EXPECT_EQ(d.depthTest, !overlay);
            EXPECT_EQ(d.depthWrites, !overlay);
            if (overlay) {
                EXPECT_TRUE(d.shader == "transition" || d.shader == "basic");
            }
            if (d.shader != "underwater") continue;
            EXPECT_TRUE(near(d.uniforms.at("lightDirection"), &light.x, 3));
            float modelView[16], refraction[16];
            mulMat(game->world.getMVMat(), d.uniforms.at("modelMat").data(), modelView);
            mulMat(M, d.uniforms.at("modelMat").data(), refraction);
            EXPECT_TRUE(near(d.uniforms.at("mvMat"), modelView, 16));
            EXPECT_TRUE(near(d.uniforms.at("refractionModelMat"), refraction, 16));
        }
    }
}

} // namespace
