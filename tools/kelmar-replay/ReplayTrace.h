// kelmar-replay's trace: one JSON line per frame with the state the tests and the editions'
// comparisons read.
#pragma once

#include <string>

class Kelmar;

// The frame's line, ending in a newline: room, swimmer, keys, door passage, camera path, help,
// the current room's logic, the pause and the input the game read at its last poll. Numbers are written with
// nine significant digits and a space follows each comma and colon, so that a line is read the same way by
// JSON readers and by line tools (sed) alike.
std::string traceLine(unsigned frame, const Kelmar& game, bool paused);
