/*
 * Poses a mechanism's object groups from key frames and loads mechanisms and their groups from the
 * room JSON. advance moves a mechanism's time and hands a time ratio to each top-level group.
 * interpolate turns that ratio into a pose, composes it with the parent's pose, writes it into the
 * referenced transforms and recurses into child groups. When a run ends, is reversed by
 * launchToggle, or toggle is called, end flips and toggleExtremity snaps every group to the
 * matching end frame. Loading builds groups recursively: children are stored in the room's
 * childGroups and linked by pointer, and their depth is capped by maxGroupDepth.
 */
#include "Kelmar.h"

#include <algorithm>

// ---- posing -------------------------------------------------------------------------------

void Kelmar::ObjectGroup::interpolate(float t, vec3f parentPosition, Quaternion parentOrientation) {
    const size_t n = framePositions.size();
    // Empty or mismatched frame arrays leave the transforms where they were.
    if (n == 0 || frameOrientations.size() != n || frameTimeRatios.size() != n) return;

    vec3f p;
    Quaternion q;
    if (t < frameTimeRatios[0]) {
        p = framePositions[0];
        q = frameOrientations[0];
    } else if (!(t < frameTimeRatios[n - 1])) { // a ratio that is not a number rests at the end
        p = framePositions[n - 1];
        q = frameOrientations[n - 1];
    } else {
        // The scan finds the first ratio above t. With ratios {0, 0.5, 1} and t = 0.75, d stops at
        // 2, so s = (0.75 - 0.5) / 0.5 = 0.5: halfway between frames 1 and 2.
        size_t d = 1;
        while (d < n - 1 && !(t < frameTimeRatios[d]))
            ++d;
        const float s = (t - frameTimeRatios[d - 1]) / (frameTimeRatios[d] - frameTimeRatios[d - 1]);
        p = framePositions[d - 1] + (framePositions[d] - framePositions[d - 1]) * s;
        q = Quaternion::slerp(frameOrientations[d - 1], frameOrientations[d], s);
    }

    // The frame pose is expressed in the parent's space, so it is rotated by the parent
    // orientation and then offset; children receive this composed pose as their parent.
    parentOrientation.applyRotation(p);
    p += parentPosition;
    q = Quaternion::grassman(q, parentOrientation);

    // Only as many objects as all three per-object arrays hold are posed. Each anchor turns with
    // the group, so objects keep their places around the group origin.
    const size_t objects = std::min(transforms.size(), std::min(anchors.size(), relativeOrientations.size()));
    for (size_t j = 0; j < objects; ++j) {
        vec3f anchor = anchors[j];
        q.applyRotation(anchor);
        transforms[j]->position = p + anchor;
        transforms[j]->orientation = Quaternion::grassman(relativeOrientations[j], q);
    }
    for (ObjectGroup* child : children)
        child->interpolate(t, p, q);
}

void Kelmar::ObjectGroup::toExtremity(bool atEnd, vec3f parentPosition, Quaternion parentOrientation) {
    // With ratios inside 0 to 1, -1 falls before the first ratio and 2 past the last, so the
    // clamping branches pick the first or last frame.
    interpolate(atEnd ? 2.0f : -1.0f, parentPosition, parentOrientation);
}

void Kelmar::Mechanism::toggleExtremity() {
    direction = -direction;
    for (ObjectGroup& group : objectGroups)
        group.toExtremity(end, position, orientation);
}

bool Kelmar::Mechanism::advance(float dt) {
    time += dt;
    // A zero duration ends at the first frame after the launch, whatever the frame time.
    if (time > duration || duration <= 0.0f) {
        moving = false;
        // end flips as a run finishes, so it records which extremity the mechanism now rests at.
        end = !end;
        toggleExtremity();
        return true;
    }
    float t = time / duration;
    // When end is set, the frames play backward. For example, duration 2 and time 0.5 give t =
    // 0.75.
    if (end) t = 1.0f - t;
    for (ObjectGroup& group : objectGroups)
        group.interpolate(t, position, orientation);
    return false;
}

void Kelmar::Mechanism::launchToggle() {
    if (moving) {
        end = !end;
        // Reversing mid-run keeps the pose continuous. With duration 2 and time 0.5, t was 0.25;
        // time becomes 1.5 with end flipped, and t = 1 - 0.75 = 0.25 again.
        time = duration - time;
        toggleExtremity();
    } else {
        moving = true;
        time = 0;
    }
}

void Kelmar::Mechanism::toggle() {
    end = !end;
    toggleExtremity();
}

// ---- loading ------------------------------------------------------------------------------

static Quaternion unaryFrom(const rapidjson::Value& value) {
    // Only ox, oy and oz are read; w is fixed at 1 and asUnary is applied before use.
    Quaternion q(jsonFloat(value, "ox"), jsonFloat(value, "oy"), jsonFloat(value, "oz"), 1.0f);
    q.asUnary();
    return q;
}

void Kelmar::Room::loadMechanism(const rapidjson::Value& roomValue, Mechanism& mechanism, std::string id,
                                 TransformIds& transformIds) {
    TransformsById transformsById;
    // The ids map is ordered by address, that is by position in the static-object table, so
    // the earlier of two objects sharing an id is met first and kept.
    for (auto& [transform, name] : transformIds)
        transformsById.emplace(name, transform);

    const rapidjson::Value* list = jsonArray(roomValue, "mechanisms");
    if (!list) return;
    for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
        const rapidjson::Value& element = (*list)[i];
        const char* elementId = jsonString(element, "id");
        // Only the first element with a matching id is used, because the loop returns after
        // loading it.
        if (!elementId || id != elementId) continue;

        mechanism.position = vec3f(jsonFloat(element, "x"), jsonFloat(element, "y"), jsonFloat(element, "z"));
        mechanism.orientation = unaryFrom(element);
        mechanism.duration = jsonFloat(element, "duration");
        if (const rapidjson::Value* groups = jsonArray(element, "objectGroups")) {
            for (rapidjson::SizeType g = 0; g < groups->Size(); ++g) {
                ObjectGroup group;
                const std::string member =
                    "room.mechanisms[" + std::to_string(i) + "].objectGroups[" + std::to_string(g) + "]";
                if (loadObjectGroup((*groups)[g], group, transformsById, member))
                    mechanism.objectGroups.push_back(std::move(group));
            }
        }
        return;
    }
}

bool Kelmar::Room::loadObjectGroup(const rapidjson::Value& groupValue, ObjectGroup& group,
                                   TransformsById& transformsById, const std::string& member) {
    const rapidjson::Value* frames = jsonArray(groupValue, "frames");
    // Rejecting frameless groups here is what lets interpolate assume at least one frame.
    if (!frames || frames->Empty()) {
        problem(member + ".frames", "an object group needs at least one key frame; the group is left out");
        return false;
    }

    if (const rapidjson::Value* objects = jsonArray(groupValue, "objects")) {
        static const rapidjson::Value absent;
        for (rapidjson::SizeType k = 0; k < objects->Size(); ++k) {
            const rapidjson::Value& object = (*objects)[k];
            const char* transformId = jsonString(object, "transformId");
            auto found = transformId ? transformsById.find(transformId) : transformsById.end();
            // An unresolved object is reported and skipped, but the group is still kept.
            if (found == transformsById.end()) {
                problem(member + ".objects[" + std::to_string(k) + "].transformId",
                        transformId ? "no static object with the id \"" + std::string(transformId) +
                                          "\" in this room; the group moves without it"
                                    : std::string("missing; the group moves without this object"));
                continue;
            }
            const rapidjson::Value* anchor = jsonMember(object, "anchor");
            const rapidjson::Value* relative = jsonMember(object, "relativeOrientation");
            group.transforms.push_back(found->second);
            // A missing anchor or relative orientation is read from an empty value, so each gets
            // the reader's default.
            group.anchors.push_back(jsonToVector3D(anchor ? *anchor : absent));
            group.relativeOrientations.push_back(unaryFrom(relative ? *relative : absent));
        }
    }

    for (const rapidjson::Value& frame : frames->GetArray()) {
        group.framePositions.push_back(
            vec3f(jsonFloat(frame, "x"), jsonFloat(frame, "y"), jsonFloat(frame, "z")));
        group.frameOrientations.push_back(unaryFrom(frame));
        group.frameTimeRatios.push_back(jsonFloat(frame, "timeRatio"));
    }

    const rapidjson::Value* children = jsonArray(groupValue, "children");
    // The depth check happens before recursing, so an overly deep nesting stops at this level with
    // one report.
    if (children && !children->Empty() && groupDepth >= maxGroupDepth) {
        problem(member + ".children", "child groups nest deeper than " + std::to_string(maxGroupDepth) +
                                          " levels; the deeper ones are left out");
        children = nullptr;
    }
    if (children) {
        ++groupDepth;
        for (rapidjson::SizeType c = 0; c < children->Size(); ++c) {
            ObjectGroup child;
            // A rejected child is left out while its siblings still load.
            if (!loadObjectGroup((*children)[c], child, transformsById,
                                 member + ".children[" + std::to_string(c) + "]"))
                continue;
            childGroups.push_back(std::move(child));
            group.children.push_back(&childGroups.back());
        }
        --groupDepth;
    }
    return true;
}
