#pragma once

#include <vector>

#include "Object3D.h"
#include "ObjectApp.h"
#include "Spline3D.h"
#include "Texture.h"
#include "World.h"

// A road: a textured strip along a closed spline, built and uploaded on the first draw and
// drawn as a placed object from then on. Moving the track moves the whole road.
class RaceTrack : public ObjectApp {
public:
    Spline3D spline;
    // Owned; empty until the first draw.
    Object3D roadMesh;
    // Half-width of the road on each side, one value per spline point.
    std::vector<float> leftWidths;
    std::vector<float> rightWidths;
    bool built = false;

    // The straight road from y = 0 to y = 1000 at z = -2, 13 units to each side.
    RaceTrack();

    // The texture of the first call stays the road's texture; later calls only draw. A spline
    // of fewer than two points, or with fewer widths than points, gives no road (one line on
    // standard error) and draws nothing.
    void render(World* world, Texture* texture);
    Spline3D& getSpline() { return spline; }

    // Fills roadMesh: 20 steps per spline segment, two points a step, joined by two triangles.
    // False when the spline and widths cannot make a road.
    bool buildRoad();

private:
    bool refused = false;
};
