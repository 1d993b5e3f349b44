#include <benchmark/benchmark.h>

#include "GLShader.h"
#include "InputManager.h"

namespace {

// The largest uniform table the game uses (seven entries); sending the last name is the
// longest search a send makes.
void BM_SendLookupInTheLargestTable(benchmark::State& state) {
    Shader shader;
    Shader::UniformLayout layout[] = {{"finalMatrix", 0, 16},  {"mvMat", 0, 16}, {"projMat", 0, 16},
                                      {"modelMat", 0, 16},     {"pos", 0, 2},    {"terrainRay", 0, 1},
                                      {"lightDirection", 0, 3}};
    shader.setInput(Renderer::standardInputs, layout, 7);
    shader.bind();
    for (auto _ : state)
        benchmark::DoNotOptimize(shader.findUniformLocation("lightDirection"));
}
BENCHMARK(BM_SendLookupInTheLargestTable);

void BM_PollThePad(benchmark::State& state) {
    InputManager input;
    input.keyDown = [](InputKey key) { return key == InputKey::Up || key == InputKey::Space; };
    for (auto _ : state) {
        input.pollAll();
        benchmark::DoNotOptimize(input.current);
    }
}
BENCHMARK(BM_PollThePad);

} // namespace
