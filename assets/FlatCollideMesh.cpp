/*
 * Reads a flat collision outline (points, segments joining pairs of points, and circles) from the
 * "collider" member of a JSON file into parallel float lists, and blends per-key-frame copies of
 * those lists over time. clear empties every list and count, and loadJSON calls it both at its
 * start and on every hard failure, so the counts match the lists after each load. The nested
 * animation keeps its own key arrays but takes the circle and point counts from the outline passed
 * to each call. fits checks those arrays against the counts before any copy or blend writes into
 * the current buffers.
 */
#include "FlatCollideMesh.h"

#include "JsonRead.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

void FlatCollideMesh::clear() {
    circleX.clear();
    circleY.clear();
    circleRadius.clear();
    pointX.clear();
    pointY.clear();
    segments.clear();
    // The counts are read by the getters and by the animation, so they are reset together with the
    // lists.
    nbCircles = nbSegments = nbPoints = 0;
}

bool FlatCollideMesh::load(const std::string& path) {
    // The search starts at index 1, so a path that begins with ".json" and has no later ".json"
    // goes to the binary reader, while "a.json.bak" still reads as JSON.
    if (path.find(".json", 1) != std::string::npos) return loadJSON(path);
    return loadBIN(path);
}

bool FlatCollideMesh::loadBIN(const std::string&) {
    return true;
}

bool FlatCollideMesh::loadJSON(const std::string& path) {
    // Emptied first, so a file without "collider" yields an empty outline rather than the previous
    // one.
    clear();
    lastError.clear();
    // Every hard failure comes through here: the outline is emptied again so no half-read lists
    // remain, and lastError and stderr get the same line.
    auto fail = [&](const std::string& problem) {
        clear();
        lastError = path + ": " + problem;
        std::cerr << lastError << std::endl;
        return false;
    };
    std::ifstream file(path, std::ios::binary);
    if (!file) return fail("cannot open the collider file");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());

    // Parsed without recursion, so a deeply nested file is reported instead of exhausting the stack.
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (doc.HasParseError()) {
        std::ostringstream msg;
        msg << "not valid JSON at offset " << doc.GetErrorOffset() << ": "
            << rapidjson::GetParseError_En(doc.GetParseError());
        return fail(msg.str());
    }
    // A top level that is not an object, or a "collider" that is not an object, is not an error:
    // the outline stays empty and the result is true.
    if (!doc.IsObject()) return true;
    auto collider = doc.FindMember("collider");
    if (collider == doc.MemberEnd() || !collider->value.IsObject()) return true;
    const rapidjson::Value& c = collider->value;

    // A vertex missing "x" or "y", or holding a non-number there, reads 0 on that axis, so the
    // point count is exactly the array length.
    for (const rapidjson::Value& v : jsonArrayOrEmpty(c, "vertices").GetArray()) {
        pointX.push_back(jsonFloat(v, "x"));
        pointY.push_back(jsonFloat(v, "y"));
    }
    nbPoints = static_cast<uint32_t>(pointX.size());

    const rapidjson::Value& indices = jsonArrayOrEmpty(c, "indices");
    for (rapidjson::SizeType i = 0; i < indices.Size(); ++i) {
        // jsonIndex gives -1 for an absent or non-unsigned value, so one range test rejects
        // missing, negative, fractional and too-large indices; with 3 vertices, {"a": 0, "b": 3}
        // is refused because 3 >= 3.
        const int64_t a = jsonIndex(indices[i], "a");
        const int64_t b = jsonIndex(indices[i], "b");
        if (a < 0 || b < 0 || a >= nbPoints || b >= nbPoints) {
            // Only this segment is left out; the rest of the outline still collides.
            lastError = path + ": \"collider\".\"indices\"[" + std::to_string(i) + "] must name two of the " +
                        std::to_string(nbPoints) + " \"vertices\"; that segment is left out";
            // lastError is overwritten by each refused segment, so only the last refusal is kept
            // there, while stderr receives every line.
            std::cerr << lastError << std::endl;
            continue;
        }
        segments.emplace_back(static_cast<uint32_t>(a), static_cast<uint32_t>(b));
    }
    // nbSegments counts only the kept segments, so the segments after a refused one move down by
    // one index.
    nbSegments = static_cast<uint32_t>(segments.size());

    // Circles follow the vertex rule: a missing coordinate or radius reads 0.
    for (const rapidjson::Value& circle : jsonArrayOrEmpty(c, "circles").GetArray()) {
        circleX.push_back(jsonFloat(circle, "x"));
        circleY.push_back(jsonFloat(circle, "y"));
        circleRadius.push_back(jsonFloat(circle, "radius"));
    }
    nbCircles = static_cast<uint32_t>(circleX.size());
    return true;
}

void FlatCollideMesh::getPoint(float* x1, float* y1, float* x2, float* y2, unsigned i) const {
    // The pair holds two point indices; for segments loaded by loadJSON both are below nbPoints.
    const auto& [a, b] = segments[i];
    *x1 = pointX[a];
    *y1 = pointY[a];
    *x2 = pointX[b];
    *y2 = pointY[b];
}

// ------------------------------------------------------------------------------------------------
// Animation

bool FlatCollideMesh::FlatCollideMeshAnimation::fits(unsigned lastKeyFrame, const FlatCollideMesh* outline) {
    // Requires key frames 0 through lastKeyFrame in every key array for the outline's counts; 2
    // circles and lastKeyFrame 3 need at least 8 entries in each circle array. On success it also
    // sizes the current buffers to one frame, so callers may write into them by index.
    if (!outline || lastKeyFrame >= keyFrameCount || lastKeyFrame >= startTimes.size()) return false;
    const size_t circles = size_t(lastKeyFrame + 1) * outline->nbCircles;
    const size_t points = size_t(lastKeyFrame + 1) * outline->nbPoints;
    if (keyCircleX.size() < circles || keyCircleY.size() < circles || keyCircleRadius.size() < circles ||
        keyPointX.size() < points || keyPointY.size() < points)
        return false;
    currentCircleX.resize(outline->nbCircles);
    currentCircleY.resize(outline->nbCircles);
    currentCircleRadius.resize(outline->nbCircles);
    currentPointX.resize(outline->nbPoints);
    currentPointY.resize(outline->nbPoints);
    return true;
}

void FlatCollideMesh::FlatCollideMeshAnimation::calculateFrameMesh(unsigned animation, float time,
                                                                   FlatCollideMesh* outline) {
    if (animation >= animationCount || animation >= firstKeyFrames.size()) return;
    const uint32_t firstKey = firstKeyFrames[animation];
    // An animation owns the key frames from its first index up to the next animation's first, or
    // up to keyFrameCount for the last animation; firstKeyFrames {0, 3} with 5 key frames gives
    // animation 1 the key frames 3 and 4.
    const uint32_t end = animation + 1u < animationCount ? firstKeyFrames[animation + 1] : keyFrameCount;
    // An animation with no key frames of its own leaves the current buffers untouched.
    if (end <= firstKey) return;
    const uint32_t lastKey = end - 1;
    if (!fits(lastKey, outline)) return;
    // A time that is not a number has no key frame around it: it reads as the start.
    if (!(time > 0.0f) || time <= startTimes[firstKey]) {
        copyFrameToCurrentFrame(firstKey, outline);
        return;
    }
    if (time >= startTimes[lastKey]) {
        copyFrameToCurrentFrame(lastKey, outline);
        return;
    }
    // Here startTimes[firstKey] < time < startTimes[lastKey], so the scan stops at a k with
    // firstKey < k <= lastKey. With start times 0, 1, 3 and time 2 it stops at k = 2 and blends
    // key frames 1 and 2.
    uint32_t k = firstKey;
    while (time > startTimes[k])
        ++k;
    calculateIntermediateFrame(k - 1, time, outline);
}

void FlatCollideMesh::FlatCollideMeshAnimation::copyFrameToCurrentFrame(unsigned keyFrame,
                                                                        FlatCollideMesh* outline) {
    if (!fits(keyFrame, outline)) return;
    const size_t c = outline->nbCircles, p = outline->nbPoints;
    // The circles of key frame f start at f * nbCircles in each key array, and its points start at
    // f * nbPoints.
    std::copy_n(keyCircleX.begin() + keyFrame * c, c, currentCircleX.begin());
    std::copy_n(keyCircleY.begin() + keyFrame * c, c, currentCircleY.begin());
    std::copy_n(keyCircleRadius.begin() + keyFrame * c, c, currentCircleRadius.begin());
    std::copy_n(keyPointX.begin() + keyFrame * p, p, currentPointX.begin());
    std::copy_n(keyPointY.begin() + keyFrame * p, p, currentPointY.begin());
}

void FlatCollideMesh::FlatCollideMeshAnimation::calculateIntermediateFrame(unsigned keyFrame, float time,
                                                                           FlatCollideMesh* outline) {
    if (keyFrame >= keyFrameCount || !fits(keyFrame + 1, outline)) return;
    // From calculateFrameMesh, time lies after keyFrame's start and at or before the next key
    // frame's start, so s is in (0, 1]; with start times 1 and 3 at time 2, s = 0.5.
    const float s = (time - startTimes[keyFrame]) / (startTimes[keyFrame + 1] - startTimes[keyFrame]);
    auto blend = [&](const std::vector<float>& keys, std::vector<float>& current, size_t n) {
        // The next key frame begins n floats later, so each value becomes a + s(b - a), a straight
        // line between the two frames.
        const float* a = keys.data() + keyFrame * n;
        const float* b = a + n;
        for (size_t i = 0; i < n; ++i)
            current[i] = a[i] + s * (b[i] - a[i]);
    };
    blend(keyCircleX, currentCircleX, outline->nbCircles);
    blend(keyCircleY, currentCircleY, outline->nbCircles);
    blend(keyCircleRadius, currentCircleRadius, outline->nbCircles);
    blend(keyPointX, currentPointX, outline->nbPoints);
    blend(keyPointY, currentPointY, outline->nbPoints);
}
