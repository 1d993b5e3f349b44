// The shipped level in a 1280 x 720 OpenGL window, drawn in process (Mesa under Xvfb), with a
// hook that reads back the GL state of every draw.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../play/GameFolder.h"
#include "Diagnostics.h"
#include "GLShader.h"
#include "InputManager.h"
#include "Kelmar.h"
#include "Renderer.h"
#include "glwindow.h"

// One draw as the driver saw it.
struct DrawState {
    std::string shader; // which of the game's shaders was in use
    bool colourWrites = false, depthWrites = false, depthTest = false, blending = false;
    // Every active float uniform of the program, read back from the driver.
    std::map<std::string, std::vector<float>> uniforms;
};

class GameWindow : public testing::Test {
protected:
    std::filesystem::path folder, previous;
    std::set<InputKey> held;
    std::unique_ptr<Kelmar> game;
    GLWindow window;

    static std::vector<DrawState>* recording;
    static Kelmar* recordedGame;

    void SetUp() override {
        namespace fs = std::filesystem;
        folder = makeGameFolder("render", fs::path(KELMAR_SOURCE_DIR) / "data/Kelmar");
        previous = fs::current_path();
        fs::current_path(folder);
        setDiagnosticsEnabled(false);
        inputManager.keyDown = [this](InputKey k) { return held.count(k) > 0; };
        game = std::make_unique<Kelmar>();
        window.attachClientWindowEventHandler(game.get());
        ASSERT_TRUE(window.create(1280, 720, 32, false));
        // The 2.1 registration of these tests must really draw on the fallback context.
        if (const char* version = std::getenv("MESA_GL_VERSION_OVERRIDE")) {
            ASSERT_EQ(std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))).substr(0, 3),
                      version);
        }
        Renderer::renderer.window = &window;
        Renderer::renderer.viewPort(0, 0, 1280, 720);
        Renderer::renderer.init();
        game->levelReport.out = nullptr;
        game->fixSeaweedSeed(1);
        ASSERT_TRUE(game->init());
        game->onResize(1280, 720);
    }
    void TearDown() override {
        Shader::beforeDraw = nullptr;
        Renderer::renderer.depthPrepass = true;
        game.reset();
        window.destroy();
        Renderer::renderer.window = nullptr;
        inputManager.keyDown = nullptr;
        setDiagnosticsEnabled(true);
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
    }

    // The frame drawn from the camera already placed, with or without the depth prepass; the
    // caustics counter is put back, so the same moment can be drawn again. The top border's
    // caustics use the refraction the previous frame's last underwater object left: draw a moment
    // once (drawOnce) before recording or reading it, as the game does the frame before.
    std::vector<DrawState> drawRecorded(bool depthPrepass) {
        std::vector<DrawState> draws;
        recording = &draws;
        recordedGame = game.get();
        Shader::beforeDraw = record;
        drawOnce(depthPrepass);
        Shader::beforeDraw = nullptr;
        return draws;
    }
    void drawOnce(bool depthPrepass) {
        const int waterFrame = game->waterFrame;
        Renderer::renderer.depthPrepass = depthPrepass;
        game->drawFrame();
        game->waterFrame = waterFrame;
    }
    // The back buffer as RGBA rows, bottom row first.
    std::vector<unsigned char> pixels() {
        std::vector<unsigned char> rgba(1280 * 720 * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 1280, 720, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

private:
    static void record() {
        using GetActiveUniform = void (*)(GLuint, GLuint, GLsizei, GLsizei*, GLint*, GLenum*, GLchar*);
        using GetUniformLocation = GLint (*)(GLuint, const GLchar*);
        using GetUniformfv = void (*)(GLuint, GLint, GLfloat*);
        using GetProgramiv = void (*)(GLuint, GLenum, GLint*);
        static auto activeUniform =
            reinterpret_cast<GetActiveUniform>(SDL_GL_GetProcAddress("glGetActiveUniform"));
        static auto location =
            reinterpret_cast<GetUniformLocation>(SDL_GL_GetProcAddress("glGetUniformLocation"));
        static auto valuesOf = reinterpret_cast<GetUniformfv>(SDL_GL_GetProcAddress("glGetUniformfv"));
        static auto programInfo = reinterpret_cast<GetProgramiv>(SDL_GL_GetProcAddress("glGetProgramiv"));

        DrawState d;
        GLint program = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        Kelmar& g = *recordedGame;
        const std::pair<Shader*, const char*> shaders[] = {
            {&g.basicShader, "basic"}, {&g.underwaterShader, "underwater"}, {&g.seaweedShader, "seaweed"},
            {&g.waterShader, "water"}, {&g.transitionShader, "transition"}, {&g.depthShader, "depth"},
        };
        d.shader = "other";
        for (const auto& [shader, name] : shaders)
            if (shader->programId() == GLuint(program)) d.shader = name;
        GLboolean mask[4] = {}, depthMask = GL_FALSE;
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        d.colourWrites = mask[0] && mask[1] && mask[2] && mask[3];
        d.depthWrites = depthMask;
        d.depthTest = glIsEnabled(GL_DEPTH_TEST);
        d.blending = glIsEnabled(GL_BLEND);

        GLint count = 0;
        programInfo(GLuint(program), GL_ACTIVE_UNIFORMS, &count);
        for (GLint i = 0; i < count; ++i) {
            char name[64];
            GLint size = 0;
            GLenum type = 0;
            activeUniform(GLuint(program), GLuint(i), sizeof name, nullptr, &size, &type, name);
            const std::map<GLenum, size_t> floats = {
                {GL_FLOAT, 1}, {GL_FLOAT_VEC3, 3}, {GL_FLOAT_MAT3, 9}, {GL_FLOAT_MAT4, 16}};
            auto found = floats.find(type);
            if (found == floats.end()) continue;
            std::vector<float> values(found->second);
            valuesOf(GLuint(program), location(GLuint(program), name), values.data());
            d.uniforms[name] = values;
        }
        recording->push_back(std::move(d));
    }
};

inline std::vector<DrawState>* GameWindow::recording = nullptr;
inline Kelmar* GameWindow::recordedGame = nullptr;
