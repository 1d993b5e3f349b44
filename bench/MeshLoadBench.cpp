// What a room's collision mesh costs to read and write: a 20 000-triangle mesh in the JSON
// format (with normals, as the cache is written) and in the binary format.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include <benchmark/benchmark.h>

#include "Object3D.h"

namespace {

// A 100 x 100 cell height field: 10 201 vertices, 20 000 triangles.
Object3D makeMesh() {
    // Heights follow (i * 7 + j * 13) % 11 times 0.1, so they stay in 0 to 1.0; at i = 1, j = 1
    // that is 20 % 11 = 9, a height of 0.9. The grid has 101 x 101 = 10 201 points.
    Object3D mesh;
    const int cells = 100;
    for (int j = 0; j <= cells; ++j) {
        for (int i = 0; i <= cells; ++i) {
            mesh.addPoint(i * 0.5f, j * 0.5f, 0.1f * static_cast<float>((i * 7 + j * 13) % 11));
            mesh.addColor(1, 1, 1);
            mesh.addTexCoords(i / float(cells), j / float(cells));
        }
    }
    for (int j = 0; j < cells; ++j) {
        for (int i = 0; i < cells; ++i) {
            // a is the point at (i, j), b its neighbour along i, c the point one row up and d the
            // one diagonal; at i = 0, j = 0 that is 0, 1, 101 and 102. Two triangles per cell give
            // 2 x 100 x 100 = 20 000 faces.
            const int a = j * (cells + 1) + i, b = a + 1, c = a + cells + 1, d = c + 1;
            mesh.addIndice(a, b, c);
            mesh.addIndice(b, d, c);
        }
    }
    // Normals are computed before the save so the JSON file carries them, as the cache does.
    mesh.computeNormalsFromFaces();
    return mesh;
}

// Both files are written in the constructor, before any benchmark reads them, and the folder is
// removed when the object is destroyed.
struct Files {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "kelmar-bench-meshload";
    std::string json = (dir / "grid.mesh.json").string();
    std::string binary = (dir / "grid.bloc").string();

    Files() {
        std::filesystem::create_directories(dir);
        Object3D mesh = makeMesh();
        // A failed save ends the whole run, so the load benchmarks never time a missing file.
        if (!mesh.saveToJSON(json)) std::abort();
        std::ofstream out(binary, std::ios::binary);
        // The binary file is two 32-bit counts (vertices, faces), then the raw arrays: 12 bytes
        // per point and per colour, 8 per texture coordinate, 2 per index.
        const uint32_t counts[2] = {mesh.getVertexCount(), mesh.getFaceCount()};
        out.write(reinterpret_cast<const char*>(counts), sizeof(counts));
        out.write(reinterpret_cast<const char*>(mesh.points.data()), mesh.points.size() * 12);
        out.write(reinterpret_cast<const char*>(mesh.colors.data()), mesh.colors.size() * 12);
        out.write(reinterpret_cast<const char*>(mesh.texCoords.data()), mesh.texCoords.size() * 8);
        out.write(reinterpret_cast<const char*>(mesh.indices.data()), mesh.indices.size() * 2);
    }
    ~Files() { std::filesystem::remove_all(dir); }
};

Files& files() {
    // The function-local static builds the files on the first call only and destroys them at
    // program exit.
    static Files f;
    return f;
}

void BM_LoadJSON(benchmark::State& state) {
    const std::string path = files().json;
    for (auto _ : state) {
        Object3D mesh;
        if (!mesh.load(path)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(mesh.points.data());
    }
}
BENCHMARK(BM_LoadJSON)->Unit(benchmark::kMillisecond);

void BM_LoadBinary(benchmark::State& state) {
    const std::string path = files().binary;
    // The reader reports on standard output whether animation data follows; keep it out of the table.
    std::ostringstream sink;
    // Standard output goes to the string stream until the loop ends and is put back at the end.
    auto* previous = std::cout.rdbuf(sink.rdbuf());
    for (auto _ : state) {
        Object3D mesh;
        if (!mesh.load(path)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(mesh.points.data());
        // Emptying the sink each pass keeps it from growing over hundreds of iterations.
        sink.str("");
    }
    std::cout.rdbuf(previous);
}
BENCHMARK(BM_LoadBinary)->Unit(benchmark::kMillisecond);

void BM_SaveJSON(benchmark::State& state) {
    Object3D mesh = makeMesh();
    // The save goes to its own file, so grid.mesh.json, which BM_LoadJSON reads, is never
    // rewritten.
    const std::string path = (files().dir / "written.mesh.json").string();
    for (auto _ : state) {
        if (!mesh.saveToJSON(path)) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveJSON)->Unit(benchmark::kMillisecond);

} // namespace
