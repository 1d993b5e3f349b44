#pragma once

#include <utility>

#include "Kelmar.h"

// One hit of the swimmer's move against a collider: the collider and the value its box test
// reported (a squared fraction for a solid box, a fraction for a swimmable volume).
using SlideHit = std::pair<Kelmar::Collider*, float>;

// Orders hits by ascending t (strict, so equal t are in no defined order).
bool cmpIntersections(const SlideHit& a, const SlideHit& b);

// Passes slidePlayer makes at most before it keeps the end it has.
constexpr int maxSlidePasses = 64;

// What Kelmar::slidePlayer does, returning the number of passes it made (at most
// maxSlidePasses; the end a capped run keeps is the last one it computed).
int slidePasses(const vec3f& start, vec3f& end, float r, Kelmar::Collider* list, unsigned int count);
