// The level file and what it names. The input holds up to five files separated by the line
// "=====": the level "data/k/level.json", its rooms "data/k/room.json" and "data/k/other.json",
// a mesh "data/m.json" and a picture "data/t.png" (names the seeds use; the fuzzer may name
// others, which are then missing).
#include "FuzzFiles.h"
#include "Kelmar.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const names[] = {"data/k/level.json", "data/k/room.json", "data/k/other.json",
                                        "data/m.json", "data/t.png"};
    fuzz::freshDataTree();
    const auto parts = fuzz::splitFiles(data, size);
    for (size_t i = 0; i < parts.size() && i < std::size(names); ++i)
        fuzz::writeFile(names[i], parts[i]);
    auto game = std::make_unique<Kelmar>();
    game->levelReport.out = nullptr;
    game->loadLevel(names[0]);
    return 0;
}
