// kelmar-replay's script: reading the timeline of keys, pad and mouse, and the frames the
// screenshots are read at.
#include "ReplayScript.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "ReplayOptions.h"

namespace {

// The fixed names are tested first, then the "pad:" prefix, then the keyboard table. Unknown names
// return false, and the caller lists the valid names.
bool parseKey(const std::string& name, ScriptKey& out) {
    if (name == "Escape") {
        out.escape = true;
        return true;
    }
    if (name == "mouse") {
        out.mouseMove = true;
        return true;
    }
    if (name == "mouse:left" || name == "mouse:right") {
        out.mouseButton = true;
        out.mouse = name == "mouse:left" ? MouseButton::Left : MouseButton::Right;
        return true;
    }
    if (name == "mouse:wheel") {
        out.mouseWheel = true;
        return true;
    }
    // rfind at position 0 is a prefix test. An axis name is tried before a button name, and
    // padButton is set only when the name is not an axis.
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
    return list + ", mouse, mouse:left, mouse:right, mouse:wheel";
}

// The whole word as a finite number.
bool finiteNumber(const std::string& word, float& value) {
    // The empty check is needed because strtof on "" leaves end at the terminator.
    char* end = nullptr;
    value = std::strtof(word.c_str(), &end);
    return !word.empty() && *end == '\0' && std::isfinite(value);
}

} // namespace

// One event per line: a frame, a key, then "down"/"up" or the numbers that key needs. Events go
// into a multimap keyed by frame; equal keys keep the file's order, so two events on one frame are
// applied in the order written.
bool readScript(const std::string& path, Script& events, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot open the script";
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::istringstream words(line);
        std::string frame, key, state, extra;
        // Only a first word starting with '#' makes a comment. A '#' after an event ("10 Space
        // down # x") is refused as extra text.
        if (!(words >> frame) || frame[0] == '#') continue;
        auto where = path + ":" + std::to_string(number) + ": ";
        char* end = nullptr;
        unsigned long f = std::strtoul(frame.c_str(), &end, 10);
        // "10x" is refused; "-3" is refused because strtoul would wrap it to a huge frame.
        if (*end != '\0' || frame[0] == '-') {
            error = where + "\"" + frame + "\" is not a frame number";
            return false;
        }
        ScriptEvent event;
        // A line holding only a frame number leaves key empty, and the error shows "" with the
        // full list.
        if (!(words >> key) || !parseKey(key, event.key)) {
            error = where + "unknown key \"" + key + "\" (" + scriptKeyList() + ")";
            return false;
        }
        if (event.key.mouseMove) {
            std::string y;
            // For a mouse move, state holds X.
            words >> state >> y;
            if (!finiteNumber(state, event.at.x) || !finiteNumber(y, event.at.y) || event.at.x < 0 ||
                event.at.y < 0) {
                error = where + "expected the cursor's pixel X Y (two numbers from 0) after mouse, found \"" +
                        state + (y.empty() ? "" : " " + y) + "\"";
                return false;
            }
        } else if (event.key.mouseWheel) {
            words >> state;
            if (!finiteNumber(state, event.value)) {
                error = where + "expected a number of notches after mouse:wheel, found \"" + state + "\"";
                return false;
            }
        } else if (event.key.padAxis) {
            char* valueEnd = nullptr;
            if (words >> state) event.value = std::strtof(state.c_str(), &valueEnd);
            // state.empty() is tested first, so valueEnd, still null when no word was read, is
            // never dereferenced. The negated range test also refuses NaN; "1.5" fails.
            if (state.empty() || *valueEnd != '\0' || !(event.value >= -1 && event.value <= 1)) {
                error = where + "expected a stick position from -1 to 1 after " + key + ", found \"" + state +
                        "\"";
                return false;
            }
        } else if (!(words >> state) || (state != "down" && state != "up")) {
            error = where + "expected \"down\" or \"up\" after the key, found \"" + state + "\"";
            return false;
        }
        // Any further word is an error, so a typo at the end of a line is not silently ignored.
        if (words >> extra) {
            error = where + "unexpected \"" + extra + "\" at the end of the line";
            return false;
        }
        // For mouse moves, wheel and axis events, state holds a number, so down is false.
        event.down = state == "down";
        events.emplace(static_cast<unsigned>(f), event);
    }
    return true;
}

// A paused frame is not drawn, so each --shot is moved back to the last frame at or before it that
// is drawn.
bool captureFrames(const Options& options, const Script& events, Captures& captures, std::string& error) {
    // pausedAt[f] is the pause state after frame f's own events, as applyEvents sets it before
    // drawing. A pause key down at frames 10 and 20 pauses frames 10 to 19.
    std::vector<bool> pausedAt(options.frames);
    bool p = false;
    for (unsigned f = 0; f < options.frames; ++f) {
        auto range = events.equal_range(f);
        for (auto it = range.first; it != range.second; ++it)
            if (it->second.key.pauses() && it->second.down) p = !p;
        pausedAt[f] = p;
    }
    for (const auto& [frame, path] : options.shots) {
        if (frame >= options.frames) {
            error = "--shot " + std::to_string(frame) + ":" + path + ": the run has only " +
                    std::to_string(options.frames) + " frames";
            return false;
        }
        // Signed, so the walk can stop below 0. In that example, a shot at 15 walks from 15 down
        // to 10 (all paused) and is read at frame 9.
        long drawn = frame;
        while (drawn >= 0 && pausedAt[drawn])
            --drawn;
        // Every frame up to the shot is paused, which means a pause at frame 0 was never undone
        // before it.
        if (drawn < 0) {
            error = "--shot " + std::to_string(frame) + ":" + path +
                    ": nothing is drawn before that frame (paused from the start)";
            return false;
        }
        // Several shots may now share a frame; takeShots reads that frame once and writes every
        // path.
        captures.emplace(static_cast<unsigned>(drawn), path);
    }
    return true;
}
