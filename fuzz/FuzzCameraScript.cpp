// The camera travel script: read, then played for a few seconds, so the paths and speed keys
// that were read are walked as well.
#include "FuzzFiles.h"
#include "Traveller.h"
#include "World.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::inputAsFile("camversion1", data, size);
    auto world = std::make_unique<World>();
    auto traveller = std::make_unique<Traveller>();
    traveller->setWorld(world.get());
    if (!traveller->init(path.c_str())) return 0;
    for (int frame = 0; frame < 60; ++frame) {
        traveller->update(0.05f);
        traveller->placeCamera();
    }
    return 0;
}
