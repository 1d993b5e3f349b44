// Shared with the Direct3D 12 edition: no OpenGL.
#pragma once

#include <string>

// The short line the shell shows over the game when the player's request or the pause has
// happened ("Paused", "Sound off", "Screenshot saved: kelmar-0003.png"): fully there for
// `holdSeconds`, then fading out over `fadeSeconds`; "Paused" stays while the game is paused.
struct ShellNotice {
    static constexpr double holdSeconds = 1.5;
    static constexpr double fadeSeconds = 0.7;

    std::string text;
    double shownAt = 0;
    bool untilCleared = false;

    void show(const std::string& line, double now, bool stays = false) {
        text = line;
        shownAt = now;
        untilCleared = stays;
    }
    void clear() { text.clear(); }
    // 1 while held, down to 0 at the end of the fade, 0 with no text.
    float opacity(double now) const {
        if (text.empty()) return 0.0f;
        if (untilCleared) return 1.0f;
        const double age = now - shownAt;
        if (age <= holdSeconds) return 1.0f;
        const double left = 1.0 - (age - holdSeconds) / fadeSeconds;
        return left > 0 ? static_cast<float>(left) : 0.0f;
    }
};
