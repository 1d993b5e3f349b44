// The shell's notice: held, then fading out; "Paused" stays until cleared.
#include <gtest/gtest.h>

#include "ShellNotice.h"

namespace {

// The notice is held at full opacity for 1.5 s after show, then fades: half at 11.85 and gone by
// 12.2. A third show argument of true holds the notice until clear.
TEST(ShellNotice, HeldThenFadingOutWhilePausedStaysUntilCleared) {
    ShellNotice notice;
    EXPECT_EQ(notice.opacity(0), 0.0f) << "no text";
    notice.show("Sound off", 10.0);
    const struct {
        double at;
        float opacity;
    } times[] = {{10.0, 1.0f}, {11.5, 1.0f}, {11.85, 0.5f}, {12.2, 0.0f}, {20.0, 0.0f}};
    for (const auto& t : times)
        EXPECT_NEAR(notice.opacity(t.at), t.opacity, 1e-4) << t.at;
    notice.show("Paused", 30.0, true);
    EXPECT_EQ(notice.opacity(100.0), 1.0f);
    notice.clear();
    EXPECT_EQ(notice.opacity(100.0), 0.0f);
}

} // namespace
