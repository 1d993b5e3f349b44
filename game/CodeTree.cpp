/*
 * Runs the rooms' code trees: binary trees of nodes, each calling a function from a fixed name
 * table with a data pointer, then following ifTrue or ifFalse by its result. Loading reads a tree
 * from the room's JSON into the room's node array and resolves each node's parameters to a pointer
 * into a mechanism, door, camera path or toggleable-collider flag. Every problem found is
 * reported, and an unresolved node is left with null data so that a run stops there. A function
 * returning CODE_TREE_COROUTINE queues a node for the next frame, which takes over the branches of
 * the node that queued it. checkCodeTreeTargets reports door and mechanism indices once the target
 * rooms' counts are known.
 */
#include "Kelmar.h"

// Two coroutine lists: the one at frameIndex is run by runCoroutines while pushCoroutine fills the
// other, and they trade places after each run.
std::vector<Kelmar::CodeTree> Kelmar::CodeTree::coroutines[2];
unsigned Kelmar::CodeTree::frameIndex = 0;

using CodeTree = Kelmar::CodeTree;

// ---- node functions ------------------------------------------------------------------------
// Functions that act on a record take it as data; a node whose parameters could not be resolved
// has null data and never calls them (see CodeTree::call).

#define KEY_FUNCTIONS(Colour, flag)                                                                          \
    static CodeTreeReturnType take##Colour##Key(Kelmar* game, void*) {                                       \
        game->take##Colour##Key();                                                                           \
        return CODE_TREE_TRUE;                                                                               \
    }                                                                                                        \
    static CodeTreeReturnType remove##Colour##Key(Kelmar* game, void*) {                                     \
        game->remove##Colour##Key();                                                                         \
        return CODE_TREE_TRUE;                                                                               \
    }                                                                                                        \
    static CodeTreeReturnType has##Colour##Key(Kelmar* game, void*) {                                        \
        return game->swimmer.flag ? CODE_TREE_TRUE : CODE_TREE_FALSE;                                        \
    }

// Each use defines three node functions for one key colour: take and remove call the game's
// methods and always give true, while has answers with the swimmer's flag.
KEY_FUNCTIONS(Red, redKey)
KEY_FUNCTIONS(Green, greenKey)
KEY_FUNCTIONS(Blue, blueKey)
KEY_FUNCTIONS(Gold, goldKey)
#undef KEY_FUNCTIONS

static CodeTreeReturnType launchToggleMechanism(Kelmar* game, void* data) {
    // data is a Mechanism here; call never runs this with null data, because takesData lists it.
    static_cast<Kelmar::Mechanism*>(data)->launchToggle();
    game->soundEvents.push_back(SoundEvent::MechanismMoved);
    return CODE_TREE_TRUE;
}

static CodeTreeReturnType toggleDoor(Kelmar* game, void* data) {
    Kelmar::Door* door = static_cast<Kelmar::Door*>(data);
    // Only an opening pushes a sound event; a closing is silent.
    door->open = !door->open;
    if (door->open) game->soundEvents.push_back(SoundEvent::DoorOpened);
    return CODE_TREE_TRUE;
}

static CodeTreeReturnType toggleCollider(Kelmar*, void* data) {
    // The only pointer loadCodeTreeParams gives this function is one of the target room's
    // toggleableActive flags.
    bool* active = static_cast<bool*>(data);
    *active = !*active;
    return CODE_TREE_TRUE;
}

static CodeTreeReturnType toggleMechanism(Kelmar* game, void* data) {
    static_cast<Kelmar::Mechanism*>(data)->toggle();
    game->soundEvents.push_back(SoundEvent::MechanismMoved);
    return CODE_TREE_TRUE;
}

static CodeTreeReturnType launchCameraPath(Kelmar* game, void* data) {
    Kelmar::CameraPath* path = static_cast<Kelmar::CameraPath*>(data);
    game->currentCameraPath = path;
    // The path restarts from its beginning even when it was already the one playing.
    path->time = 0;
    return CODE_TREE_TRUE;
}

// Waits, one check per frame, until the path it was queued for is no longer the one playing.
static CodeTreeReturnType cameraPathCoroutine(Kelmar* game, void* data) {
    // data is the path, copied in by continueInQueuedCoroutine. While that path still plays, the
    // node queues itself again, and that copy gets these branches and data in turn. Once another
    // path, or none, is current, the result is true and the original node's ifTrue follows.
    if (game->currentCameraPath != data) return CODE_TREE_TRUE;
    CodeTree next;
    next.func = cameraPathCoroutine;
    CodeTree::pushCoroutine(next);
    return CODE_TREE_COROUTINE;
}

static CodeTreeReturnType playCameraPath(Kelmar* game, void* data) {
    launchCameraPath(game, data);
    CodeTree next;
    next.func = cameraPathCoroutine;
    // The queued waiter delays this node's branches until the path stops playing.
    CodeTree::pushCoroutine(next);
    return CODE_TREE_COROUTINE;
}

namespace {
struct NamedFunc {
    const char* name;
    Kelmar::CodeTreeFunc func;
};
// The only names a tree file can use; both lookups walk this table in order.
const NamedFunc codeTreeFuncs[] = {
    {"takeRedKey", takeRedKey},
    {"takeGreenKey", takeGreenKey},
    {"takeBlueKey", takeBlueKey},
    {"takeGoldKey", takeGoldKey},
    {"removeRedKey", removeRedKey},
    {"removeGreenKey", removeGreenKey},
    {"removeBlueKey", removeBlueKey},
    {"removeGoldKey", removeGoldKey},
    {"hasRedKey", hasRedKey},
    {"hasGreenKey", hasGreenKey},
    {"hasBlueKey", hasBlueKey},
    {"hasGoldKey", hasGoldKey},
    {"launchToggleMechanism", launchToggleMechanism},
    {"toggleDoor", toggleDoor},
    {"toggleCollider", toggleCollider},
    {"toggleMechanism", toggleMechanism},
    {"launchCameraPath", launchCameraPath},
    {"playCameraPath", playCameraPath},
};
} // namespace

Kelmar::CodeTreeFunc Kelmar::Room::StringToCodeTreeFunc(const std::string& name) {
    for (const NamedFunc& f : codeTreeFuncs)
        if (name == f.name) return f.func;
    // A missing or unknown name falls back to hasRedKey, as the messages in loadCodeTreeCode
    // announce.
    return hasRedKey;
}

// Functions not in the table, such as cameraPathCoroutine, give "unknown".
const char* Kelmar::Room::codeTreeFuncToString(CodeTreeFunc func) {
    for (const NamedFunc& f : codeTreeFuncs)
        if (func == f.func) return f.name;
    return "unknown";
}

// These are the functions that dereference data. call refuses to run them without data, so a
// function that uses data but is missing here could run on null.
static bool takesData(Kelmar::CodeTreeFunc func) {
    return func == launchToggleMechanism || func == toggleDoor || func == toggleCollider ||
           func == toggleMechanism || func == launchCameraPath || func == playCameraPath;
}

// This is separate from StringToCodeTreeFunc, which cannot tell its fallback from a real
// hasRedKey.
static bool knownFuncName(const char* name) {
    for (const NamedFunc& f : codeTreeFuncs)
        if (std::string(name) == f.name) return true;
    return false;
}

// ---- running -------------------------------------------------------------------------------

void CodeTree::setData(void* pointer, unsigned, bool isPointer) {
    // The middle argument is ignored; a null pointer or isPointer false leaves data as it was.
    if (pointer && isPointer) data = pointer;
}

// The coroutine a function has just queued continues where this node would have.
static CodeTree* continueInQueuedCoroutine(const CodeTree& node) {
    // The last queued entry is the one the function just pushed. It inherits this node's branches
    // and data, so the tree resumes there in a later frame. Returning null ends this walk for the
    // current frame.
    CodeTree* queued = CodeTree::lastCoroutine();
    if (queued) {
        queued->ifTrue = node.ifTrue;
        queued->ifFalse = node.ifFalse;
        queued->data = node.data;
    }
    return nullptr;
}

CodeTree* CodeTree::call(Kelmar* game) {
    // A function without the record it acts on must not run, and neither branch follows from it:
    // the run stops at this node (the load reported why).
    if (!func || (!data && takesData(func))) return nullptr;
    switch (func(game, data)) {
    case CODE_TREE_FALSE:
        return ifFalse;
    case CODE_TREE_TRUE:
        return ifTrue;
    case CODE_TREE_COROUTINE:
        break;
    }
    // The result is null here too when the function queued nothing, which stops the run.
    return continueInQueuedCoroutine(*this);
}

void CodeTree::run(CodeTree* root, Kelmar* game) {
    // Only a non-null root is recorded among the trees run this frame.
    if (root) game->frameEvents.treesRun.push_back(root);
    // Loading gives every branch a new slot, so loaded trees have no cycles and the walk ends at a
    // null branch or a stopped node.
    for (CodeTree* node = root; node;)
        node = node->call(game);
}

void CodeTree::runCoroutines(Kelmar* game) {
    std::vector<CodeTree>& current = coroutines[frameIndex];
    // Functions queue into the other list only, so this one stays put while it is walked.
    for (size_t i = 0; i < current.size(); ++i) {
        // Walked from a local copy; its branches lead back into the room's node array.
        CodeTree entry = current[i];
        CodeTree* node = &entry;
        while (node)
            node = node->call(game);
    }
    current.clear();
    // With frameIndex 0, list 0 runs and pushes go to list 1; then frameIndex becomes 1, so the
    // next call runs list 1 and pushes go to list 0.
    frameIndex = 1 - frameIndex;
}

void CodeTree::pushCoroutine(CodeTree node) {
    // Always the list not being run, so a coroutine queued during a frame runs at the next
    // runCoroutines, never in the same one.
    coroutines[(frameIndex + 1) % 2].push_back(node);
}

CodeTree* CodeTree::lastCoroutine() {
    std::vector<CodeTree>& queued = coroutines[(frameIndex + 1) % 2];
    return queued.empty() ? nullptr : &queued.back();
}

// Queued entries hold pointers into room tables and node arrays; this drops them all and starts
// again with list 0.
void CodeTree::initPool() {
    coroutines[0].clear();
    coroutines[1].clear();
    frameIndex = 0;
}

// ---- building ------------------------------------------------------------------------------

static std::string nameOfRoom(const Kelmar::Room* room, const Kelmar::RoomsByName& roomsByName) {
    // A linear search by value; a room not in the map is named "?".
    for (const auto& [name, slot] : roomsByName)
        if (slot == room) return name;
    return "?";
}

void Kelmar::Room::loadCodeTree(const rapidjson::Value& roomValue, CodeTree*& out, std::string id,
                                RoomsByName& roomsByName, NamedObjects& namedObjects,
                                const std::string& referrer) {
    const rapidjson::Value* trees = jsonArray(roomValue, "codeTrees");
    if (trees) {
        for (rapidjson::SizeType i = 0; i < trees->Size(); ++i) {
            const rapidjson::Value& tree = (*trees)[i];
            const char* treeId = jsonString(tree, "id");
            // Trees without an id, or with another id, are skipped, and the first match wins, so
            // later duplicates are never read.
            if (!treeId || id != treeId) continue;
            const std::string member = "room.codeTrees[" + std::to_string(i) + "].code";
            const rapidjson::Value* code = jsonMember(tree, "code");
            // On this return and the ones below, out is left unchanged and nothing is recorded in
            // codeTreeIds.
            if (!code || !code->IsObject()) {
                problem(member, "missing node object; the tree does nothing");
                return;
            }
            if (codeTreeNodeCount >= maxCodeTreeNodes) {
                problem(member, "more than " + std::to_string(maxCodeTreeNodes) +
                                    " code-tree nodes in this room; the tree is left out");
                return;
            }
            // The root's slot is taken before the recursion, so its descendants get later slots.
            // For example, the root takes slot n, its ifTrue takes n+1, and that subtree fills the
            // slots after it before ifFalse gets one.
            CodeTree* root = &codeTreeNodes[codeTreeNodeCount++];
            *root = loadCodeTreeCode(*code, roomsByName, namedObjects, member);
            out = root;
            codeTreeIds.push_back({root, id});
            return;
        }
    }
    problem(referrer, "no code tree named \"" + id + "\"; nothing runs");
}

Kelmar::CodeTree Kelmar::Room::loadCodeTreeCode(const rapidjson::Value& nodeValue, RoomsByName& roomsByName,
                                                NamedObjects& namedObjects, const std::string& member) {
    CodeTree node;
    const char* name = jsonString(nodeValue, "func");
    // A missing name becomes "" below, which falls back to hasRedKey like an unknown one.
    if (!name)
        problem(member + ".func", "missing function name; the node acts as hasRedKey");
    else if (!knownFuncName(name))
        problem(member + ".func",
                "unknown function \"" + std::string(name) + "\"; the node acts as hasRedKey");
    node.func = StringToCodeTreeFunc(name ? name : "");
    // Parameters are read after func is set, because func decides which parameters apply.
    loadCodeTreeParams(nodeValue, node, roomsByName, namedObjects, member);

    const char* branches[2] = {"ifTrue", "ifFalse"};
    // b is 0 for ifTrue and 1 for ifFalse. The whole ifTrue subtree is loaded before ifFalse, and
    // an absent branch stays null, so the run ends after this node.
    for (int b = 0; b < 2; ++b) {
        const rapidjson::Value* branch = jsonMember(nodeValue, branches[b]);
        if (!branch) continue;
        const std::string branchMember = member + "." + branches[b];
        if (!branch->IsObject()) {
            problem(branchMember, "must be a node object; the branch is left out");
            continue;
        }
        // When the array is full, only this branch is dropped; the node itself is kept with a null
        // branch.
        if (codeTreeNodeCount >= maxCodeTreeNodes) {
            problem(branchMember, "more than " + std::to_string(maxCodeTreeNodes) +
                                      " code-tree nodes in this room; the branch is left out");
            continue;
        }
        CodeTree* slot = &codeTreeNodes[codeTreeNodeCount++];
        *slot = loadCodeTreeCode(*branch, roomsByName, namedObjects, branchMember);
        (b == 0 ? node.ifTrue : node.ifFalse) = slot;
    }
    // Returned by value into the caller's slot; its branch pointers lead into codeTreeNodes.
    return node;
}

void Kelmar::Room::loadCodeTreeParams(const rapidjson::Value& nodeValue, CodeTree& node,
                                      RoomsByName& roomsByName, NamedObjects& namedObjects,
                                      const std::string& member) {
    const bool mechanismInThisRoom = node.func == launchToggleMechanism;
    const bool door = node.func == toggleDoor;
    const bool collider = node.func == toggleCollider;
    const bool mechanismAnyRoom = node.func == toggleMechanism;
    const bool cameraPath = node.func == launchCameraPath || node.func == playCameraPath;
    // Every other function takes no parameters, and its data is left as it was.
    if (!mechanismInThisRoom && !door && !collider && !mechanismAnyRoom && !cameraPath) return;

    const std::string paramsMember = member + ".params";
    const rapidjson::Value* params = jsonMember(nodeValue, "params");
    // With no parameters, data stays unset and call stops at this node.
    if (!params || !params->IsObject()) {
        problem(paramsMember, std::string("missing parameters for ") + codeTreeFuncToString(node.func) +
                                  "; a run stops at this node");
        return;
    }

    // The room whose tables the node addresses: this one unless "room" names another.
    Room* target = this;
    // launchToggleMechanism and the camera-path functions always act on this room; toggleDoor,
    // toggleMechanism and toggleCollider may name another room.
    if (!mechanismInThisRoom && !cameraPath) {
        if (const rapidjson::Value* roomName = jsonMember(*params, "room")) {
            // A "room" that is not a string takes the not-found path, but with its own message.
            auto found = roomName->IsString() ? roomsByName.find(roomName->GetString()) : roomsByName.end();
            if (found == roomsByName.end()) {
                problem(paramsMember + ".room",
                        (roomName->IsString() ? "no room named \"" + std::string(roomName->GetString()) + "\""
                                              : std::string("must be a room name")) +
                            "; a run stops at this node");
                return;
            }
            target = found->second;
        }
    }

    // An index member: a JSON integer. Past a door or mechanism table it is reported once every
    // room is loaded, with the count of records the target room then has; camera paths are
    // this room's and already counted.
    auto index = [&](const char* key, unsigned& out) {
        const rapidjson::Value* v = jsonMember(*params, key);
        const std::string where = paramsMember + "." + key;
        if (!v) {
            problem(where, "missing; a run stops at this node");
            return false;
        }
        // Rejects negatives, fractions and numbers written with a decimal point, such as -1 or
        // 2.0, as well as values past the unsigned range.
        if (!v->IsUint()) {
            problem(where, "must be a non-negative integer; a run stops at this node");
            return false;
        }
        out = v->GetUint();
        return true;
    };

    unsigned i = 0;
    if (mechanismInThisRoom || mechanismAnyRoom) {
        if (!index("mechanismIndex", i)) return;
        // The target is recorded whatever its value, for checkCodeTreeTargets. An index below
        // maxMechanisms gets data even when it is past the room's count, while one at or past it
        // gets none, so runs stop.
        codeTreeTargets.push_back({target, false, i, paramsMember + ".mechanismIndex"});
        if (i < maxMechanisms) node.setData(&target->mechanisms[i], 4, true);
    } else if (door) {
        if (!index("doorIndex", i)) return;
        codeTreeTargets.push_back({target, true, i, paramsMember + ".doorIndex"});
        if (i < maxDoors) node.setData(&target->doors[i], 4, true);
    } else if (cameraPath) {
        if (!index("camerapathIndex", i)) return;
        // Checked against the vector's size: only an index below it gets data.
        if (i >= cameraPaths.size()) {
            problem(paramsMember + ".camerapathIndex",
                    std::to_string(i) + " is past the " + std::to_string(cameraPaths.size()) +
                        " camera paths of this room; a run stops at this node");
            return;
        }
        node.setData(&cameraPaths[i], 4, true);
    } else {
        const char* colliderId = jsonString(*params, "colliderId");
        if (!colliderId) {
            problem(paramsMember + ".colliderId", "missing collider name; a run stops at this node");
            return;
        }
        // namedObjects maps a (room, id) pair to an untyped pointer, which may be to something
        // other than a flag.
        auto found = namedObjects.find({target, colliderId});
        bool* flag = found == namedObjects.end() ? nullptr : static_cast<bool*>(found->second);
        // Only a flag of the room's toggleable colliders may be flipped, whatever else shares the id.
        const bool isFlag = flag && target->toggleableActive && flag >= target->toggleableActive.get() &&
                            flag < target->toggleableActive.get() + target->toggleableColliderCount;
        // With three toggleable colliders, only pointers to flags 0 to 2 pass. Any other object
        // sharing the id is refused.
        if (!isFlag) {
            problem(
                paramsMember + ".colliderId",
                "no toggleable collider \"" + std::string(colliderId) + "\" in room \"" +
                    nameOfRoom(target, roomsByName) +
                    "\" (it must be in this room or in a room loaded before it); a run stops at this node");
            return;
        }
        node.setData(flag, 4, true);
    }
}

void Kelmar::Room::checkCodeTreeTargets(RoomsByName& roomsByName) {
    for (const CodeTreeTarget& t : codeTreeTargets) {
        // Counts are read now, when every room has been loaded.
        const unsigned count = t.door ? t.room->doorCount : t.room->mechanismCount;
        if (t.index < count) continue;
        // Within the table the node reaches an unused entry and changes nothing that is played.
        const unsigned capacity = t.door ? maxDoors : maxMechanisms;
        // For example, with doorCount 2, index 5 below maxDoors points at an unused door, while an
        // index at maxDoors or beyond got no data and stops the run.
        problem(t.member, std::to_string(t.index) + " is past the " + std::to_string(count) + " " +
                              (t.door ? "doors" : "mechanisms") + " of room \"" + nameOfRoom(t.room, roomsByName) +
                              (t.index >= capacity ? "\"; a run stops at this node"
                                                   : "\"; the node changes nothing that is played"));
    }
}
