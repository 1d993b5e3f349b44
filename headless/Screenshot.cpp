// The headless backend keeps no pixels: there is no picture to save.
#include "Screenshot.h"

bool readFramePixels(FramePixels&, bool) {
    return false;
}
