// kelmar-replay's command line: the options, their checks and the usage text.
#include "ReplayOptions.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

// Printed after each parse error (fail adds it below the reason) and, for --help, above
// replayHelp.
const char* const replayUsage =
    "usage: kelmar-replay --frames N [--headless] [--dt SECONDS] [--script FILE] [--shot FRAME:PATH]...\n"
    "                     [--trace PATH] [--level PATH] [--start-room NAME [--at X,Y,Z] [--heading DEG]]\n"
    "                     [--no-help] [--draw-shots-only]";

// The defaults it names for --dt (0.016) and --heading (0) are the initial values in Options, so a
// change to either must be made in both places.
const char* const replayHelp =
    "Plays the game with a fixed time step, a scripted keyboard, game controller and mouse.\n"
    "\n"
    "  --frames N          frames to play (required)\n"
    "  --headless          no window and no GPU (game logic only; no --shot)\n"
    "  --dt SECONDS        the time step of every frame (default 0.016)\n"
    "  --script FILE       key timeline: lines \"FRAME KEY down|up\" (keys: Space, LeftCtrl, F1 to F5,\n"
    "                      Left, Right, Up, Down, Escape, and the editor's: E, W, A, S, D, R, F, G,\n"
    "                      N, V, P, Z, Y, Tab, Delete, Comma, Period, Equals, Minus, PageUp,\n"
    "                      PageDown, Digit1 to Digit5, LeftShift, RightShift, RightCtrl); a game\n"
    "                      controller as \"FRAME pad:BUTTON down|up\" (South, East, West, North,\n"
    "                      Start, Back, DPadUp, DPadDown, DPadLeft, DPadRight) and \"FRAME\n"
    "                      pad:LeftX|LeftY VALUE\" (-1 to 1, LeftY 1 pulled back); the mouse as\n"
    "                      \"FRAME mouse X Y\" (the cursor to that pixel: x from the left edge, y\n"
    "                      upwards, 2 in the bottom row and 721 in the top one of the 1280 x 720\n"
    "                      window), \"FRAME mouse:left|mouse:right down|up\" and \"FRAME mouse:wheel\n"
    "                      NOTCHES\" (positive away from the user); '#' starts a comment line\n"
    "  --shot FRAME:PATH   writes the picture of that frame as a PNG, through the same screenshot\n"
    "                      call as the game's F12 key (repeatable)\n"
    "  --trace PATH        one JSON line per frame: room, swimmer, keys, door passage, camera path,\n"
    "                      and the current room's mechanisms, levers, doors, toggleable colliders,\n"
    "                      the triggers entered and the code trees run in that frame, and the\n"
    "                      input the game read (keys held, cursor, mouse buttons, wheel)\n"
    "  --level PATH        plays another level file (default data/Kelmar/level.json)\n"
    "  --start-room NAME   begins in that room of the level's list instead of the first, at the\n"
    "                      place the first door into it leads to (or the game's start, 25,25,-5)\n"
    "  --at X,Y,Z          ... or at this position, in the room's frame\n"
    "  --heading DEG       facing this yaw: 0 faces -y, 90 +x, 180 +y, 270 -x (default 0)\n"
    "  --no-help           does not show the controls picture of the first seconds\n"
    "  --draw-shots-only   fills the pixels of the frames of --shot only: every frame is still\n"
    "                      played and drawn (the camera and the caustics move as in play), the\n"
    "                      others into one pixel; long replays on slow renderers (the web page)\n"
    "  --help              this text\n";

namespace {

// "X,Y,Z" as three finite numbers.
bool parsePosition(const std::string& text, vec3f& out) {
    // Each number must be followed by a comma (first two) or by the end of the text (third).
    // "1,2,3" gives (1,2,3); "1,2" fails because the third strtof finds no number (end == p);
    // "1,2,3x" fails on the 'x'. NaN and infinities are refused.
    float v[3];
    const char* p = text.c_str();
    for (int i = 0; i < 3; ++i) {
        char* end = nullptr;
        v[i] = std::strtof(p, &end);
        if (end == p || !std::isfinite(v[i]) || *end != (i < 2 ? ',' : '\0')) return false;
        // On the third number this points one past the terminator, but the loop ends before
        // reading it.
        p = end + 1;
    }
    // The output is written only on success, so a refused --at leaves o.at as it was.
    out = vec3f(v[0], v[1], v[2]);
    return true;
}

} // namespace

// Options are read left to right. A repeated option overwrites the earlier value, except --shot,
// which adds to the list. The checks that need the whole line (--frames present, --at and
// --heading only with --start-room) run after the loop.
bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as this option's value and advances i past it, so it is not read
        // again as an option. Any word is taken, even one starting with "--".
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--dt") {
            if (!value(v)) return false;
            char* end = nullptr;
            o.dt = std::strtof(v.c_str(), &end);
            // !(dt > 0) also refuses NaN. An empty value leaves end at the terminator and gives 0,
            // which this check also refuses.
            if (*end != '\0' || !(o.dt > 0) || !std::isfinite(o.dt)) {
                error = "--dt: \"" + v + "\" is not a positive number of seconds";
                return false;
            }
        } else if (a == "--frames") {
            if (!value(v)) return false;
            char* end = nullptr;
            unsigned long n = std::strtoul(v.c_str(), &end, 10);
            // strtoul would accept "-5" by wrapping it, hence the explicit '-' check. The empty
            // check is needed because "" leaves end at its terminator. "0" is accepted: a run of
            // no frames.
            if (*end != '\0' || v.empty() || v[0] == '-') {
                error = "--frames: \"" + v + "\" is not a frame count";
                return false;
            }
            o.frames = static_cast<unsigned>(n);
            // Kept apart from frames because 0 is itself a count the user can give.
            o.framesGiven = true;
        } else if (a == "--script") {
            if (!value(o.script)) return false;
        } else if (a == "--shot") {
            if (!value(v)) return false;
            // The first colon splits the two parts, so the path may contain colons:
            // "12:C:/shot.png" gives frame 12 and path "C:/shot.png".
            size_t colon = v.find(':');
            const std::string frame = v.substr(0, colon);
            char* end = nullptr;
            unsigned long f = std::strtoul(frame.c_str(), &end, 10);
            // Refused: no colon, an empty frame (":a.png"), a negative frame, a frame with
            // trailing text ("12a:a.png"), or an empty path ("12:").
            if (colon == std::string::npos || frame.empty() || frame[0] == '-' || *end != '\0' ||
                colon + 1 == v.size()) {
                error = "--shot: \"" + v + "\" is not FRAME:PATH";
                return false;
            }
            // A multimap, so several --shot options may name the same frame and each writes its
            // own file.
            o.shots.emplace(static_cast<unsigned>(f), v.substr(colon + 1));
        } else if (a == "--trace") {
            if (!value(o.trace)) return false;
        } else if (a == "--level") {
            if (!value(o.level)) return false;
        } else if (a == "--start-room") {
            if (!value(o.startRoom)) return false;
        } else if (a == "--at") {
            if (!value(v)) return false;
            if (!parsePosition(v, o.at)) {
                error = "--at: \"" + v + "\" is not X,Y,Z";
                return false;
            }
            // A separate flag because (0,0,0) is a valid position.
            o.atGiven = true;
        } else if (a == "--heading") {
            if (!value(v)) return false;
            char* end = nullptr;
            o.heading = std::strtof(v.c_str(), &end);
            // Any finite number of degrees is accepted; no range is enforced here.
            if (v.empty() || *end != '\0' || !std::isfinite(o.heading)) {
                error = "--heading: \"" + v + "\" is not a number of degrees";
                return false;
            }
        } else if (a == "--no-help") {
            o.noHelp = true;
        } else if (a == "--draw-shots-only") {
            o.drawShotsOnly = true;
        } else if (a == "--help") {
            o.help = true;
            // Returns at once: the options that follow are neither read nor checked, and --frames
            // is not required.
            return true;
        } else {
            error = "unknown option \"" + a + "\"";
            return false;
        }
    }
    if (!o.framesGiven) {
        error = "--frames is required";
        return false;
    }
    // A heading of exactly 0 cannot be told from the default, so "--heading 0" alone passes.
    if ((o.atGiven || o.heading != 0) && o.startRoom.empty()) {
        error = "--at and --heading go with --start-room";
        return false;
    }
    return true;
}

// Written so callers can both report and exit in one expression: return fail(msg, 2).
int fail(const std::string& message, int status) {
    std::fprintf(stderr, "kelmar-replay: %s\n", message.c_str());
    return status;
}
