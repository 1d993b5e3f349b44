// assetgen [data folder] [font folder]: writes every picture, mesh and sound of the game's data tree.
// Rerunning it gives the same bytes, so its committed output can be checked against a fresh run.
#include <cstdio>
#include <string>

#include "Assets.h"

int main(int argc, char** argv) {
    std::string root = argc > 1 ? argv[1] : "data";
    std::string fontDir = argc > 2 ? argv[2] : "/usr/share/fonts/truetype/dejavu";
    std::string error;
    if (!makePictures(root, fontDir, error) || !makeMeshes(root, error) ||
        !makeSceneFiles(root, fontDir, error) || !makeSounds(root, error)) {
        std::fprintf(stderr, "assetgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
