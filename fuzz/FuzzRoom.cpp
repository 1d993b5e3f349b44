// A room file and its collision-mesh cache, loaded through a fixed level around them. The input
// holds up to three files separated by the line "=====": "data/k/room.json", its cache
// "data/k/room.json.mesh.json" (when absent the loader builds the mesh and writes the cache)
// and the second room "data/k/other.json" (a small empty room when absent).
#include "FuzzFiles.h"
#include "Kelmar.h"

#include <memory>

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
    fuzz::freshDataTree();
    fuzz::writeFile("data/k/level.json", level);
    fuzz::writeFile("data/m.json", mesh);
    fuzz::writeFile("data/k/other.json", otherRoom);
    const auto parts = fuzz::splitFiles(data, size);
    for (size_t i = 0; i < parts.size() && i < std::size(names); ++i)
        fuzz::writeFile(names[i], parts[i]);
    auto game = std::make_unique<Kelmar>();
    game->levelReport.out = nullptr;
    game->loadLevel("data/k/level.json");
    return 0;
}
