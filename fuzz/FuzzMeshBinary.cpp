// The binary mesh reader.
#include "FuzzFiles.h"
#include "Object3D.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::inputAsFile("mesh.bin", data, size);
    Object3D mesh;
    // Whatever loadBIN returns is ignored: the harness only looks for crashes and sanitizer
    // reports.
    mesh.loadBIN(path);
    return 0;
}
