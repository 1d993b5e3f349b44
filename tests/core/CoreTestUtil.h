/*
 * Helpers shared by the core tests: stream operators that print vec3f and Quaternion components,
 * so gtest failure messages and case labels show values, and the nearVec and nearQuat assertion
 * predicates.
 */
#pragma once

#include <ostream>

#include <gtest/gtest.h>

#include "Quaternion.h"
#include "vec3f.h"

inline std::ostream& operator<<(std::ostream& os, const vec3f& v) {
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

inline std::ostream& operator<<(std::ostream& os, const Quaternion& q) {
    return os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

/* Each component is compared on its own against the absolute tolerance eps, with eps itself still
   passing. A failure prints both values. */
inline testing::AssertionResult nearVec(const vec3f& actual, const vec3f& expected, float eps = 1e-5f) {
    if (std::abs(actual.x - expected.x) <= eps && std::abs(actual.y - expected.y) <= eps &&
        std::abs(actual.z - expected.z) <= eps)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << actual << " is not near " << expected;
}

inline testing::AssertionResult nearQuat(const Quaternion& actual, const Quaternion& expected,
                                         float eps = 1e-5f) {
    if (std::abs(actual.x - expected.x) <= eps && std::abs(actual.y - expected.y) <= eps &&
        std::abs(actual.z - expected.z) <= eps && std::abs(actual.w - expected.w) <= eps)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << actual << " is not near " << expected;
}
