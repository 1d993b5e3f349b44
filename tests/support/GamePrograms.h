#pragma once

#include <vector>

// The seven shader programs the game loads, with the uniforms its init gives each, for the
// tests of both editions' programs. Include it after the backend's shader header (GLShader.h).
struct GameProgram {
    const char* base;
    std::vector<Shader::UniformLayout> uniforms;
};

inline const std::vector<GameProgram>& gamePrograms() {
    static const std::vector<GameProgram> all = {
        {"data/shaders/basic-fixed", {{"mvMat", 0, 16}, {"projMat", 0, 16}}},
        {"data/shaders/basic-fixed-underwater",
         {{"mvMat", 0, 16},
          {"projMat", 0, 16},
          {"modelMat", 0, 16},
          {"inverseModelMat", 0, 9},
          {"refractionModelMat", 0, 16},
          {"lightDirection", 0, 3}}},
        {"data/shaders/water", {{"mvMat", 0, 16}, {"projMat", 0, 16}}},
        {"data/shaders/gameover-fixed", {{"mvMat", 0, 16}, {"projMat", 0, 16}}},
        {"data/shaders/seaweed", {{"mvMat", 0, 16}, {"projMat", 0, 16}, {"offset", 0, 3}}},
        {"data/shaders/room-transition", {{"mvMat", 0, 16}, {"projMat", 0, 16}, {"ratio", 0, 1}}},
        {"data/shaders/underwaterRefraction",
         {{"mvMat", 0, 16},
          {"projMat", 0, 16},
          {"refractionModelMat", 0, 16},
          {"inverseModelMat", 0, 9},
          {"lightDirection", 0, 3},
          {"offset", 0, 2}}},
    };
    return all;
}
