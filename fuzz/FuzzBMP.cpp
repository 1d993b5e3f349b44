// The 24-bit BMP reader on arbitrary bytes.
#include "FuzzFiles.h"
#include "Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::inputAsFile("picture.bmp", data, size);
    unsigned short width = 0, height = 0;
    delete[] Image::loadBMP24(path.c_str(), &width, &height);
    return 0;
}
