// A room file and its collision-mesh cache, loaded through a fixed level around them. The input
// holds up to three files separated by the line "=====": "data/k/room.json", its cache
// "data/k/room.json.mesh.json" (when absent the loader builds the mesh and writes the cache)
// and the second room "data/k/other.json" (a small empty room when absent). The files are held
// in memory (fuzz::MemoryFiles), the cache the loader writes too.
#include "FuzzFiles.h"
#include "FuzzGame.h"

namespace {

constexpr const char* level = R"({"level": {"rooms": ["room.json", "other.json"],
    "textures": [{"path": "data/t.bmp"}],
    "displayables": [{"name": "thing", "modelPath": "data/m.json", "texturePath": "data/t.bmp"}]}})";
constexpr const char* mesh = R"({"model": {
    "vertices": [{"x": 0, "y": 0, "z": 0}, {"x": 1, "y": 0, "z": 0}, {"x": 0, "y": 1, "z": 0}],
    "uvs": [{"u": 0, "v": 0}, {"u": 1, "v": 0}, {"u": 0, "v": 1}],
    "colors": [{"r": 1, "g": 1, "b": 1}, {"r": 1, "g": 1, "b": 1}, {"r": 1, "g": 1, "b": 1}],
    "indices": [{"a": 0, "b": 1, "c": 2}]}})";
constexpr const char* otherRoom =
    R"({"room": {"left": 0, "right": 10, "bottom": 0, "top": 10, "staticObjects": []}})";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const names[] = {"data/k/room.json", "data/k/room.json.mesh.json",
                                        "data/k/other.json"};
    fuzz::MemoryFiles& files = fuzz::MemoryFiles::installed();
    files.clear();
    files.add("data/k/level.json", level);
    files.add("data/m.json", mesh);
    files.add("data/k/other.json", otherRoom);
    const auto parts = fuzz::splitFiles(data, size);
    for (size_t i = 0; i < parts.size() && i < std::size(names); ++i)
        files.add(names[i], parts[i]);
    {
        fuzz::FreshGame fresh;
        fresh.game.levelReport.out = nullptr;
        fresh.game.loadLevel("data/k/level.json");
    }
    // Nothing of the input outlives it: libFuzzer takes memory kept across inputs for a leak and
    // runs the input again to look for one.
    files.clear();
    return 0;
}
