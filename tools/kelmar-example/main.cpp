// kelmar-example: the car-dodging game in the game's window, in place of the underwater game.
// The arrows drive the truck, Space starts a game, F1 switches easy and hard, F2 normal and
// random mode.
//
//   kelmar-example [--frames N]     --frames closes the window after N drawn frames
//
// screenshot.png (half size) is a game in easy mode a few seconds after Space: the truck
// steered to the right lane, the bar spinning about it, a car coming down, three hearts and the
// distance, multiplier and points along the left edge.
#include "SceneLauncher.h"
#include "Example.h"

int main(int argc, char** argv) {
    return runSceneProgram<Example>("kelmar-example", argc, argv);
}
