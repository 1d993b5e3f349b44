// kelmar-replay: plays the game with a fixed time step and a scripted keyboard, writing a
// trace line per frame and screenshots at chosen frames. Built with the OpenGL backend in a
// window (REPLAY_GL), without a GPU (kelmar-replay-headless), and in the Direct3D 12 build
// with that backend in a window (REPLAY_DX, kelmar-replay-dx).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "DataFolder.h"
#include "InputManager.h"
#include "Kelmar.h"
#include "Renderer.h"
#include "Screenshot.h"

#if REPLAY_GL
#include "GLExtensions.h"
#include "glwindow.h"
#elif REPLAY_DX
#include "DX12Window.h"
#endif
#ifdef __EMSCRIPTEN__
#include "PlatformWeb.h"
#endif

namespace {

constexpr uint32_t replaySeaweedSeed = 1;

const char* const usage =
    "usage: kelmar-replay --frames N [--headless] [--dt SECONDS] [--script FILE] [--shot FRAME:PATH]...\n"
    "                     [--trace PATH] [--level PATH] [--start-room NAME [--at X,Y,Z] [--heading DEG]]\n"
    "                     [--no-help] [--draw-shots-only]";

const char* const help =
    "Plays the game with a fixed time step, a scripted keyboard and a scripted game controller.\n"
    "\n"
    "  --frames N          frames to play (required)\n"
    "  --headless          no window and no GPU (game logic only; no --shot)\n"
    "  --dt SECONDS        the time step of every frame (default 0.016)\n"
    "  --script FILE       key timeline: lines \"FRAME KEY down|up\" (keys: Space, LeftCtrl, F1, F4,\n"
    "                      Left, Right, Up, Down, Escape); a game controller as \"FRAME pad:BUTTON\n"
    "                      down|up\" (South, East, West, North, Start, Back, DPadUp, DPadDown,\n"
    "                      DPadLeft, DPadRight) and \"FRAME pad:LeftX|LeftY VALUE\" (-1 to 1, LeftY 1\n"
    "                      pulled back); '#' starts a comment line\n"
    "  --shot FRAME:PATH   writes the picture of that frame as a PNG, through the same screenshot\n"
    "                      call as the game's F12 key (repeatable)\n"
    "  --trace PATH        one JSON line per frame: room, swimmer, keys, door passage, camera path,\n"
    "                      and the current room's mechanisms, levers, doors, toggleable colliders,\n"
    "                      the triggers entered and the code trees run in that frame\n"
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

// A key of the script: one of the pad's keys, Escape (the window's pause), or a game
// controller's button or stick axis ("pad:South", "pad:LeftX"; pad:Start pauses like Escape).
struct ScriptKey {
    bool escape = false;
    InputKey key = InputKey::Space;
    bool padButton = false;
    GamepadButton button = GamepadButton::South;
    bool padAxis = false;
    GamepadAxis axis = GamepadAxis::LeftX;

    bool pauses() const { return escape || (padButton && button == GamepadButton::Start); }
};

struct ScriptEvent {
    ScriptKey key;
    bool down = false;
    float value = 0; // a stick axis's new position
};

bool parseKey(const std::string& name, ScriptKey& out) {
    if (name == "Escape") {
        out.escape = true;
        return true;
    }
    if (name.rfind("pad:", 0) == 0) {
        const std::string padName = name.substr(4);
        out.padAxis = gamepadAxisFromName(padName, out.axis);
        out.padButton = !out.padAxis && gamepadButtonFromName(padName, out.button);
        return out.padAxis || out.padButton;
    }
    return inputKeyFromScriptName(name, out.key);
}

// "Space, LeftCtrl, ... Down, Escape, pad:South ... pad:LeftY", for the error on an unknown key.
std::string scriptKeyList() {
    std::string list;
    for (const InputKeyNames& row : inputKeyNames)
        list += std::string(row.scriptName) + ", ";
    list += "Escape";
    for (const char* button : gamepadButtonNames)
        list += std::string(", pad:") + button;
    for (const char* axis : gamepadAxisNames)
        list += std::string(", pad:") + axis;
    return list;
}

// Lines "FRAME KEY down|up", or "FRAME pad:AXIS VALUE" with VALUE from -1 to 1; blank lines
// and lines starting with '#' are skipped.
bool readScript(const std::string& path, std::multimap<unsigned, ScriptEvent>& events, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot open the script";
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::istringstream words(line);
        std::string frame, key, state, extra;
        if (!(words >> frame) || frame[0] == '#') continue;
        auto where = path + ":" + std::to_string(number) + ": ";
        char* end = nullptr;
        unsigned long f = std::strtoul(frame.c_str(), &end, 10);
        if (*end != '\0' || frame[0] == '-') {
            error = where + "\"" + frame + "\" is not a frame number";
            return false;
        }
        ScriptEvent event;
        if (!(words >> key) || !parseKey(key, event.key)) {
            error = where + "unknown key \"" + key + "\" (" + scriptKeyList() + ")";
            return false;
        }
        if (event.key.padAxis) {
            char* valueEnd = nullptr;
            if (words >> state) event.value = std::strtof(state.c_str(), &valueEnd);
            if (state.empty() || *valueEnd != '\0' || !(event.value >= -1 && event.value <= 1)) {
                error = where + "expected a stick position from -1 to 1 after " + key + ", found \"" + state +
                        "\"";
                return false;
            }
        } else if (!(words >> state) || (state != "down" && state != "up")) {
            error = where + "expected \"down\" or \"up\" after the key, found \"" + state + "\"";
            return false;
        }
        if (words >> extra) {
            error = where + "unexpected \"" + extra + "\" at the end of the line";
            return false;
        }
        event.down = state == "down";
        events.emplace(static_cast<unsigned>(f), event);
    }
    return true;
}

struct Options {
    bool headless = false;
    float dt = 0.016f;
    unsigned frames = 0;
    bool framesGiven = false;
    std::string script;
    std::multimap<unsigned, std::string> shots;
    std::string trace;
    std::string level;
    std::string startRoom;
    bool atGiven = false;
    vec3f at;
    float heading = 0;
    bool noHelp = false;
    bool drawShotsOnly = false;
    bool help = false;
};

// "X,Y,Z" as three finite numbers.
bool parsePosition(const std::string& text, vec3f& out) {
    float v[3];
    const char* p = text.c_str();
    for (int i = 0; i < 3; ++i) {
        char* end = nullptr;
        v[i] = std::strtof(p, &end);
        if (end == p || !std::isfinite(v[i]) || *end != (i < 2 ? ',' : '\0')) return false;
        p = end + 1;
    }
    out = vec3f(v[0], v[1], v[2]);
    return true;
}

bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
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
            if (*end != '\0' || !(o.dt > 0) || !std::isfinite(o.dt)) {
                error = "--dt: \"" + v + "\" is not a positive number of seconds";
                return false;
            }
        } else if (a == "--frames") {
            if (!value(v)) return false;
            char* end = nullptr;
            unsigned long n = std::strtoul(v.c_str(), &end, 10);
            if (*end != '\0' || v.empty() || v[0] == '-') {
                error = "--frames: \"" + v + "\" is not a frame count";
                return false;
            }
            o.frames = static_cast<unsigned>(n);
            o.framesGiven = true;
        } else if (a == "--script") {
            if (!value(o.script)) return false;
        } else if (a == "--shot") {
            if (!value(v)) return false;
            size_t colon = v.find(':');
            const std::string frame = v.substr(0, colon);
            char* end = nullptr;
            unsigned long f = std::strtoul(frame.c_str(), &end, 10);
            if (colon == std::string::npos || frame.empty() || frame[0] == '-' || *end != '\0' ||
                colon + 1 == v.size()) {
                error = "--shot: \"" + v + "\" is not FRAME:PATH";
                return false;
            }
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
            o.atGiven = true;
        } else if (a == "--heading") {
            if (!value(v)) return false;
            char* end = nullptr;
            o.heading = std::strtof(v.c_str(), &end);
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
    if ((o.atGiven || o.heading != 0) && o.startRoom.empty()) {
        error = "--at and --heading go with --start-room";
        return false;
    }
    return true;
}

void number(std::string& out, float v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", v);
    out += buffer;
}

void point(std::string& out, const vec3f& p) {
    out += '[';
    number(out, p.x);
    out += ", ";
    number(out, p.y);
    out += ", ";
    number(out, p.z);
    out += ']';
}

void text(std::string& out, const std::string& s) {
    out += '"';
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}

void mechanismState(std::string& l, const Kelmar::Mechanism& m) {
    l += "{\"time\": ";
    number(l, m.time);
    l += ", \"moving\": ";
    l += m.moving ? "true" : "false";
    l += ", \"end\": ";
    l += m.end ? "true" : "false";
    l += "}";
}

// The current room's logic after the frame: mechanisms and levers (time, moving, at the end),
// doors (open), toggleable colliders (active), and what the frame set off: the triggers
// entered and the code trees run, by id.
void roomLogic(std::string& l, const Kelmar& game, const Kelmar::Room& r) {
    auto list = [&](const char* key, unsigned count, auto item) {
        l += std::string(", \"") + key + "\": [";
        for (unsigned i = 0; i < count; ++i) {
            if (i) l += ", ";
            item(i);
        }
        l += "]";
    };
    list("mechanisms", r.mechanismCount, [&](unsigned i) { mechanismState(l, r.mechanisms[i]); });
    list("levers", r.leverCount, [&](unsigned i) { mechanismState(l, r.levers[i].mechanism); });
    list("doors", r.doorCount, [&](unsigned i) { l += r.doors[i].open ? "true" : "false"; });
    list("colliders", r.toggleableColliderCount,
         [&](unsigned i) { l += r.toggleableActive[i] ? "true" : "false"; });
    const auto& entered = game.frameEvents.triggersEntered;
    list("triggers", static_cast<unsigned>(entered.size()),
         [&](unsigned i) { l += std::to_string(entered[i]); });
    const auto& run = game.frameEvents.treesRun;
    list("codeTrees", static_cast<unsigned>(run.size()), [&](unsigned i) {
        std::string id = "?";
        for (const Kelmar::Room& owner : game.rooms)
            for (const auto& [root, name] : owner.codeTreeIds)
                if (root == run[i]) id = name;
        text(l, id);
    });
}

std::string traceLine(unsigned frame, Kelmar& game, bool paused) {
    std::string l = "{\"frame\": " + std::to_string(frame) + ", \"clock\": ";
    number(l, game.clock);
    l += ", \"room\": ";
    std::string room;
    for (const auto& [name, slot] : game.roomsByName)
        if (slot == game.currentRoom) room = name;
    if (room.empty())
        l += "null";
    else
        text(l, room);
    const Kelmar::Swimmer& s = game.swimmer;
    l += ", \"position\": ";
    point(l, s.position);
    l += ", \"eye\": ";
    point(l, game.cameraEye);
    l += ", \"yaw\": ";
    number(l, s.yaw);
    l += ", \"pitch\": ";
    number(l, s.pitch);
    l += ", \"charge\": ";
    number(l, s.charge);
    l += ", \"speed\": ";
    number(l, s.speed);
    l += ", \"keys\": [";
    const bool held[4] = {s.redKey, s.greenKey, s.blueKey, s.goldKey};
    const char* names[4] = {"red", "green", "blue", "gold"};
    bool first = true;
    for (int i = 0; i < 4; ++i) {
        if (!held[i]) continue;
        l += first ? "\"" : ", \"";
        l += names[i];
        l += "\"";
        first = false;
    }
    const Kelmar::Room* r = game.currentRoom;
    l += "], \"transitioning\": ";
    l += r && r->transitioning ? "true" : "false";
    l += ", \"entryTransition\": ";
    l += r && r->entryTransition ? "true" : "false";
    l += ", \"transitionTime\": ";
    number(l, r ? r->transitionTime : 0.0f);
    l += ", \"cameraPath\": ";
    // The index within whichever room holds the path (a path keeps playing after a door).
    long path = -1;
    for (const Kelmar::Room& owner : game.rooms)
        for (size_t i = 0; i < owner.cameraPaths.size(); ++i)
            if (&owner.cameraPaths[i] == game.currentCameraPath) path = static_cast<long>(i);
    l += path < 0 ? "null" : std::to_string(path);
    l += ", \"help\": ";
    l += game.helpTimer < game.helpDuration ? "true" : "false";
    if (r) roomLogic(l, game, *r);
    l += ", \"paused\": ";
    l += paused ? "true" : "false";
    l += "}\n";
    return l;
}

int fail(const std::string& message, int status) {
    std::fprintf(stderr, "kelmar-replay: %s\n", message.c_str());
    return status;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) return fail(error + "\n" + usage, 2);
    if (options.help) {
        std::printf("%s\n\n%s", usage, help);
        return 0;
    }

#if REPLAY_GL && defined(__EMSCRIPTEN__)
    if (options.headless) return fail("--headless: the page has only the WebGL build", 2);
#elif REPLAY_GL
    if (options.headless) {
        // The no-GPU build of the same program lies next to this one.
#ifdef _WIN32
        char self[MAX_PATH * 4] = {};
        GetModuleFileNameA(nullptr, self, sizeof self);
        std::string headless =
            (std::filesystem::path(self).parent_path() / "kelmar-replay-headless.exe").string();
        // Windows has no exec: the headless run is waited for and its code passed on.
        const intptr_t code = _spawnv(_P_WAIT, headless.c_str(), argv);
        return code >= 0 ? static_cast<int>(code) : fail("cannot start " + headless, 1);
#else
        std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
        std::string headless = (self.parent_path() / "kelmar-replay-headless").string();
        execv(headless.c_str(), argv);
        return fail("cannot start " + headless, 1);
#endif
    }
#elif REPLAY_DX
    if (options.headless) return fail("--headless: the no-GPU build is kelmar-replay-headless", 2);
#else
    if (!options.shots.empty()) return fail("--shot needs the OpenGL backend (drop --headless)", 2);
#endif

    std::multimap<unsigned, ScriptEvent> events;
    if (!options.script.empty() && !readScript(options.script, events, error)) return fail(error, 2);

    // A paused frame draws nothing: its screenshot is the picture on show, the one drawn by the
    // last frame before the pause. The script says which frames are paused.
    std::multimap<unsigned, std::string> captures;
    {
        std::vector<bool> pausedAt(options.frames);
        bool p = false;
        for (unsigned f = 0; f < options.frames; ++f) {
            auto range = events.equal_range(f);
            for (auto it = range.first; it != range.second; ++it)
                if (it->second.key.pauses() && it->second.down) p = !p;
            pausedAt[f] = p;
        }
        for (const auto& [frame, path] : options.shots) {
            if (frame >= options.frames)
                return fail("--shot " + std::to_string(frame) + ":" + path + ": the run has only " +
                                std::to_string(options.frames) + " frames",
                            2);
            long drawn = frame;
            while (drawn >= 0 && pausedAt[drawn])
                --drawn;
            if (drawn < 0)
                return fail("--shot " + std::to_string(frame) + ":" + path +
                                ": nothing is drawn before that frame (paused from the start)",
                            2);
            captures.emplace(static_cast<unsigned>(drawn), path);
        }
    }

    std::FILE* trace = nullptr;
    if (!options.trace.empty()) {
        trace = std::fopen(options.trace.c_str(), "w");
        if (!trace) return fail(options.trace + ": cannot write the trace", 2);
    }

    // Screenshot paths are the caller's, wherever the data folder turns out to be.
    for (auto& capture : captures)
        capture.second = std::filesystem::absolute(capture.second).string();
    if (!options.level.empty()) options.level = std::filesystem::absolute(options.level).string();
    std::string missing = enterDataFolder(argv[0]);
    if (!missing.empty()) return fail(missing, 1);

    std::set<InputKey> held;
    inputManager.keyDown = [&held](InputKey k) { return held.count(k) > 0; };
    GamepadState pad;
    inputManager.gamepad = [&pad] { return pad; };

    auto game = std::make_unique<Kelmar>();
    if (!options.level.empty()) game->levelPath = options.level;
    // The seaweed is otherwise seeded with the time: a replay draws the same seaweed in every
    // run and in every edition.
    game->fixSeaweedSeed(replaySeaweedSeed);
#if REPLAY_GL
    GLWindow window;
    window.attachClientWindowEventHandler(game.get());
    if (!window.create(1280, 720, 32, false)) return fail("Unable to create the OpenGL Window", 1);
    Renderer::renderer.window = &window;
#elif REPLAY_DX
    DX12Window window(GetModuleHandleW(nullptr));
    window.eventHandler = game.get();
    if (!window.create()) return fail("Unable to create the window", 1);
    Renderer::renderer.window = &window;
#endif
    Renderer::renderer.viewPort(0, 0, 1280, 720);
#if REPLAY_DX
    if (!Renderer::renderer.init()) return fail("Could not initialize Direct3D 12", 1);
#else
    Renderer::renderer.init();
#endif
    if (!game->init()) {
        std::string message = "Could not initialize the application";
        for (const LevelProblem& p : game->levelReport.problems)
            message += "\n" + LevelReport::format(p);
        return fail(message, 1);
    }
    game->onResize(1280, 720);
    if (options.noHelp) game->helpTimer = game->helpDuration;
    if (!options.startRoom.empty()) {
        auto room = game->roomsByName.find(options.startRoom);
        if (room == game->roomsByName.end()) {
            std::string names;
            for (const auto& entry : game->roomsByName)
                names += (names.empty() ? "" : ", ") + entry.first;
            return fail("--start-room: the level has no room \"" + options.startRoom + "\" (" + names + ")",
                        2);
        }
        // Where the first door into the room leads, unless a position is given.
        vec3f at = game->swimmer.position;
        bool found = options.atGiven;
        if (found) at = options.at;
        for (const Kelmar::Room& from : game->rooms)
            for (unsigned d = 0; d < from.doorCount && !found; ++d)
                if (from.doors[d].room == room->second) {
                    at = from.doors[d].playerPosition;
                    found = true;
                }
        game->startIn(room->second, at, options.heading);
    }

    bool paused = false;
    int status = 0;
    unsigned frame = 0;
    bool drew = false;
    // One frame of the script; false once every frame is played (or the window closed).
    auto step = [&] {
        if (frame >= options.frames) return false;
        auto range = events.equal_range(frame);
        for (auto it = range.first; it != range.second; ++it) {
            const ScriptEvent& e = it->second;
            if (e.key.pauses()) {
                if (e.down) paused = !paused;
            } else if (e.key.padAxis) {
                pad.axes[static_cast<int>(e.key.axis)] = e.value;
            } else if (e.key.padButton) {
                pad.buttons[static_cast<int>(e.key.button)] = e.down;
            } else if (e.down) {
                held.insert(e.key.key);
            } else {
                held.erase(e.key.key);
            }
        }
#if REPLAY_GL
        window.processEvents();
        if (!window.isRunning()) return false;
#elif REPLAY_DX
        window.processEvents();
        if (!window.running) return false;
#endif
        drew = false;
        [[maybe_unused]] const auto shots = captures.equal_range(frame); // none in the headless build
        if (!paused) {
            game->prepare(options.dt);
            // Drawing moves the camera and the caustics, so every frame is drawn; the frames no
            // picture is taken of only into one pixel when asked.
            const bool fill = !options.drawShotsOnly || captures.count(frame) > 0;
#if REPLAY_GL
            if (!fill) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(0, 0, 1, 1);
            }
#endif
            Renderer::renderer.beginFrame();
            game->render();
#if REPLAY_DX
            // The picture is copied out as the frame ends and read at the wait below.
            Renderer::renderer.captureNextFrame = shots.first != shots.second;
#endif
            Renderer::renderer.endFrame();
#if REPLAY_GL
            if (!fill) glDisable(GL_SCISSOR_TEST);
#endif
            drew = fill;
        }
#if REPLAY_DX
        Renderer::renderer.waitForGpu();
#endif
#if REPLAY_GL || REPLAY_DX
        if (shots.first != shots.second) {
            // Read once: the Direct3D 12 capture is handed over only once.
            FramePixels picture;
            const bool read = readFramePixels(picture);
            for (auto it = shots.first; it != shots.second; ++it) {
                if (!read) error = it->second + ": the frame could not be read back";
                if (!read || !writePNG(it->second, picture, error)) {
                    std::fprintf(stderr, "kelmar-replay: %s\n", error.c_str());
                    status = 1;
                }
            }
        }
#endif
#if REPLAY_GL
        window.swapBuffers();
#endif
        if (trace) std::fputs(traceLine(frame, *game, paused).c_str(), trace);
        ++frame;
        return true;
    };
    auto end = [&] {
        if (trace && std::fclose(trace) != 0) status = fail(options.trace + ": cannot write the trace", 1);
        game.reset();
#if REPLAY_GL
        window.destroy();
        Renderer::renderer.window = nullptr;
#endif
        return status;
    };
#ifdef __EMSCRIPTEN__
    // In the page each animation frame of the browser plays the script up to a frame whose pixels
    // are filled (all of them unless --draw-shots-only), at most 250 frames.
    runPageLoop(
        [&] {
            for (int played = 0; played < 250; ++played)
                if (!step() || drew) return frame < options.frames;
            return true;
        },
        end);
#else
    while (step()) {
    }
    return end();
#endif
}
