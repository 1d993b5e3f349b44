#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A two-dimensional collision outline: points joined by segments, plus circles, read from a
// small JSON "collider" file.
class FlatCollideMesh {
public:
    // Key-frame blends of an outline, the way KeyFrameAnimationsSet blends meshes. The per-frame
    // counts come from the outline passed in.
    class FlatCollideMeshAnimation {
    public:
        std::vector<float> keyCircleX, keyCircleY, keyCircleRadius;
        std::vector<float> keyPointX, keyPointY;
        uint32_t keyFrameCount = 0;
        std::vector<float> startTimes;
        std::vector<uint32_t> firstKeyFrames;
        uint16_t animationCount = 0;
        std::vector<float> currentCircleX, currentCircleY, currentCircleRadius;
        std::vector<float> currentPointX, currentPointY;

        // An animation outside the set, or key frames too short for the outline, do nothing.
        void calculateFrameMesh(unsigned animation, float time, FlatCollideMesh* outline);
        void copyFrameToCurrentFrame(unsigned keyFrame, FlatCollideMesh* outline);
        void calculateIntermediateFrame(unsigned keyFrame, float time, FlatCollideMesh* outline);

    private:
        bool fits(unsigned lastKeyFrame, const FlatCollideMesh* outline);
    };

    std::vector<float> circleX, circleY, circleRadius;
    std::vector<float> pointX, pointY;
    uint32_t nbCircles = 0;
    uint32_t nbSegments = 0;
    // Each segment joins point `first` to point `second`.
    std::vector<std::pair<uint32_t, uint32_t>> segments;
    uint32_t nbPoints = 0;

    // The last loading problem as one line, empty when none.
    std::string lastError;

    // ".json" anywhere from the second character on selects the JSON reader.
    bool load(const std::string& path);
    // A file without "collider" gives an empty outline. A missing or unparsable file gives an
    // empty outline, one line on stderr and false. A segment naming a point that does not exist
    // is left out with one line on stderr (also kept in lastError); the rest loads and the result
    // is true.
    bool loadJSON(const std::string& path);
    // The binary form carries nothing: the outline stays as it was.
    bool loadBIN(const std::string& path);

    unsigned getNbCircles() const { return nbCircles; }
    unsigned getNbSegments() const { return nbSegments; }
    unsigned getNbPoints() const { return nbPoints; }
    float getCircleX(unsigned i) const { return circleX[i]; }
    float getCircleY(unsigned i) const { return circleY[i]; }
    float getCircleRadius(unsigned i) const { return circleRadius[i]; }
    // The two end points of segment i: its first point, then its second.
    void getPoint(float* x1, float* y1, float* x2, float* y2, unsigned i) const;

private:
    void clear();
};
