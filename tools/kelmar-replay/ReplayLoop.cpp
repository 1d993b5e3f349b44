// kelmar-replay's frame loop: plays the script into the game frame by frame, takes the
// screenshots and writes the trace, the same on every backend.
#include "ReplayLoop.h"

#include "EditorApp.h"
#include "Kelmar.h"
#include "ReplayBackend.h"
#include "ReplayTrace.h"
#include "Screenshot.h"

namespace {

constexpr uint32_t replaySeaweedSeed = 1;

} // namespace

ReplayLoop::ReplayLoop(ReplayBackend& backend, const Options& options, Script events, Captures captures,
                       std::FILE* trace)
    : backend(backend), options(options), events(std::move(events)), captures(std::move(captures)),
      trace(trace) {
    inputManager.keyDown = [this](InputKey k) { return held.count(k) > 0; };
    inputManager.gamepad = [this] { return pad; };
}

ReplayLoop::~ReplayLoop() = default;

int ReplayLoop::start(std::string& error) {
    game = std::make_unique<Kelmar>();
    if (!options.level.empty()) game->levelPath = options.level;
    // The seaweed is otherwise seeded with the time: a replay draws the same seaweed in every
    // run and in every edition.
    game->fixSeaweedSeed(replaySeaweedSeed);
    app = std::make_unique<EditorApp>(*game);
    if (!backend.open(*app, error)) return 1;
    if (!app->init()) {
        error = "Could not initialize the application";
        for (const LevelProblem& p : game->levelReport.problems)
            error += "\n" + LevelReport::format(p);
        return 1;
    }
    app->onResize(1280, 720);
    if (options.noHelp) game->helpTimer = game->helpDuration;
    if (options.startRoom.empty()) return 0;
    auto room = game->roomsByName.find(options.startRoom);
    if (room == game->roomsByName.end()) {
        std::string names;
        for (const auto& entry : game->roomsByName)
            names += (names.empty() ? "" : ", ") + entry.first;
        error = "--start-room: the level has no room \"" + options.startRoom + "\" (" + names + ")";
        return 2;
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
    return 0;
}

void ReplayLoop::applyEvents() {
    auto range = events.equal_range(frame);
    for (auto it = range.first; it != range.second; ++it) {
        const ScriptEvent& e = it->second;
        if (e.key.isMouse()) {
            continue;
        } else if (e.key.pauses()) {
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
}

// After the window's events: a pointer over the replay's window (a desktop session) would
// otherwise move the scripted cursor.
void ReplayLoop::applyMouse() {
    auto range = events.equal_range(frame);
    for (auto it = range.first; it != range.second; ++it) {
        const ScriptEvent& e = it->second;
        if (e.key.mouseMove) mouseAt = e.at;
        if (e.key.mouseButton) inputManager.recordMouseButton(e.key.mouse, e.down);
        if (e.key.mouseWheel) inputManager.pending.mouseWheel += e.value;
    }
    inputManager.pending.mousePosition = mouseAt;
}

void ReplayLoop::takeShots() {
    const auto shots = captures.equal_range(frame);
    if (shots.first == shots.second) return;
    // Read once: the Direct3D 12 capture is handed over only once.
    FramePixels picture;
    const bool read = readFramePixels(picture);
    std::string error;
    for (auto it = shots.first; it != shots.second; ++it) {
        if (!read) error = it->second + ": the frame could not be read back";
        if (!read || !writePNG(it->second, picture, error)) {
            std::fprintf(stderr, "kelmar-replay: %s\n", error.c_str());
            status = 1;
        }
    }
}

bool ReplayLoop::step() {
    if (frame >= options.frames) return false;
    applyEvents();
    if (!backend.events()) return false;
    applyMouse();
    drew = false;
    if (!paused) {
        app->prepare(options.dt);
        // Drawing moves the camera and the caustics, so every frame is drawn; the frames no
        // picture is taken of only into one pixel when asked.
        const bool capture = captures.count(frame) > 0;
        const bool fill = !options.drawShotsOnly || capture;
        backend.draw(*app, fill, capture);
        drew = fill;
    }
    backend.finish();
    takeShots();
    backend.present();
    if (trace) std::fputs(traceLine(frame, *game, paused).c_str(), trace);
    ++frame;
    return true;
}

int ReplayLoop::end() {
    if (trace && std::fclose(trace) != 0) status = fail(options.trace + ": cannot write the trace", 1);
    trace = nullptr;
    app.reset();
    game.reset();
    backend.close();
    return status;
}

int ReplayBackend::run(ReplayLoop& loop) {
    while (loop.step()) {
    }
    return loop.end();
}
