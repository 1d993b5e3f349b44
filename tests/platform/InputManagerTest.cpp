/*
 * Tests that InputManager reads its key source and pending mouse state only when pollAll runs, and
 * turns held keys into a game pad. The arrows drive the d-pad and both sticks; Space, LeftControl
 * and F1 to F4 drive A, B, L1, R1, L3 and R3. Each test sets keyDown to a lambda over a set of
 * held keys, polls, and then checks the pad. Key names round-trip through inputKeyName and
 * inputKeyFromName, while replay scripts use a separate spelling.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "InputManager.h"

namespace {

// The pad expected after one poll; x and y are shared by the d-pad and both sticks, which always
// read the same here.
struct Pad {
    float x, y;
    bool a, b, l1, r1, l3, r3;
};

// Checks every direction vector against the one expected x, y pair, and expects X and Y up in
// every case.
void expectPad(const InputManager& input, const Pad& want, const std::string& label) {
    for (const vec2f* v : {&input.dPad(), &input.leftStick(), &input.rightStick()}) {
        EXPECT_EQ(v->x, want.x) << label;
        EXPECT_EQ(v->y, want.y) << label;
    }
    EXPECT_EQ(input.buttonA(), want.a) << label;
    EXPECT_EQ(input.buttonB(), want.b) << label;
    EXPECT_EQ(input.buttonL1(), want.l1) << label;
    EXPECT_EQ(input.buttonR1(), want.r1) << label;
    EXPECT_EQ(input.buttonL3(), want.l3) << label;
    EXPECT_EQ(input.buttonR3(), want.r3) << label;
    EXPECT_FALSE(input.buttonX()) << label;
    EXPECT_FALSE(input.buttonY()) << label;
}

TEST(InputManager, KeysHeldAtThePollMapToThePad) {
    using K = InputKey;
    struct Case {
        std::set<InputKey> held;
        Pad pad;
    };
    // When opposite arrows are held together, Left wins over Right and Up over Down; for example,
    // Down, Left and Right give (-1, -1).
    const Case cases[] = {
        {{}, {0, 0, false, false, false, false, false, false}},
        {{K::Left}, {-1, 0, false, false, false, false, false, false}},
        {{K::Right}, {1, 0, false, false, false, false, false, false}},
        {{K::Left, K::Right}, {-1, 0, false, false, false, false, false, false}},
        {{K::Up}, {0, 1, false, false, false, false, false, false}},
        {{K::Down}, {0, -1, false, false, false, false, false, false}},
        {{K::Up, K::Down}, {0, 1, false, false, false, false, false, false}},
        {{K::Up, K::Right}, {1, 1, false, false, false, false, false, false}},
        {{K::Down, K::Left, K::Right}, {-1, -1, false, false, false, false, false, false}},
        {{K::Space}, {0, 0, true, false, false, false, false, false}},
        {{K::LeftControl}, {0, 0, false, true, false, false, false, false}},
        {{K::F1}, {0, 0, false, false, true, false, false, false}},
        {{K::F2}, {0, 0, false, false, false, true, false, false}},
        {{K::F3}, {0, 0, false, false, false, false, true, false}},
        {{K::F4}, {0, 0, false, false, false, false, false, true}},
        {{K::Space, K::F4, K::Up}, {0, 1, true, false, false, false, false, true}},
    };
    for (const Case& c : cases) {
        InputManager input;
        // The lambda reads this iteration's copy, which must live until pollAll has called it.
        std::set<InputKey> held = c.held;
        input.keyDown = [&held](InputKey key) { return held.count(key) > 0; };
        input.pollAll();
        std::string label;
        // The label lists the keys in the set's order and is used only in failure messages.
        for (InputKey key : c.held)
            label += std::string(inputKeyName(key)) + " ";
        expectPad(input, c.pad, "held: " + label);
    }
}

TEST(InputManager, ControlsChangeOnlyAtThePoll) {
    InputManager input;
    std::set<InputKey> held;
    input.keyDown = [&held](InputKey key) { return held.count(key) > 0; };

    // A key pressed and released between two polls is covered with real key presses in
    // KeyboardTest: a scripted source has no presses of its own to lose.
    input.pending.mouseLeft = true;
    input.pending.mousePosition = vec2f(10, 721);
    // Before the poll, the pending mouse button is not yet visible.
    EXPECT_FALSE(input.mouseLeft()) << "mouse values lag until the poll";
    input.pollAll();
    EXPECT_TRUE(input.mouseLeft());
    EXPECT_EQ(input.mousePosition().x, 10.0f);
    EXPECT_EQ(input.mousePosition().y, 721.0f);

    // Held keys read as held on every poll: no edge detection.
    held = {InputKey::Space};
    input.pollAll();
    // Two polls with Space held both report A down, because each poll reads the held state again.
    input.pollAll();
    EXPECT_TRUE(input.buttonA());
    held.clear();
    // Emptying the set changes nothing until pollAll reads the source again.
    EXPECT_TRUE(input.buttonA()) << "stable until the next poll";
    input.pollAll();
    EXPECT_FALSE(input.buttonA());
}

// keyDown is never assigned here, so the test expects a neutral pad.
TEST(InputManager, WithoutAKeySourceEveryKeyIsUp) {
    InputManager input;
    input.pollAll();
    expectPad(input, {0, 0, false, false, false, false, false, false}, "no source");
}

TEST(InputManager, KeyNamesRoundTrip) {
    // Every key from 0 to inputKeyCount - 1 must map to a name and back to itself.
    for (int i = 0; i < inputKeyCount; ++i) {
        InputKey key = static_cast<InputKey>(i);
        InputKey back = InputKey::Down;
        ASSERT_TRUE(inputKeyFromName(inputKeyName(key), back)) << inputKeyName(key);
        EXPECT_EQ(back, key);
    }
    InputKey unused;
    // Lowercase "escape" and an empty name are both rejected.
    EXPECT_FALSE(inputKeyFromName("escape", unused));
    EXPECT_FALSE(inputKeyFromName("", unused));
}

// Replay scripts spell the keys their own way; both spellings name the same key.
TEST(InputManager, ScriptKeyNames) {
    const std::pair<const char*, InputKey> spellings[] = {
        {"Space", InputKey::Space}, {"LeftCtrl", InputKey::LeftControl},
        {"F1", InputKey::F1},       {"F2", InputKey::F2},
        {"F3", InputKey::F3},       {"F4", InputKey::F4},
        {"Left", InputKey::Left},   {"Right", InputKey::Right},
        {"Up", InputKey::Up},       {"Down", InputKey::Down}};
    for (const auto& [name, expected] : spellings) {
        // Starts key at a value other than the expected one, so the EXPECT_EQ passes only if the
        // lookup writes it.
        InputKey key = expected == InputKey::Space ? InputKey::Down : InputKey::Space;
        EXPECT_TRUE(inputKeyFromScriptName(name, key)) << name;
        EXPECT_EQ(key, expected) << name;
    }
    InputKey unused;
    // "lctrl" is what inputKeyName returns for LeftControl (checked below), yet the script lookup
    // rejects it: the two spellings are kept apart.
    EXPECT_FALSE(inputKeyFromScriptName("lctrl", unused));
    EXPECT_FALSE(inputKeyFromScriptName("Escape", unused)) << "Escape is the replay's own key";
    EXPECT_STREQ(inputKeyName(InputKey::LeftControl), "lctrl");
}

} // namespace
