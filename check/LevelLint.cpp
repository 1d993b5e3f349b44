// The strict reading of a level: JSON syntax, the schemas, and the checks the schemas cannot
// express, on the files as written.
#include "LevelLint.h"

#include "JsonRead.h"
#include "SchemaCheck.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

namespace {

using rapidjson::Value;

// Uses the stream's default formatting of six significant digits: 0.1 prints as "0.1", 1e-50 as
// "1e-50" and 2.0 as "2".
std::string number(double v) {
    std::ostringstream text;
    text << v;
    return text.str();
}

// Builds the member path used in every message, e.g. "room.doors" and 2 give "room.doors[2]".
std::string indexed(const std::string& member, rapidjson::SizeType i) {
    return member + "[" + std::to_string(i) + "]";
}

// Parses a file as strictly as JSON allows; the game stops reading after the document, so text
// after it is reported but the document is kept.
bool parseStrict(const std::string& file, const std::string& content, rapidjson::Document& document,
                 std::vector<LintProblem>& out) {
    // A leading byte-order mark is reported, and parsing still goes on, so the rest of the file is
    // still checked.
    if (content.compare(0, 3, "\xEF\xBB\xBF") == 0)
        out.push_back({{file, "(file)",
                        "starts with a UTF-8 byte-order mark, which JSON files must not have: the game skips "
                        "it, other JSON readers stop there; save the file as UTF-8 without a BOM"}});
    // The first parse passes true to parseJson; when only text after the root stops it, the second
    // call without that flag fills the document that the later checks use.
    const std::string error = parseJson(document, content, true);
    if (error.empty()) return true;
    // rapidjson gives this error code when more content follows a complete root value.
    if (document.HasParseError() &&
        document.GetParseError() == rapidjson::kParseErrorDocumentRootNotSingular) {
        out.push_back({{file, "(file)",
                        "text after the end of the JSON document at " +
                            lineAndColumn(content, document.GetErrorOffset()) + "; the game ignores it"}});
        return parseJson(document, content).empty();
    }
    // A full stop is added only when the error text lacks one: "Missing a comma" becomes "Missing
    // a comma. The game reads nothing of it". The error is never empty here, because an empty one
    // returned above.
    out.push_back(
        {{file, "(file)", error + (error.back() == '.' ? "" : ".") + " The game reads nothing of it"}});
    return false;
}

struct Box {
    double start[3], end[3];
};

// A box object as the game reads it (absent numbers are 0).
Box readBox(const Value& value) {
    // A missing start or end is read from this null value, so jsonFloat is called the same way in
    // both cases.
    static const Value absent;
    const Value* start = jsonMember(value, "start");
    const Value* end = jsonMember(value, "end");
    Box box;
    const char* axes[3] = {"x", "y", "z"};
    for (int a = 0; a < 3; ++a) {
        box.start[a] = jsonFloat(start ? *start : absent, axes[a]);
        box.end[a] = jsonFloat(end ? *end : absent, axes[a]);
    }
    return box;
}

// Bounds are inclusive: a point lying on a face counts as inside.
bool contains(const Box& box, const double p[3]) {
    for (int a = 0; a < 3; ++a)
        if (p[a] < box.start[a] || p[a] > box.end[a]) return false;
    return true;
}

// R points into this room's own document, so it is only valid while that document stays where it
// is; rooms live in a std::map, whose entries do not move.
struct Room {
    std::string name, file;
    rapidjson::Document document;
    const Value* R = nullptr; // the "room" object, when the file has one
};

// Lint writes through references to the caller's problem list and room map; add files each problem
// under the room's file.
class Lint {
public:
    std::vector<LintProblem>& out;
    std::map<std::string, Room>& rooms;

    void add(const Room& room, const std::string& member, const std::string& message) {
        out.push_back({{room.file, member, message}});
    }

    void checkRoom(const Room& room, const std::string& folder);

private:
    void checkBounds(const Room& room);
    void checkBox(const Room& room, const Value* box, const std::string& member,
                  const std::string& consequence);
    void checkBoxes(const Room& room);
    void checkSide(const Room& room, const Value& attributes, const std::string& member);
    void checkRotation(const Room& room, const Value& object, const std::string& member);
    void checkNumbers(const Room& room, const Value& value, const std::string& member);
    void checkGroup(const Room& room, const Value& group, const std::string& member);
    void checkMechanisms(const Room& room);
    void checkCameraPaths(const Room& room);
    void checkDoors(const Room& room, const std::string& folder);
    void checkCodeTrees(const Room& room);
    void checkNode(const Room& room, const Value& node, const std::string& member);
};

// Requires room.R to be non-null; lintLevel calls this only for such rooms. The order of the calls
// below is the order of this room's problems in the output.
void Lint::checkRoom(const Room& room, const std::string& folder) {
    checkNumbers(room, *room.R, "room");
    checkBounds(room);
    checkBoxes(room);
    const Value& objects = jsonArrayOrEmpty(*room.R, "staticObjects");
    for (rapidjson::SizeType i = 0; i < objects.Size(); ++i) {
        const Value& object = objects[i];
        const std::string member = indexed("room.staticObjects", i);
        // oy and oz count only when ox is present; with ox, the rotation's length is checked
        // instead.
        if (!jsonMember(object, "ox")) {
            for (const char* key : {"oy", "oz"})
                if (jsonMember(object, key))
                    add(room, member + "." + key, "ignored without \"ox\": the object is not rotated");
        } else {
            checkRotation(room, object, member);
        }
    }
    checkMechanisms(room);
    checkCameraPaths(room);
    checkDoors(room, folder);
    checkCodeTrees(room);
}

// Runs only when both bounds are numbers. A gap of exactly 2 is still reported: left 0 and right 2
// give h - l = 2, which does not pass the test below.
void Lint::checkBounds(const Room& room) {
    const struct {
        const char *low, *high, *axis;
    } pairs[] = {{"left", "right", "x"}, {"bottom", "top", "y"}};
    for (const auto& p : pairs) {
        const Value* low = jsonMember(*room.R, p.low);
        const Value* high = jsonMember(*room.R, p.high);
        if (!low || !high || !low->IsNumber() || !high->IsNumber()) continue;
        const double l = low->GetDouble(), h = high->GetDouble();
        if (h - l > 2) continue;
        add(room, std::string("room.") + p.low,
            std::string(p.low) + " (" + number(l) + ") must be below " + p.high + " (" + number(h) +
                ") by more than 2: the swimmer is kept 1 unit inside both, so along " + p.axis +
                " it is pushed from one side to the other every frame");
    }
}

// An inside-out axis is looked for on all three axes before any zero-size axis, and each box gets
// at most one message; start x 3 with end x 1 is reported as inside out even if y is also flat.
void Lint::checkBox(const Room& room, const Value* box, const std::string& member,
                    const std::string& consequence) {
    if (!box || !box->IsObject()) return;
    const Box b = readBox(*box);
    const char* axes[3] = {"x", "y", "z"};
    for (int a = 0; a < 3; ++a)
        if (b.start[a] > b.end[a]) {
            add(room, member,
                std::string("start ") + axes[a] + " (" + number(b.start[a]) + ") is above end " + axes[a] +
                    " (" + number(b.end[a]) + "): the box is inside out and holds no point, " + consequence);
            return;
        }
    for (int a = 0; a < 3; ++a)
        if (b.start[a] == b.end[a]) {
            add(room, member,
                std::string("start and end share ") + axes[a] + " = " + number(b.start[a]) +
                    ": the box has no volume, " + consequence);
            return;
        }
}

// Each kind of box gets its own consequence text. For collision sets the text depends on "inside",
// and checkSide then also looks at that flag.
void Lint::checkBoxes(const Room& room) {
    const Value& R = *room.R;
    const Value& doors = jsonArrayOrEmpty(R, "doors");
    for (rapidjson::SizeType i = 0; i < doors.Size(); ++i)
        checkBox(room, jsonMember(doors[i], "roomChangeAABB"), indexed("room.doors", i) + ".roomChangeAABB",
                 "so the door can never be passed");
    const Value& levers = jsonArrayOrEmpty(R, "levers");
    for (rapidjson::SizeType i = 0; i < levers.Size(); ++i)
        checkBox(room, jsonMember(levers[i], "interactionAABB"),
                 indexed("room.levers", i) + ".interactionAABB", "so the lever can never be pulled");
    const Value& triggers = jsonArrayOrEmpty(R, "triggers");
    for (rapidjson::SizeType i = 0; i < triggers.Size(); ++i)
        checkBox(room, jsonMember(triggers[i], "AABB"), indexed("room.triggers", i) + ".AABB",
                 "so the trigger never fires");
    const Value& collectibles = jsonArrayOrEmpty(R, "collectibles");
    for (rapidjson::SizeType i = 0; i < collectibles.Size(); ++i)
        if (const Value* t = jsonMember(collectibles[i], "trigger"))
            checkBox(room, jsonMember(*t, "AABB"), indexed("room.collectibles", i) + ".trigger.AABB",
                     "so the collectible is never picked up");
    for (const char* set : {"staticCollisionsSet", "toggleableCollisionsSet"}) {
        const Value& list = jsonArrayOrEmpty(R, set);
        for (rapidjson::SizeType i = 0; i < list.Size(); ++i)
            if (const Value* attributes = jsonMember(list[i], "attributes")) {
                const std::string member = indexed(std::string("room.") + set, i) + ".attributes";
                checkBox(room, jsonMember(*attributes, "AABB"), member + ".AABB",
                         jsonBool(*attributes, "inside") ? "so it holds no water to swim in"
                                                         : "so the swimmer passes through it");
                checkSide(room, *attributes, member);
            }
    }
}

// A box without "inside" is solid; one that fills the room's bounds was meant as its water.
void Lint::checkSide(const Room& room, const Value& attributes, const std::string& member) {
    const Value* box = jsonMember(attributes, "AABB");
    if (!box || !box->IsObject()) return;
    const Box b = readBox(*box);
    const bool fillsRoom =
        b.start[0] <= jsonFloat(*room.R, "left") && b.end[0] >= jsonFloat(*room.R, "right") &&
        b.start[1] <= jsonFloat(*room.R, "bottom") && b.end[1] >= jsonFloat(*room.R, "top");
    const Value* inside = jsonMember(attributes, "inside");
    if (!inside)
        add(room, member + ".inside",
            std::string("missing: the box is then solid") +
                (fillsRoom ? " and fills the room, so the swimmer is thrown out of it" : "") +
                "; write \"inside\": true for water the swimmer swims in, \"inside\": false for a wall");
    else if (inside->IsBool() && !inside->GetBool() && fillsRoom)
        add(room, member + ".inside",
            "false, yet the box covers the whole room: a solid block there throws the swimmer out; if it "
            "is the room's water, write \"inside\": true");
}

// The tolerance of 1e-6 keeps a unit vector with rounding in its digits from being reported. (0.8,
// 0.6, 0.1) is about 1.005 long and is reported.
void Lint::checkRotation(const Room& room, const Value& object, const std::string& member) {
    const double x = jsonFloat(object, "ox"), y = jsonFloat(object, "oy"), z = jsonFloat(object, "oz");
    const double length = std::sqrt(x * x + y * y + z * z);
    if (length > 1.0 + 1e-6)
        add(room, member + ".ox",
            "the rotation's vector part (ox, oy, oz) is " + number(length) +
                " long, more than 1: the game clamps its w to 0, a half turn about that axis");
}

// Walks every value under the room, naming each by its path, e.g. "room.staticObjects[0].x".
void Lint::checkNumbers(const Room& room, const Value& value, const std::string& member) {
    if (value.IsObject()) {
        for (auto& m : value.GetObject())
            checkNumbers(room, m.value, member + "." + m.name.GetString());
    } else if (value.IsArray()) {
        for (rapidjson::SizeType i = 0; i < value.Size(); ++i)
            checkNumbers(room, value[i], indexed(member, i));
    } else if (value.IsNumber()) {
        const double v = std::fabs(value.GetDouble());
        // 1e39 is above FLT_MAX and reported as infinity. 1e-50 is nonzero but casts to a float 0
        // and is reported. 1e-40 still fits as a subnormal float and passes.
        if (v > FLT_MAX)
            add(room, member,
                number(value.GetDouble()) + " is too large for the game's floats: it reads as infinity");
        else if (v > 0 && static_cast<float>(v) == 0.0f)
            add(room, member,
                number(value.GetDouble()) + " is too small for the game's floats: it reads as 0");
    }
}

// Recurses through children. Each frame's rotation and timeRatio are checked, and at most one
// timing message is given per frame, the first of the chain below that matches.
void Lint::checkGroup(const Room& room, const Value& group, const std::string& member) {
    const Value& objects = jsonArrayOrEmpty(group, "objects");
    for (rapidjson::SizeType i = 0; i < objects.Size(); ++i)
        if (const Value* r = jsonMember(objects[i], "relativeOrientation"))
            checkRotation(room, *r, indexed(member + ".objects", i) + ".relativeOrientation");
    const Value& frames = jsonArrayOrEmpty(group, "frames");
    double previous = -HUGE_VAL;
    for (rapidjson::SizeType f = 0; f < frames.Size(); ++f) {
        const std::string at = indexed(member + ".frames", f);
        checkRotation(room, frames[f], at);
        const Value* ratio = jsonMember(frames[f], "timeRatio");
        if (!ratio || !ratio->IsNumber()) continue;
        const double r = ratio->GetDouble();
        // Frames [0.2, 0.5] give two messages: frame 0 is not at 0, and the last frame is not at
        // 1. A single frame gets neither.
        const bool last = f + 1 == frames.Size();
        if (r < previous)
            add(room, at + ".timeRatio",
                number(r) + " is below the previous frame's " + number(previous) +
                    ": time ratios must ascend, or frames are skipped");
        else if (r == previous)
            add(room, at + ".timeRatio",
                number(r) + " repeats the previous frame's: one of the two is never shown; give each frame "
                            "its own time between the previous and the next");
        else if (r > 1)
            add(room, at + ".timeRatio",
                number(r) + " is past 1: the animation ends before it reaches this frame, then jumps to it");
        else if (f == 0 && r != 0 && frames.Size() > 1)
            add(room, at + ".timeRatio",
                number(r) + ": the first frame must be at 0, where the animation starts; write 0");
        else if (last && r != 1 && f > 0)
            add(room, at + ".timeRatio",
                number(r) + ": the last frame must be at 1, where the animation ends, or it jumps to "
                            "this pose at the end; write 1");
        // Keeping the highest ratio so far means that, for 0, 0.6, 0.3, 0.5, both 0.3 and 0.5 are
        // reported as below 0.6.
        previous = std::max(previous, r);
    }
    const Value& children = jsonArrayOrEmpty(group, "children");
    for (rapidjson::SizeType c = 0; c < children.Size(); ++c)
        checkGroup(room, children[c], indexed(member + ".children", c));
}

// The mechanism's own ox, oy, oz are checked as a rotation, and then each of its object groups is
// walked.
void Lint::checkMechanisms(const Room& room) {
    const Value& list = jsonArrayOrEmpty(*room.R, "mechanisms");
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        const std::string member = indexed("room.mechanisms", i);
        checkRotation(room, list[i], member);
        const Value& groups = jsonArrayOrEmpty(list[i], "objectGroups");
        for (rapidjson::SizeType g = 0; g < groups.Size(); ++g)
            checkGroup(room, groups[g], indexed(member + ".objectGroups", g));
    }
}

// A duration of 0 or below is reported. The count of waypoints is judged only when the member is
// written: an absent "waypoints" reads as empty and gives no message.
void Lint::checkCameraPaths(const Room& room) {
    const Value& list = jsonArrayOrEmpty(*room.R, "cameraPaths");
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        const Value& waypoints = jsonArrayOrEmpty(list[i], "waypoints");
        const std::string member = indexed("room.cameraPaths", i) + ".waypoints";
        const Value* duration = jsonMember(list[i], "duration");
        if (duration && duration->IsNumber() && duration->GetDouble() <= 0)
            add(room, indexed("room.cameraPaths", i) + ".duration",
                number(duration->GetDouble()) +
                    ": the flight is over before its first frame and never plays; write how many seconds it "
                    "lasts");
        if (jsonMember(list[i], "waypoints") && waypoints.Size() < 2) {
            add(room, member,
                std::to_string(waypoints.Size()) +
                    " waypoint(s): a flight needs at least two, where it starts and where it ends; add one");
            // With fewer than two waypoints there are no ratios to compare, so the rest is
            // skipped.
            continue;
        }
        double previous = -HUGE_VAL;
        for (rapidjson::SizeType w = 0; w < waypoints.Size(); ++w) {
            const Value* ratio = jsonMember(waypoints[w], "timeRatio");
            const std::string at = indexed(member, w) + ".timeRatio";
            // With exactly two waypoints, any written ratio other than the waypoint's index (0 or
            // 1) is reported as ignored.
            if (waypoints.Size() == 2) {
                if (ratio && ratio->IsNumber() && ratio->GetDouble() != w)
                    add(room, at,
                        "ignored: a path of two waypoints runs from the first at 0 to the second at 1, so "
                        "this one "
                        "is at " +
                            std::to_string(w));
                continue;
            }
            if (!ratio) {
                add(room, at,
                    "missing: a path of more than two waypoints needs one per waypoint; it reads as 0");
                continue;
            }
            // A ratio that is not a number gets no message here and does not move previous.
            if (!ratio->IsNumber()) continue;
            if (ratio->GetDouble() < previous)
                add(room, at,
                    number(ratio->GetDouble()) + " is below the previous waypoint's " + number(previous) +
                        ": time ratios must ascend");
            // As with animation frames, the highest ratio so far is kept, so every later waypoint
            // below it is reported.
            previous = std::max(previous, ratio->GetDouble());
        }
    }
}

void Lint::checkDoors(const Room& room, const std::string& folder) {
    const Value& list = jsonArrayOrEmpty(*room.R, "doors");
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        const std::string member = indexed("room.doors", i);
        const char* destination = jsonString(list[i], "room");
        if (!destination) continue;
        // Compares the destination with this room's name, so a door that leads back to its own
        // room is caught.
        if (destination == room.name) {
            add(room, member + ".room",
                "\"" + room.name +
                    "\" is this door's own room: passing it only fades to the same room; write the name of "
                    "the "
                    "room on the other side");
            continue;
        }
        auto target = rooms.find(destination);
        if (target == rooms.end()) {
            std::error_code ignored;
            // folder ends in a slash or is empty, so this looks beside the level file. A
            // destination with no such file gets no message here.
            if (std::filesystem::is_regular_file(folder + destination, ignored))
                add(room, member + ".room",
                    "\"" + std::string(destination) +
                        "\" is a room file in the level's folder, but level.rooms does not list it; the door "
                        "is "
                        "left out until it does");
            continue;
        }
        // An unreadable room listed in the level still has an entry in rooms, with R null, so it
        // lands here and stops at the next check.
        const Room& to = target->second;
        const Value* position = jsonMember(list[i], "playerPosition");
        if (!to.R || !position || !position->IsObject()) continue;
        const double p[3] = {jsonFloat(*position, "x"), jsonFloat(*position, "y"), jsonFloat(*position, "z")};
        const double l = jsonFloat(*to.R, "left"), r = jsonFloat(*to.R, "right");
        const double b = jsonFloat(*to.R, "bottom"), t = jsonFloat(*to.R, "top");
        // Runs only when the target room is more than 2 wide on both axes. With left 0 and right
        // 10 the water runs from x = 1 to 9, so x = 0.5 is reported, as is any z above 0.
        if (r - l > 2 && t - b > 2 &&
            (p[0] < l + 1 || p[0] > r - 1 || p[1] < b + 1 || p[1] > t - 1 || p[2] > 0))
            add(room, member + ".playerPosition",
                "(" + number(p[0]) + ", " + number(p[1]) + ", " + number(p[2]) + ") is in " + destination +
                    "'s frame but outside its water (x " + number(l + 1) + " to " + number(r - 1) + ", y " +
                    number(b + 1) + " to " + number(t - 1) +
                    ", z up to 0, 1 unit inside its bounds): the swimmer is pushed to the edge");
        // Looks for a door of the destination whose box holds the arrival point. Doors without a
        // "room" are passed over, and only the first match is reported.
        const Value& back = jsonArrayOrEmpty(*to.R, "doors");
        for (rapidjson::SizeType k = 0; k < back.Size(); ++k) {
            const Value* box = jsonMember(back[k], "roomChangeAABB");
            if (!box || !jsonString(back[k], "room") || !contains(readBox(*box), p)) continue;
            add(room, member + ".playerPosition",
                "lies in the box of door " + std::to_string(k) + " of " + destination +
                    (jsonBool(back[k], "open") ? "" : " (closed now)") +
                    ": while that door is open the swimmer is sent on at once, and back and forth for ever");
            break;
        }
    }
}

// first maps each id to the index of the tree that first used it, so a duplicate is reported with
// that earlier tree's index.
void Lint::checkCodeTrees(const Room& room) {
    const Value& trees = jsonArrayOrEmpty(*room.R, "codeTrees");
    std::map<std::string, rapidjson::SizeType> first;
    for (rapidjson::SizeType i = 0; i < trees.Size(); ++i) {
        const std::string member = indexed("room.codeTrees", i);
        if (const char* id = jsonString(trees[i], "id")) {
            auto [seen, added] = first.emplace(id, i);
            if (!added)
                add(room, member + ".id",
                    "the id \"" + std::string(id) + "\" is already used by " +
                        indexed("room.codeTrees", seen->second) +
                        ": every reference gets that tree, this one never runs");
        }
        if (const Value* code = jsonMember(trees[i], "code")) checkNode(room, *code, member + ".code");
    }
}

// Recurses through ifTrue and ifFalse. A toggleCollider without params.room looks for its collider
// in this room; if it is missing here, it names the first other room, in name order, that defines
// it.
void Lint::checkNode(const Room& room, const Value& node, const std::string& member) {
    if (!node.IsObject()) return;
    const char* func = jsonString(node, "func");
    const Value* params = jsonMember(node, "params");
    if (func && std::string(func) == "toggleCollider" && params && !jsonMember(*params, "room")) {
        const char* id = jsonString(*params, "colliderId");
        auto defines = [&](const Room& r) {
            if (!r.R) return false;
            for (const Value& c : jsonArrayOrEmpty(*r.R, "toggleableCollisionsSet").GetArray())
                if (const char* cid = jsonString(c, "id"); cid && id && std::string(cid) == id) return true;
            return false;
        };
        if (id && !defines(room))
            for (const auto& [name, other] : rooms)
                if (&other != &room && defines(other)) {
                    add(room, member + ".params.colliderId",
                        "no toggleable collider \"" + std::string(id) + "\" in this room; " + name +
                            " has one, name it with \"room\": \"" + name + "\"" +
                            (name > room.name
                                 ? " (and it loads after this room, so move the collider or the tree)"
                                 : ""));
                    break;
                }
    }
    for (const char* branch : {"ifTrue", "ifFalse"})
        if (const Value* next = jsonMember(node, branch)) checkNode(room, *next, member + "." + branch);
}

} // namespace

// roomTexts, keyed by room name, takes the place of a room file's contents. Problems are added in
// this order: the schemas, the level file, its textures and displayables, then each room in name
// order, then pieces.json.
std::vector<LintProblem> lintLevel(const std::string& levelPath, const std::string& schemaFolder,
                                   const std::map<std::string, std::string>& roomTexts) {
    std::vector<LintProblem> out;
    SchemaCheck levelSchema, roomSchema;
    // If the level schema fails, the room schema is not loaded and its error stays empty, so the
    // level schema's error is the one reported. The error's text before ": " is used as the file
    // and the rest as the message; schema findings are then skipped, and every other check still
    // runs.
    const bool schemas = levelSchema.load(schemaFolder + "/level.schema.json") &&
                         roomSchema.load(schemaFolder + "/room.schema.json");
    if (!schemas) {
        const std::string& error = levelSchema.error.empty() ? roomSchema.error : levelSchema.error;
        out.push_back({{error.substr(0, error.find(": ")), "(file)", error.substr(error.find(": ") + 2)}});
    }
    auto schemaFindings = [&](const SchemaCheck& schema, const std::string& file, const Value& document) {
        if (!schemas) return;
        for (const SchemaFinding& f : schema.check(document))
            out.push_back({{file, f.member, f.message}, f.gameSaysItBetter});
    };

    std::string content;
    // A level that cannot be read or parsed ends the run with only the problems found so far.
    if (!readWholeFile(levelPath, content)) return out; // the game says so
    rapidjson::Document level;
    if (!parseStrict(levelPath, content, level, out)) return out;
    schemaFindings(levelSchema, levelPath, level);
    // When there is no "level" object, the lists below are read from the document root.
    const Value* L = jsonMember(level, "level");

    // The loader keeps the first texture of a path: a second entry's smooth and wrap mode are lost.
    std::map<std::string, rapidjson::SizeType> texturePaths;
    // emplace fails for a repeated path, and the message then names the index that was kept first.
    const Value& textures = jsonArrayOrEmpty(L ? *L : level, "textures");
    for (rapidjson::SizeType j = 0; j < textures.Size(); ++j)
        if (const char* path = jsonString(textures[j], "path"); path && !texturePaths.emplace(path, j).second)
            out.push_back({{levelPath, indexed("level.textures", j) + ".path",
                            "\"" + std::string(path) + "\" is already listed as " +
                                indexed("level.textures", texturePaths[path]) +
                                ": rooms get that one, with its smooth and wrapMode"}});

    // A scale of 0 flattens the model to nothing: the game draws no trace of it.
    const Value& displayables = jsonArrayOrEmpty(L ? *L : level, "displayables");
    // At most one zero axis is reported for each displayable.
    for (rapidjson::SizeType m = 0; m < displayables.Size(); ++m)
        if (const Value* scale = jsonMember(displayables[m], "scale"); scale && scale->IsObject())
            for (const char* axis : {"x", "y", "z"})
                if (const Value* v = jsonMember(*scale, axis); v && v->IsNumber() && v->GetDouble() == 0) {
                    out.push_back({{levelPath, indexed("level.displayables", m) + ".scale." + axis,
                                    "0 flattens the model to nothing and no room shows it; write 1 for its "
                                    "own size"}});
                    break;
                }

    const size_t slash = levelPath.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : levelPath.substr(0, slash + 1);
    std::map<std::string, Room> rooms;
    for (const Value& name : jsonArrayOrEmpty(L ? *L : level, "rooms").GetArray()) {
        // Names that are not strings, and names seen before, are skipped, so a room listed twice
        // is read once.
        if (!name.IsString() || rooms.count(name.GetString())) continue;
        // The entry exists before the file is read, so a room that cannot be read or parsed still
        // counts as listed for checkDoors.
        Room& room = rooms[name.GetString()];
        room.name = name.GetString();
        room.file = folder + room.name;
        const auto given = roomTexts.find(room.name);
        // content is reused, so each room's text replaces the previous one.
        if (given != roomTexts.end())
            content = given->second;
        else if (!readWholeFile(room.file, content))
            continue;
        if (!parseStrict(room.file, content, room.document, out)) continue;
        schemaFindings(roomSchema, room.file, room.document);
        const Value* R = jsonMember(room.document, "room");
        // A room without a "room" object keeps R null and is left out of the checks below.
        room.R = R && R->IsObject() ? R : nullptr;
    }
    // The room checks run only once every room has been parsed, because doors and code trees look
    // into other rooms.
    Lint lint{out, rooms};
    for (auto& [name, room] : rooms)
        if (room.R) lint.checkRoom(room, folder);

    // The building pieces' table, when the level has one, against its own schema.
    const std::string piecesPath = folder + "pieces.json";
    rapidjson::Document pieces;
    SchemaCheck piecesSchema;
    // A missing or unreadable pieces.json adds nothing. Its schema is loaded only once the file
    // has parsed, and a failure to load it is reported the same way as the other schemas.
    if (readWholeFile(piecesPath, content) && parseStrict(piecesPath, content, pieces, out)) {
        if (!piecesSchema.load(schemaFolder + "/pieces.schema.json")) {
            const std::string& error = piecesSchema.error;
            out.push_back(
                {{error.substr(0, error.find(": ")), "(file)", error.substr(error.find(": ") + 2)}});
        } else {
            for (const SchemaFinding& f : piecesSchema.check(pieces))
                out.push_back({{piecesPath, f.member, f.message}, f.gameSaysItBetter});
        }
    }
    return out;
}
