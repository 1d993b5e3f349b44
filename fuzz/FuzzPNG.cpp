// The PNG reader (libpng) on arbitrary bytes.
#include "FuzzFiles.h"
#include "Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::inputAsFile("picture.png", data, size);
    unsigned short width = 0, height = 0;
    delete[] Image::loadPNG(path.c_str(), &width, &height);
    return 0;
}
