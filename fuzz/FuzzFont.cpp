// The bitmap-font picture, read the way the game reads "data/font.bmp.fnt": through Texture,
// whose ".fnt" ending picks the font reader.
#include "FuzzFiles.h"
#include "Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::inputAsFile("font.bmp.fnt", data, size);
    Texture font;
    font.load(path.c_str());
    return 0;
}
