// The first program's logic without a GPU: its files load, held arrows walk and turn the
// camera, a tap of Space between two frames pauses the flag, F2 asks for a screenshot and the
// frame time is written four times a second.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "FirstScene.h"
#include "InputManager.h"
#include "Renderer.h"

namespace {

class FirstProgram : public testing::Test {
protected:
    FirstScene scene;
    std::set<InputKey> held;
    void SetUp() override {
        Renderer::renderer.init();
        inputManager.keyDown = [this](InputKey key) { return held.count(key) != 0; };
        ASSERT_TRUE(scene.init());
        scene.onResize(960, 540);
    }
    void TearDown() override { inputManager.keyDown = nullptr; }
    void run(int frames) {
        for (int i = 0; i < frames; ++i)
            scene.prepare(1.0f / 64.0f);
    }
};

TEST_F(FirstProgram, LoadsAndUploadsEverything) {
    for (const Object3D* mesh : {&scene.groundMesh, &scene.chestMesh, &scene.flagMesh})
        EXPECT_TRUE(mesh->uploaded);
    EXPECT_EQ(scene.flagWaves.animationCount, 1u);
    EXPECT_EQ(scene.flagWaves.verticesPerFrame, scene.flagMesh.getVertexCount());
    for (const Texture* texture :
         {&scene.groundTexture, &scene.chestTexture, &scene.flagTexture, &scene.font})
        EXPECT_EQ(texture->getPixels(), nullptr) << "pixels are freed once on the GPU";
}

TEST_F(FirstProgram, HeldArrowsWalkAndTurnTheCamera) {
    const vec3f start = scene.eye;
    held = {InputKey::Up};
    run(64); // one second
    EXPECT_NEAR(scene.eye.x, start.x, 1e-4f);
    EXPECT_NEAR(scene.eye.y, start.y + FirstScene::walkSpeed, 1e-3f) << "yaw 90 faces +y";
    EXPECT_EQ(scene.eye.z, start.z) << "z is up: walking stays level";
    held = {InputKey::Left};
    run(64);
    EXPECT_NEAR(scene.yawDegrees, 90 + FirstScene::turnSpeed, 1e-3f)
        << "degrees, anticlockwise seen from above";
    held = {InputKey::Down};
    run(64);
    EXPECT_NEAR(scene.eye.x, start.x + FirstScene::walkSpeed, 1e-3f) << "backwards while facing -x";
}

TEST_F(FirstProgram, ATapBetweenTwoFramesPausesAndResumesTheFlag) {
    run(8);
    const float time = scene.flagTime;
    EXPECT_GT(time, 0);
    for (bool paused : {true, false}) {
        inputManager.recordKeyEvent(InputKey::Space, true);
        inputManager.recordKeyEvent(InputKey::Space, false);
        run(8);
        EXPECT_EQ(scene.flagPaused, paused);
    }
    EXPECT_FLOAT_EQ(scene.flagTime, 2 * time) << "still while paused, from the first frame after the tap";
}

TEST_F(FirstProgram, F2AsksForAScreenshotAndTheFrameTimeIsShown) {
    held = {InputKey::F2};
    run(1);
    EXPECT_TRUE(scene.screenshotRequested);
    EXPECT_EQ(scene.frameTimeShown, "");
    run(15);
    EXPECT_EQ(scene.frameTimeShown, "15.6 ms");
    EXPECT_EQ(scene.frameText.length, 7u);
}

} // namespace
