// kelmar-tarvik: the curved-terrain landscape in the game's window, in place of the
// underwater game. Space cycles the camera mode (pan, orbit, radius), the arrows drive it,
// F2 switches perspective and orthographic views.
//
//   kelmar-tarvik [--frames N]     --frames closes the window after N drawn frames
//
// screenshot.png (half size) is the view after Space and one second of Down: the camera
// raised over the central room, the trees past the rim rolling down over it.
#include "SceneLauncher.h"
#include "Tarvik.h"

int main(int argc, char** argv) {
    return runSceneProgram<Tarvik>("kelmar-tarvik", argc, argv);
}
