// kelmar-replay's trace: one JSON line per frame, written through rapidjson's Writer.
#include "ReplayTrace.h"

#include <cmath>
#include <cstdio>

#include <rapidjson/writer.h>

#include "InputManager.h"
#include "Kelmar.h"

namespace {

// The stream under the Writer: adds a space after each comma and colon outside strings, the
// layout the trace has always had ({"frame": 3, "clock": 0.048}).
class SpacedStream {
public:
    using Ch = char;

    explicit SpacedStream(std::string& out) : out(out) {}

    void Put(char c) {
        out += c;
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == ',' || c == ':') {
            out += ' ';
        }
    }
    void Flush() {}

private:
    std::string& out;
    bool inString = false;
    bool escaped = false;
};

using TraceWriter = rapidjson::Writer<SpacedStream>;

// Nine significant digits, enough to give back the same float; null for a value that is not finite.
void number(TraceWriter& w, float v) {
    if (!std::isfinite(v)) {
        w.Null();
        return;
    }
    char buffer[32];
    const int length = std::snprintf(buffer, sizeof buffer, "%.9g", v);
    w.RawValue(buffer, static_cast<size_t>(length), rapidjson::kNumberType);
}

void point(TraceWriter& w, const vec3f& p) {
    w.StartArray();
    number(w, p.x);
    number(w, p.y);
    number(w, p.z);
    w.EndArray();
}

void mechanismState(TraceWriter& w, const Kelmar::Mechanism& m) {
    w.StartObject();
    w.Key("time");
    number(w, m.time);
    w.Key("moving");
    w.Bool(m.moving);
    w.Key("end");
    w.Bool(m.end);
    w.EndObject();
}

// A list under `key` of `count` items, each written by item(i).
template <typename Item> void list(TraceWriter& w, const char* key, size_t count, Item item) {
    w.Key(key);
    w.StartArray();
    for (size_t i = 0; i < count; ++i)
        item(static_cast<unsigned>(i));
    w.EndArray();
}

// The current room's logic after the frame: mechanisms and levers (time, moving, at the end),
// doors (open), toggleable colliders (active), and what the frame set off: the triggers
// entered and the code trees run, by id.
void roomLogic(TraceWriter& w, const Kelmar& game, const Kelmar::Room& r) {
    list(w, "mechanisms", r.mechanismCount, [&](unsigned i) { mechanismState(w, r.mechanisms[i]); });
    list(w, "levers", r.leverCount, [&](unsigned i) { mechanismState(w, r.levers[i].mechanism); });
    list(w, "doors", r.doorCount, [&](unsigned i) { w.Bool(r.doors[i].open); });
    list(w, "colliders", r.toggleableColliderCount, [&](unsigned i) { w.Bool(r.toggleableActive[i]); });
    const auto& entered = game.frameEvents.triggersEntered;
    list(w, "triggers", entered.size(), [&](unsigned i) { w.Uint(entered[i]); });
    const auto& run = game.frameEvents.treesRun;
    list(w, "codeTrees", run.size(), [&](unsigned i) {
        std::string id = "?";
        for (const Kelmar::Room& owner : game.rooms)
            for (const auto& [root, name] : owner.codeTreeIds)
                if (root == run[i]) id = name;
        w.String(id.c_str(), static_cast<rapidjson::SizeType>(id.size()));
    });
}

// What the game read at its last poll: the keys held (script names), the cursor, the mouse
// buttons held and those pressed since the poll before, and the wheel's notches.
void polledInput(TraceWriter& w) {
    const InputManager& input = inputManager;
    w.StartObject();
    w.Key("keys");
    w.StartArray();
    for (const InputKeyNames& row : inputKeyNames)
        if (input.keyHeld(row.key)) w.String(row.scriptName);
    w.EndArray();
    w.Key("mouse");
    w.StartArray();
    number(w, input.mousePosition().x);
    number(w, input.mousePosition().y);
    w.EndArray();
    w.Key("buttons");
    w.StartArray();
    if (input.mouseLeft()) w.String("left");
    if (input.mouseRight()) w.String("right");
    w.EndArray();
    w.Key("pressed");
    w.StartArray();
    if (input.mouseLeftPressed()) w.String("left");
    if (input.mouseRightPressed()) w.String("right");
    w.EndArray();
    w.Key("wheel");
    number(w, input.mouseWheel());
    w.EndObject();
}

} // namespace

std::string traceLine(unsigned frame, const Kelmar& game, bool paused) {
    std::string line;
    SpacedStream stream(line);
    TraceWriter w(stream);
    w.StartObject();
    w.Key("frame");
    w.Uint(frame);
    w.Key("clock");
    number(w, game.clock);
    w.Key("room");
    std::string room;
    for (const auto& [name, slot] : game.roomsByName)
        if (slot == game.currentRoom) room = name;
    if (room.empty())
        w.Null();
    else
        w.String(room.c_str(), static_cast<rapidjson::SizeType>(room.size()));
    const Kelmar::Swimmer& s = game.swimmer;
    w.Key("position");
    point(w, s.position);
    w.Key("eye");
    point(w, game.cameraEye);
    w.Key("yaw");
    number(w, s.yaw);
    w.Key("pitch");
    number(w, s.pitch);
    w.Key("charge");
    number(w, s.charge);
    w.Key("speed");
    number(w, s.speed);
    w.Key("keys");
    w.StartArray();
    const bool held[4] = {s.redKey, s.greenKey, s.blueKey, s.goldKey};
    const char* names[4] = {"red", "green", "blue", "gold"};
    for (int i = 0; i < 4; ++i)
        if (held[i]) w.String(names[i]);
    w.EndArray();
    const Kelmar::Room* r = game.currentRoom;
    w.Key("transitioning");
    w.Bool(r && r->transitioning);
    w.Key("entryTransition");
    w.Bool(r && r->entryTransition);
    w.Key("transitionTime");
    number(w, r ? r->transitionTime : 0.0f);
    w.Key("cameraPath");
    // The index within whichever room holds the path (a path keeps playing after a door).
    long path = -1;
    for (const Kelmar::Room& owner : game.rooms)
        for (size_t i = 0; i < owner.cameraPaths.size(); ++i)
            if (&owner.cameraPaths[i] == game.currentCameraPath) path = static_cast<long>(i);
    if (path < 0)
        w.Null();
    else
        w.Int64(path);
    w.Key("help");
    w.Bool(game.helpTimer < game.helpDuration);
    if (r) roomLogic(w, game, *r);
    w.Key("paused");
    w.Bool(paused);
    w.Key("input");
    polledInput(w);
    w.EndObject();
    line += '\n';
    return line;
}
