// The spinner's logic on the headless backend: its files load, the cube turns at its speed and
// wraps at a full turn, and the text follows the whole degrees. No test framework: a failed
// check prints its line and the program exits 1, which CTest reports.
#include <cmath>
#include <cstdio>

#include "Renderer.h"
#include "Spinner.h"

namespace {

int failures = 0;

void check(bool ok, const char* what, int line) {
    if (ok) return;
    std::fprintf(stderr, "spinner_test.cpp:%d: %s\n", line, what);
    ++failures;
}
#define CHECK(condition) check(condition, #condition, __LINE__)

} // namespace

int main() {
    Renderer::renderer.init();
    Spinner scene(SPINNER_DATA, KELMAR_DATA);
    CHECK(scene.init());
    CHECK(scene.cubeMesh.uploaded);
    CHECK(scene.cubeMesh.getVertexCount() == 24u);
    scene.onResize(640, 480);

    // Two seconds in quarter-second steps: 90 degrees, and the text says so.
    for (int i = 0; i < 8; ++i)
        scene.prepare(0.25f);
    CHECK(std::fabs(scene.angle - 90.0f) < 1e-3f);
    CHECK(scene.shown == "turned 90 degrees");

    // Past a full turn the angle starts again from 0.
    scene.prepare(7.0f); // 90 + 315 = 405
    CHECK(std::fabs(scene.angle - 45.0f) < 1e-3f);
    CHECK(scene.shown == "turned 45 degrees");

    // A missing file is a failed init, not a crash.
    Spinner lost("no/such/folder", KELMAR_DATA);
    CHECK(!lost.init());
    return failures == 0 ? 0 : 1;
}
