/*
 * Builds a world-space ray from a point of the view. cursorRay copies the world's projection and
 * model-view into doubles, multiplies them, inverts the product by Gauss-Jordan elimination, and
 * unprojects the point's normalised device coordinates at depth -1 and 1. The near point becomes
 * the origin and the normalised difference becomes the direction. cursorPixel shifts the position
 * the windows report into the half-pixel-centred coordinates cursorRay expects. Each failure (a
 * singular matrix, a point at infinity, or a zero or non-finite length) returns false before
 * either output is written.
 */
#include "CursorRay.h"

#include <cmath>
#include <utility>

namespace {

// out = a b for column-major 4 x 4 matrices.
void multiply(const double* a, const double* b, double* out) {
    // Entry (row r, column c) sits at index 4 * c + r. out is written while a and b are still
    // being read, so it must be a separate array, as every call here passes.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[4 * k + r] * b[4 * c + k];
            out[4 * c + r] = sum;
        }
}

// Gauss-Jordan elimination with partial pivoting; false for a singular matrix. In double:
// the game's depth range (0.2 to 1000) puts the near plane's terms far below the far plane's.
bool invert(const double* m, double* out) {
    // Row r holds the matrix's row r, read across the column-major layout, beside the identity.
    // Once column-by-column elimination ends, the right half holds the inverse.
    double a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            a[r][c] = m[4 * c + r];
            a[r][c + 4] = r == c ? 1 : 0;
        }
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
        // The negated comparison also stops on a NaN pivot, not only on zero.
        if (!(std::fabs(a[pivot][c]) > 0)) return false;
        if (pivot != c)
            for (int k = 0; k < 8; ++k)
                std::swap(a[c][k], a[pivot][k]);
        // Scales the pivot row so the pivot becomes 1, then clears column c from every other row,
        // both above and below it.
        const double scale = 1 / a[c][c];
        for (int k = 0; k < 8; ++k)
            a[c][k] *= scale;
        for (int r = 0; r < 4; ++r) {
            if (r == c) continue;
            const double f = a[r][c];
            for (int k = 0; k < 8; ++k)
                a[r][k] -= f * a[c][k];
        }
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[4 * c + r] = a[r][c + 4];
    return true;
}

// The world point at normalised device coordinates (x, y, z); false at infinity.
bool unproject(const double* inverse, double x, double y, double z, double* point) {
    double p[4];
    for (int r = 0; r < 4; ++r)
        p[r] = inverse[r] * x + inverse[4 + r] * y + inverse[8 + r] * z + inverse[12 + r];
    if (!(std::fabs(p[3]) > 0)) return false;
    for (int r = 0; r < 3; ++r)
        point[r] = p[r] / p[3];
    return true;
}

} // namespace

bool cursorRay(const World& world, vec2f pixel, float width, float height, vec3f& origin, vec3f& direction) {
    // The negated tests reject NaN sizes as well as zero or negative ones.
    if (!(width > 0) || !(height > 0) || !std::isfinite(pixel.x) || !std::isfinite(pixel.y)) return false;
    double projection[16], modelView[16], both[16], inverse[16];
    for (int i = 0; i < 16; ++i) {
        projection[i] = world.projection[i];
        modelView[i] = world.modelView[i];
    }
    multiply(projection, modelView, both);
    if (!invert(both, inverse)) return false;
    // Maps the view to the range -1 to 1. With width 800, pixel.x 400 gives x = 0 and pixel.x 0.5
    // gives -0.99875.
    const double x = 2.0 * pixel.x / width - 1, y = 2.0 * pixel.y / height - 1;
    double nearPoint[3], farPoint[3];
    // Depth -1 and 1 are the near and far planes in normalised device coordinates.
    if (!unproject(inverse, x, y, -1, nearPoint) || !unproject(inverse, x, y, 1, farPoint)) return false;
    const double d[3] = {farPoint[0] - nearPoint[0], farPoint[1] - nearPoint[1], farPoint[2] - nearPoint[2]};
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Both outputs are assigned only after this last check, so a false return leaves them as they
    // were.
    if (!(length > 0) || !std::isfinite(length)) return false;
    origin = vec3f(static_cast<float>(nearPoint[0]), static_cast<float>(nearPoint[1]),
                   static_cast<float>(nearPoint[2]));
    direction = vec3f(static_cast<float>(d[0] / length), static_cast<float>(d[1] / length),
                      static_cast<float>(d[2] / length));
    return true;
}

vec2f cursorPixel(vec2f mousePosition) {
    // A reported position of (0, 2) becomes (0.5, 0.5), the centre of the bottom-left pixel.
    return vec2f(mousePosition.x + 0.5f, mousePosition.y - 1.5f);
}
