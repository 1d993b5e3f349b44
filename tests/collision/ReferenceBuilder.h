#pragma once

#include "KelmarCollider.h"
#include "Object3D.h"

// The collision-mesh builder written step by step with nothing cached or skipped (the rotation
// rebuilt for every circle test, edge lists compared by value). The fast builder is checked
// against it and benchmarked against it.
void referenceReTriangulate(Object3D& out, KelmarCollider* colliders, Object3D* boxMeshes, int count);
