// The first program on the engine: a textured chest on a lawn, a key-framed flag waving beside
// it, a camera driven by the arrow keys and the frame time written in the corner. Everything a
// program of its own needs, each step in the order the engine expects it.
#pragma once

#include <string>

#include "ClientWindowEventHandler.h"
#include "GLShader.h"
#include "KeyFrameAnimationsSet.h"
#include "Object3D.h"
#include "ObjectApp.h"
#include "ObjectText.h"
#include "Texture.h"
#include "World.h"
#include "vec3f.h"

class FirstScene : public ClientWindowEventHandler {
public:
    // Movement of the camera: metres per second along the ground, degrees per second of turn.
    static constexpr float walkSpeed = 3.0f;
    static constexpr float turnSpeed = 90.0f;
    // The frame-time text changes four times a second (each change uploads its mesh again).
    static constexpr float textPeriod = 0.25f;

    Shader litShader;  // the meshes: textured, one directional light
    Shader textShader; // the text: textured, unlit
    Texture groundTexture, chestTexture, flagTexture, font;
    Object3D groundMesh, chestMesh, flagMesh;
    ObjectApp ground, chest, flag;
    KeyFrameAnimationsSet flagWaves;
    World world; // the 3D view: perspective, z up
    World hud;   // the overlay: window pixels, origin at the bottom left
    ObjectText frameText;

    // The camera stands at `eye` and looks along `yawDegrees` (0: +x, 90: +y), level.
    vec3f eye = vec3f(0.5f, -4.5f, 1.8f);
    float yawDegrees = 90.0f;
    float flagTime = 0.0f;
    bool flagPaused = false;
    // Set by F2 in prepare; the program's main saves the frame and clears it.
    bool screenshotRequested = false;
    std::string frameTimeShown;

    FirstScene() { app = this; }

    // Loads and uploads everything; false (after the loaders' lines) when a file is missing.
    bool init();
    void onResize(int width, int height);
    // Polls the input (the shell does not), moves the camera, waves the flag, times the frame.
    void prepare(float dt);
    void render();
    // Frees the GPU copies; called by the shell's beforeContextRelease hook.
    void release();

private:
    float textTimer = 0.0f;
    float frameSeconds = 0.0f;
    int framesTimed = 0;
    int width = 1280, height = 720;
};
