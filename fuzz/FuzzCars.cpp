// The cars file of the car-dodging game.
#include "Example.h"
#include "FuzzFiles.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::inputAsFile("cars.json", data, size);
    auto game = std::make_unique<Example>();
    game->loadCarsFile(path);
    return 0;
}
