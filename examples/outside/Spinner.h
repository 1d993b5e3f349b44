// A program of its own on the Kelmar engine: a textured cube turning on the spot, and one line
// of text that says how far it has turned.
#pragma once

#include <string>

#include "ClientWindowEventHandler.h"
#include "GLShader.h"
#include "Object3D.h"
#include "ObjectApp.h"
#include "ObjectText.h"
#include "Texture.h"
#include "World.h"

class Spinner : public ClientWindowEventHandler {
public:
    static constexpr float degreesPerSecond = 45.0f;

    // Where the files are: this program's own (the cube, its picture) and the engine's (the
    // bitmap font and the unlit shader that draws it and the cube).
    std::string ownData, engineData;
    Shader shader;
    Texture crate, font;
    Object3D cubeMesh;
    ObjectApp cube;
    World world, hud;
    ObjectText line;
    // How far the cube has turned, in [0, 360); the text shows it in whole degrees.
    float angle = 0.0f;
    std::string shown;

    Spinner(std::string ownFolder, std::string engineFolder)
        : ownData(std::move(ownFolder)), engineData(std::move(engineFolder)) {
        app = this;
    }

    // false when a file is missing (the engine has said which, on standard error).
    bool init();
    void onResize(int width, int height);
    void prepare(float dt);
    void render();
    void release();
};
