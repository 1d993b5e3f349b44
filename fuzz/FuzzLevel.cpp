// The level file and what it names. The input holds up to five files separated by the line
// "=====": the level "data/k/level.json", its rooms "data/k/room.json" and "data/k/other.json",
// a mesh "data/m.json" and a picture "data/t.png" (names the seeds use; the fuzzer may name
// others, which are then missing). The files are held in memory (fuzz::MemoryFiles).
#include "FuzzFiles.h"
#include "FuzzGame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const names[] = {"data/k/level.json", "data/k/room.json", "data/k/other.json",
                                        "data/m.json", "data/t.png"};
    fuzz::MemoryFiles& files = fuzz::MemoryFiles::installed();
    files.clear();
    const auto parts = fuzz::splitFiles(data, size);
    for (size_t i = 0; i < parts.size() && i < std::size(names); ++i)
        files.add(names[i], parts[i]);
    {
        fuzz::FreshGame fresh;
        fresh.game.levelReport.out = nullptr;
        fresh.game.loadLevel(names[0]);
    }
    // Nothing of the input outlives it: libFuzzer takes memory kept across inputs for a leak and
    // runs the input again to look for one.
    files.clear();
    return 0;
}
