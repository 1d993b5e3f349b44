// The flat collision outline reader (JSON collider files).
#include "FlatCollideMesh.h"
#include "FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::inputAsFile("outline.json", data, size);
    FlatCollideMesh outline;
    outline.load(path);
    return 0;
}
