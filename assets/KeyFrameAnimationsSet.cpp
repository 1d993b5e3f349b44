/*
 * Loads a set of vertex animations from JSON into flat key-frame arrays and blends them into
 * per-vertex current buffers on request. loadFromJSONNode checks the whole array in one pass and
 * copies it in a second, so input it rejects never leaves half-filled arrays; load only locates
 * that array in a file. calculateFrameMesh picks the key frames around a time and hands off to
 * copyFrameToCurrentFrame or calculateIntermediateFrame. Both of those index the key arrays as
 * frame * verticesPerFrame * components. The current buffers are sized at load and only
 * overwritten afterwards.
 */
#include "KeyFrameAnimationsSet.h"

#include "JsonRead.h"

#include <algorithm>
#include <iostream>

#include <rapidjson/error/en.h>

namespace {

rapidjson::SizeType sizeOf(const rapidjson::Value* list) {
    // A missing list counts as 0 entries, so a key frame without "uvs" passes the check only when
    // it also has no "vertices".
    return list ? list->Size() : 0;
}

// An absent list reads as empty.
rapidjson::Value::ConstArray elements(const rapidjson::Value& object, const char* name) {
    return jsonArrayOrEmpty(object, name).GetArray();
}

} // namespace

void KeyFrameAnimationsSet::clear() {
    keyVertices.clear();
    keyColors.clear();
    keyTexCoords.clear();
    keyFrameCount = 0;
    startTimes.clear();
    firstKeyFrames.clear();
    animationCount = 0;
    verticesPerFrame = 0;
    currentVertices.clear();
    currentColors.clear();
    currentTexCoords.clear();
}

bool KeyFrameAnimationsSet::load(const std::string& path) {
    // On any failure the set is emptied, and the line is stored in lastError and printed.
    auto fail = [&](const std::string& problem) {
        clear();
        lastError = path + ": " + problem;
        std::cerr << lastError << std::endl;
        return false;
    };
    std::string text;
    if (!readWholeFile(path, text)) return fail("cannot open the animation file");
    rapidjson::Document doc;
    // Stopping after the first value lets text follow the JSON, and iterative parsing keeps deep
    // nesting off the call stack.
    doc.Parse<rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (doc.HasParseError())
        return fail("not valid JSON at offset " + std::to_string(doc.GetErrorOffset()) + ": " +
                    rapidjson::GetParseError_En(doc.GetParseError()));
    // Errors inside the array are prefixed with "<path>: animations", followed by the position
    // within it.
    if (doc.IsArray()) return loadFromJSONNode(doc, path + ": animations");
    const rapidjson::Value* animations = doc.IsObject() ? jsonMember(doc, "animations") : nullptr;
    if (!animations) return fail("neither an array of animations nor an \"animations\" member");
    return loadFromJSONNode(*animations, path + ": animations");
}

bool KeyFrameAnimationsSet::loadFromJSONNode(const rapidjson::Value& value, const std::string& source) {
    clear();
    lastError.clear();
    auto fail = [&](const std::string& where, const std::string& problem) {
        clear();
        lastError = source + where + ": " + problem;
        std::cerr << lastError << std::endl;
        return false;
    };
    if (!value.IsArray()) return fail("", "not an array of animations");
    // animationCount is 16 bits wide, so a count it cannot hold is refused before the cast below.
    if (value.Size() > UINT16_MAX) return fail("", "more than 65535 animations");

    // First pass: check the shape, so the second can copy without looking back.
    uint32_t frames = 0;
    // The first key frame of the first animation fixes the vertex count that every other key
    // frame, in every animation, must repeat.
    bool first = true;
    for (rapidjson::SizeType a = 0; a < value.Size(); ++a) {
        const std::string at = "[" + std::to_string(a) + "]";
        const rapidjson::Value* keys = jsonArray(value[a], "frames");
        if (!keys) return fail(at, "has no \"frames\" array");
        if (keys->Empty()) return fail(at + ".\"frames\"", "is empty");
        for (rapidjson::SizeType k = 0; k < keys->Size(); ++k) {
            const rapidjson::Value& key = (*keys)[k];
            const std::string here = at + ".\"frames\"[" + std::to_string(k) + "]";
            if (!key.IsObject()) return fail(here, "is not an object");
            const rapidjson::SizeType n = sizeOf(jsonArray(key, "vertices"));
            if (first) {
                verticesPerFrame = n;
                first = false;
            } else if (n != verticesPerFrame) {
                return fail(here, "has " + std::to_string(n) + " vertices, the first key frame has " +
                                      std::to_string(verticesPerFrame));
            }
            if (sizeOf(jsonArray(key, "uvs")) != n || sizeOf(jsonArray(key, "colors")) != n)
                return fail(here, "\"uvs\" or \"colors\" count differs from its " + std::to_string(n) +
                                      " vertices");
            // An absent startTime reads 0 and passes; this rule is what lets calculateFrameMesh
            // treat any positive time as after the first key frame.
            if (k == 0 && jsonFloat(key, "startTime") > 0.0f)
                return fail(here, "first key frame starts after 0");
        }
        // Key frames are numbered across all animations, so this running total becomes
        // keyFrameCount.
        frames += keys->Size();
    }

    animationCount = static_cast<uint16_t>(value.Size());
    firstKeyFrames.resize(animationCount);
    keyFrameCount = frames;
    startTimes.reserve(frames);
    keyVertices.reserve(size_t(frames) * verticesPerFrame * 3);
    keyColors.reserve(size_t(frames) * verticesPerFrame * 3);
    keyTexCoords.reserve(size_t(frames) * verticesPerFrame * 2);
    uint32_t m = 0;
    for (rapidjson::SizeType a = 0; a < value.Size(); ++a) {
        // The first pass proved that "frames" is an array here, so the unchecked operator[] cannot
        // miss.
        const rapidjson::Value& keys = value[a]["frames"];
        // Each animation's first key frame equals the count of key frames before it; animations of
        // 3 and 2 key frames give firstKeyFrames {0, 3} and keyFrameCount 5.
        firstKeyFrames[a] = m;
        for (const rapidjson::Value& key : keys.GetArray()) {
            startTimes.push_back(jsonFloat(key, "startTime"));
            // Each vertex adds x, y, z, each uv adds u, v and each colour adds r, g, b, with
            // missing values read as 0. Key frame f therefore starts at f * verticesPerFrame * 3,
            // or * 2 for uvs.
            for (const rapidjson::Value& v : elements(key, "vertices")) {
                keyVertices.push_back(jsonFloat(v, "x"));
                keyVertices.push_back(jsonFloat(v, "y"));
                keyVertices.push_back(jsonFloat(v, "z"));
            }
            for (const rapidjson::Value& t : elements(key, "uvs")) {
                keyTexCoords.push_back(jsonFloat(t, "u"));
                keyTexCoords.push_back(jsonFloat(t, "v"));
            }
            for (const rapidjson::Value& c : elements(key, "colors")) {
                keyColors.push_back(jsonFloat(c, "r"));
                keyColors.push_back(jsonFloat(c, "g"));
                keyColors.push_back(jsonFloat(c, "b"));
            }
            ++m;
        }
    }
    // The current buffers hold one frame and stay zero-filled until the first calculateFrameMesh.
    currentVertices.assign(size_t(verticesPerFrame) * 3, 0.0f);
    currentColors.assign(size_t(verticesPerFrame) * 3, 0.0f);
    currentTexCoords.assign(size_t(verticesPerFrame) * 2, 0.0f);
    return true;
}

uint32_t KeyFrameAnimationsSet::lastKeyFrame(unsigned animation) const {
    // This is the key frame before the next animation's first, or the very last one; with
    // firstKeyFrames {0, 3} and 5 key frames, animation 0 ends at 2 and animation 1 at 4. The
    // caller must keep animation below animationCount, and loading guarantees every animation at
    // least one key frame.
    return (animation + 1u < animationCount ? firstKeyFrames[animation + 1] : keyFrameCount) - 1;
}

void KeyFrameAnimationsSet::calculateFrameMesh(unsigned animation, float time) {
    if (animation >= animationCount) return;
    const uint32_t firstKey = firstKeyFrames[animation];
    const uint32_t lastKey = lastKeyFrame(animation);
    // A time that is not a number has no key frame around it: it reads as the start.
    if (!(time > 0.0f)) {
        copyFrameToCurrentFrame(firstKey);
        return;
    }
    if (time >= startTimes[lastKey]) {
        copyFrameToCurrentFrame(lastKey);
        return;
    }
    // time is below the last start time, so the scan stops at the last key frame at the latest.
    uint32_t k = firstKey;
    // The scan ends at a k above firstKey with startTimes[k-1] < time <= startTimes[k]; start
    // times 0, 2, 4 and time 3 give k = 2 and a blend of key frames 1 and 2.
    while (time > startTimes[k])
        ++k;
    calculateIntermediateFrame(k - 1, time);
}

float KeyFrameAnimationsSet::getEndTime(unsigned animation) const {
    if (animation >= animationCount) return -1.0f;
    return startTimes[lastKeyFrame(animation)];
}

void KeyFrameAnimationsSet::copyFrameToCurrentFrame(unsigned keyFrame) {
    if (keyFrame >= keyFrameCount) return;
    const size_t n = verticesPerFrame;
    // Key frame f's data begins at f * verticesPerFrame times the number of components per vertex.
    std::copy_n(keyVertices.begin() + keyFrame * n * 3, n * 3, currentVertices.begin());
    std::copy_n(keyColors.begin() + keyFrame * n * 3, n * 3, currentColors.begin());
    std::copy_n(keyTexCoords.begin() + keyFrame * n * 2, n * 2, currentTexCoords.begin());
}

void KeyFrameAnimationsSet::calculateIntermediateFrame(unsigned keyFrame, float time) {
    // keyFrameCount is tested first so that keyFrameCount - 2 cannot wrap below 0; the second test
    // keeps keyFrame + 1 inside the set.
    if (keyFrameCount < 2 || keyFrame > keyFrameCount - 2) return;
    // When called from calculateFrameMesh, time is after keyFrame's start and at or before the
    // next key frame's start, so s lies in (0, 1]; time 3 between starts 2 and 4 gives s = 0.5.
    const float s = (time - startTimes[keyFrame]) / (startTimes[keyFrame + 1] - startTimes[keyFrame]);
    auto blend = [&](const std::vector<float>& keys, std::vector<float>& current, size_t perVertex) {
        const size_t n = verticesPerFrame * perVertex;
        // b is the next key frame, n floats further on; each value moves in a straight line from a
        // toward b by s.
        const float* a = keys.data() + keyFrame * n;
        const float* b = a + n;
        for (size_t i = 0; i < n; ++i)
            current[i] = a[i] + s * (b[i] - a[i]);
    };
    blend(keyVertices, currentVertices, 3);
    blend(keyColors, currentColors, 3);
    blend(keyTexCoords, currentTexCoords, 2);
}
