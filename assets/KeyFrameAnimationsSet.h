#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <rapidjson/document.h>

// Vertex animations of one mesh: each animation is a sequence of key frames, each key frame a
// full copy of the per-vertex positions, colours and texture coordinates with a start time.
// A query blends the two key frames around the time into the current buffers.
class KeyFrameAnimationsSet {
public:
    // Key frame after key frame, animation after animation: 3 floats per vertex (2 for uvs).
    std::vector<float> keyVertices;
    std::vector<float> keyColors;
    std::vector<float> keyTexCoords;
    uint32_t keyFrameCount = 0;
    std::vector<float> startTimes;
    // Per animation, the index of its first key frame.
    std::vector<uint32_t> firstKeyFrames;
    uint16_t animationCount = 0;
    uint32_t verticesPerFrame = 0;
    std::vector<float> currentVertices;
    std::vector<float> currentColors;
    std::vector<float> currentTexCoords;

    // The last loading problem as one line, empty when none.
    std::string lastError;

    // Reads an array of animations, each {"frames": [{"startTime", "vertices", "uvs", "colors"}]}.
    // Input that breaks the rules (not an array, an animation without key frames, a first start
    // time above 0, key frames whose vertex, uv or colour counts differ) leaves the set empty,
    // writes one line naming `source` and the member, and returns false.
    bool loadFromJSONNode(const rapidjson::Value& value, const std::string& source = "animations");
    // Reads a file like the other assets: either the array itself, or a mesh file's top-level
    // "animations" member (the mesh reader skips it). A file that cannot be opened, does not
    // parse or holds neither gives one line naming the file, an empty set and false; an array
    // that breaks the rules above is reported under "<path>: animations...".
    bool load(const std::string& path);

    // An animation index outside the set does nothing.
    void calculateFrameMesh(unsigned animation, float time);
    const float* getLastCalculatedFrameVertices() const { return currentVertices.data(); }
    const float* getLastCalculatedFrameColors() const { return currentColors.data(); }
    const float* getLastCalculatedFrameTexCoords() const { return currentTexCoords.data(); }
    // The animation's length (start time of its last key frame); -1 outside the set.
    float getEndTime(unsigned animation) const;

    void copyFrameToCurrentFrame(unsigned keyFrame);
    // Blends key frames keyFrame and keyFrame + 1 at the time.
    void calculateIntermediateFrame(unsigned keyFrame, float time);

private:
    void clear();
    uint32_t lastKeyFrame(unsigned animation) const;
};
