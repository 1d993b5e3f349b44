/*
 * Tests the InputManager pad without a window. Keys come from a scripted keyDown callback, mouse
 * state from the pending fields, and controller state from a gamepad callback. pollAll latches all
 * of them into the values each test then reads. Tables of cases cover how keys and controller
 * input map to the d-pad, sticks and buttons. They also cover that values change only at a poll,
 * that key and mouse edges recorded between polls survive into the next one, and that key and
 * controller names round-trip.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "InputManager.h"

namespace {

// One expected pad. The same x and y are expected from the d-pad and both sticks, because the
// keyboard drives all three alike.
struct Pad {
    float x, y;
    bool a, b, l1, r1, l3, r3;
};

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
    // No key in these cases is expected to press X or Y.
    EXPECT_FALSE(input.buttonX()) << label;
    EXPECT_FALSE(input.buttonY()) << label;
}

TEST(InputManager, KeysHeldAtThePollMapToThePad) {
    using K = InputKey;
    struct Case {
        std::set<InputKey> held;
        Pad pad;
    };
    // Opposite arrows held together resolve to one side: Left with Right gives -1 and Up with Down
    // gives +1. The three-key case shows Left winning the x axis while Down sets y to -1.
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
        // A fresh manager for each case, so no state from an earlier poll carries over.
        InputManager input;
        // A local copy that lives for the whole iteration, so the callback's reference stays valid
        // through the poll.
        std::set<InputKey> held = c.held;
        input.keyDown = [&held](InputKey key) { return held.count(key) > 0; };
        input.pollAll();
        std::string label;
        // The label names the held keys, so a failure shows which case broke.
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
    input.pending.mouseRight = true;
    input.pending.mousePosition = vec2f(10, 721);
    input.pending.mouseWheel = 2;
    // Pending mouse values are invisible until pollAll copies them in.
    EXPECT_FALSE(input.mouseLeft()) << "mouse values lag until the poll";
    EXPECT_FALSE(input.mouseRight()) << "mouse values lag until the poll";
    input.pollAll();
    EXPECT_TRUE(input.mouseLeft());
    EXPECT_TRUE(input.mouseRight());
    EXPECT_EQ(input.mousePosition().x, 10.0f);
    EXPECT_EQ(input.mousePosition().y, 721.0f);
    EXPECT_EQ(input.mouseWheel(), 2.0f);
    // The wheel's notches are taken once; the buttons and the position stay until they change.
    input.pending.mouseWheel -= 1;
    // The last poll read 2 and emptied the pending wheel, so subtracting one leaves -1. That -1 is
    // read here, and the poll after it reads 0.
    input.pollAll();
    EXPECT_EQ(input.mouseWheel(), -1.0f);
    input.pollAll();
    EXPECT_EQ(input.mouseWheel(), 0.0f);
    EXPECT_TRUE(input.mouseLeft() && input.mouseRight());
    EXPECT_EQ(input.mousePosition().y, 721.0f);

    // Held keys read as held on every poll: no edge detection.
    held = {InputKey::Space};
    // Two polls in a row with Space held: the second still reads it as held.
    input.pollAll();
    input.pollAll();
    EXPECT_TRUE(input.buttonA());
    held.clear();
    // The source already says up, but the value is still the one latched at the last poll.
    EXPECT_TRUE(input.buttonA()) << "stable until the next poll";
    input.pollAll();
    EXPECT_FALSE(input.buttonA());
}

TEST(InputManager, WithoutAKeySourceEveryKeyIsUp) {
    // With no keyDown callback, the poll treats every key as up.
    InputManager input;
    input.pollAll();
    expectPad(input, {0, 0, false, false, false, false, false, false}, "no source");
}

TEST(InputManager, KeyNamesRoundTrip) {
    // Every key from 0 to inputKeyCount - 1 must turn into a name and back into the same key.
    for (int i = 0; i < inputKeyCount; ++i) {
        InputKey key = static_cast<InputKey>(i);
        InputKey back = InputKey::Down;
        ASSERT_TRUE(inputKeyFromName(inputKeyName(key), back)) << inputKeyName(key);
        EXPECT_EQ(back, key);
    }
    InputKey unused;
    // Names outside the key list are rejected.
    EXPECT_FALSE(inputKeyFromName("escape", unused));
    EXPECT_FALSE(inputKeyFromName("", unused));
}

// Edges next to the held state, over a timeline of polls: the window's key events between two
// polls and the state the source reports at each poll. A tap that falls between two polls is
// pressed and released in the next one; without events the edges follow the held state.
TEST(InputManager, KeyEdgesKeepATapBetweenTwoPolls) {
    // events are what the window records between polls. downAtPoll is what the scripted source
    // reports when the poll asks.
    struct Poll {
        const char* label;
        std::vector<bool> events; // Space going down (true) or up (false) before the poll
        bool downAtPoll;
        bool held, pressed, released;
    };
    // A tap recorded as down then up, with the key up at the poll, reads pressed and released but
    // not held. Up then down with the key down at the poll sets all three. With no events, the
    // edges follow a change in the held state, as the last two rows show.
    const Poll polls[] = {
        {"nothing yet", {}, false, false, false, false},
        {"a tap between two polls", {true, false}, false, false, true, true},
        {"the next poll forgets it", {}, false, false, false, false},
        {"held down", {true}, true, true, true, false},
        {"still held", {}, true, true, false, false},
        {"let go and pressed again in one frame", {false, true}, true, true, true, true},
        {"released", {false}, false, false, false, true},
        {"a scripted source, no events: down", {}, true, true, true, false},
        {"a scripted source, no events: up", {}, false, false, false, true},
    };
    InputManager input;
    bool spaceDown = false;
    // Only Space can be down, so Up checks that no edges appear on untouched keys.
    input.keyDown = [&](InputKey key) { return key == InputKey::Space && spaceDown; };
    for (const Poll& p : polls) {
        for (bool down : p.events)
            input.recordKeyEvent(InputKey::Space, down);
        // Set after the events and before the poll, matching a key still down or already up when
        // the frame is read.
        spaceDown = p.downAtPoll;
        input.pollAll();
        EXPECT_EQ(input.keyHeld(InputKey::Space), p.held) << p.label;
        EXPECT_EQ(input.keyPressed(InputKey::Space), p.pressed) << p.label;
        EXPECT_EQ(input.keyReleased(InputKey::Space), p.released) << p.label;
        EXPECT_FALSE(input.keyPressed(InputKey::Up) || input.keyReleased(InputKey::Up)) << p.label;
    }
}

// The mouse buttons keep their clicks like the keys: a press and release between two polls
// reads as pressed (not held) at the next poll, and each button has its own edge.
TEST(InputManager, MouseButtonEdgesKeepAClickBetweenTwoPolls) {
    using M = MouseButton;
    struct Event {
        MouseButton button;
        bool down;
    };
    struct Poll {
        const char* label;
        std::vector<Event> events; // before the poll
        bool left, right, leftPressed, rightPressed;
    };
    const Poll polls[] = {
        {"nothing yet", {}, false, false, false, false},
        {"a left click between two polls", {{M::Left, true}, {M::Left, false}}, false, false, true, false},
        {"the next poll forgets it", {}, false, false, false, false},
        {"right held", {{M::Right, true}}, false, true, false, true},
        {"still held: no new edge", {}, false, true, false, false},
        {"left pressed while right is held", {{M::Left, true}}, true, true, true, false},
        {"right let go and pressed again", {{M::Right, false}, {M::Right, true}}, true, true, false, true},
        {"both released", {{M::Left, false}, {M::Right, false}}, false, false, false, false},
        {"a release alone is no press", {{M::Right, false}}, false, false, false, false},
    };
    // One manager for the whole timeline, so each row depends on the state the rows above it left.
    InputManager input;
    for (const Poll& p : polls) {
        for (const Event& e : p.events)
            input.recordMouseButton(e.button, e.down);
        input.pollAll();
        EXPECT_EQ(input.mouseLeft(), p.left) << p.label;
        EXPECT_EQ(input.mouseRight(), p.right) << p.label;
        EXPECT_EQ(input.mouseLeftPressed(), p.leftPressed) << p.label;
        EXPECT_EQ(input.mouseRightPressed(), p.rightPressed) << p.label;
    }

    // Without recorded events (a test or a tool setting the pending state) the edge follows
    // the held state.
    input.pending.mouseRight = true;
    // No recorded events this time: the first poll sees right turn on and reports a press, and the
    // next sees it unchanged and reports none.
    input.pollAll();
    EXPECT_TRUE(input.mouseRightPressed());
    input.pollAll();
    EXPECT_FALSE(input.mouseRightPressed());
}

// Replay scripts spell the keys their own way; both spellings name the same key.
TEST(InputManager, ScriptKeyNames) {
    // Script spellings differ from the internal names: "LeftCtrl" here against "lctrl" from
    // inputKeyName.
    const std::pair<const char*, InputKey> spellings[] = {{"Space", InputKey::Space},
                                                          {"LeftCtrl", InputKey::LeftControl},
                                                          {"F1", InputKey::F1},
                                                          {"F2", InputKey::F2},
                                                          {"F3", InputKey::F3},
                                                          {"F4", InputKey::F4},
                                                          {"Left", InputKey::Left},
                                                          {"Right", InputKey::Right},
                                                          {"Up", InputKey::Up},
                                                          {"Down", InputKey::Down},
                                                          {"E", InputKey::E},
                                                          {"W", InputKey::W},
                                                          {"Tab", InputKey::Tab},
                                                          {"Equals", InputKey::Equals},
                                                          {"PageUp", InputKey::PageUp},
                                                          {"Digit1", InputKey::Digit1},
                                                          {"LeftShift", InputKey::LeftShift},
                                                          {"RightCtrl", InputKey::RightControl},
                                                          {"F5", InputKey::F5}};
    for (const auto& [name, expected] : spellings) {
        // The key starts as a different value than expected, so the equality check proves the
        // lookup wrote it.
        InputKey key = expected == InputKey::Space ? InputKey::Down : InputKey::Space;
        EXPECT_TRUE(inputKeyFromScriptName(name, key)) << name;
        EXPECT_EQ(key, expected) << name;
    }
    InputKey unused;
    // The internal name is not a script spelling, and Escape is reserved by the replay.
    EXPECT_FALSE(inputKeyFromScriptName("lctrl", unused));
    EXPECT_FALSE(inputKeyFromScriptName("Escape", unused)) << "Escape is the replay's own key";
    EXPECT_STREQ(inputKeyName(InputKey::LeftControl), "lctrl");
}

} // namespace

namespace {

// A controller adds to the keyboard: its buttons press the pad's, its d-pad and stick turn
// and pitch (stick up is +1 like the Up arrow), an arrow key held on an axis wins that axis.
TEST(InputManager, ControllerFeedsTheSamePad) {
    using B = GamepadButton;
    struct Case {
        const char* label;
        std::set<InputKey> keys;
        std::set<GamepadButton> buttons;
        float stickX, stickY;
        float dPadX, dPadY; // d-pad after the dead zone
        float leftX, leftY; // left and right stick
        bool a, b, l1;
    };
    // Back presses L1; West and East both press B. Start and North press nothing on the pad. A
    // stick Y of -0.5 reads as +0.5, and a d-pad button or an arrow key overrides the stick on its
    // own axis. In the dead-zone case, 0.15 and 0.19 leave the d-pad at 0 while the sticks still
    // carry 0.15 and -0.19.
    const Case cases[] = {
        {"nothing", {}, {}, 0, 0, 0, 0, 0, 0, false, false, false},
        {"south strokes", {}, {B::South}, 0, 0, 0, 0, 0, 0, true, false, false},
        {"west pulls", {}, {B::West}, 0, 0, 0, 0, 0, 0, false, true, false},
        {"east pulls", {}, {B::East}, 0, 0, 0, 0, 0, 0, false, true, false},
        {"back shows the help", {}, {B::Back}, 0, 0, 0, 0, 0, 0, false, false, true},
        {"start is the window's", {}, {B::Start, B::North}, 0, 0, 0, 0, 0, 0, false, false, false},
        {"d-pad right and up", {}, {B::DPadRight, B::DPadUp}, 0, 0, 1, 1, 0, 0, false, false, false},
        {"d-pad left and down", {}, {B::DPadLeft, B::DPadDown}, 0, 0, -1, -1, 0, 0, false, false, false},
        {"stick right, pushed up", {}, {}, 0.8f, -0.5f, 0.8f, 0.5f, 0.8f, 0.5f, false, false, false},
        {"stick inside the dead zone", {}, {}, 0.15f, 0.19f, 0, 0, 0.15f, -0.19f, false, false, false},
        {"d-pad wins over the stick", {}, {B::DPadLeft}, 0.9f, 0, -1, 0, 0.9f, 0, false, false, false},
        {"arrow wins its axis",
         {InputKey::Left},
         {B::DPadRight},
         0.9f,
         -0.6f,
         -1,
         0.6f,
         -1,
         0.6f,
         false,
         false,
         false},
        {"space and south", {InputKey::Space}, {B::South}, 0, 0, 0, 0, 0, 0, true, false, false},
    };
    for (const Case& c : cases) {
        InputManager input;
        input.keyDown = [&c](InputKey key) { return c.keys.count(key) > 0; };
        // The controller source is called at each poll and builds a fresh state from the case,
        // with only the left stick's axes set.
        input.gamepad = [&c] {
            GamepadState s;
            for (GamepadButton b : c.buttons)
                s.buttons[static_cast<int>(b)] = true;
            s.axes[static_cast<int>(GamepadAxis::LeftX)] = c.stickX;
            s.axes[static_cast<int>(GamepadAxis::LeftY)] = c.stickY;
            return s;
        };
        input.pollAll();
        EXPECT_FLOAT_EQ(input.dPad().x, c.dPadX) << c.label;
        EXPECT_FLOAT_EQ(input.dPad().y, c.dPadY) << c.label;
        // The table expects the same values from both sticks.
        for (const vec2f* stick : {&input.leftStick(), &input.rightStick()}) {
            EXPECT_FLOAT_EQ(stick->x, c.leftX) << c.label;
            EXPECT_FLOAT_EQ(stick->y, c.leftY) << c.label;
        }
        EXPECT_EQ(input.buttonA(), c.a) << c.label;
        EXPECT_EQ(input.buttonB(), c.b) << c.label;
        EXPECT_EQ(input.buttonL1(), c.l1) << c.label;
        EXPECT_FALSE(input.buttonR3()) << c.label;
    }
}

TEST(InputManager, ControllerNamesRoundTrip) {
    // Every listed controller button name must turn into the button of the same index.
    for (int i = 0; i < gamepadButtonCount; ++i) {
        GamepadButton b = GamepadButton::South;
        ASSERT_TRUE(gamepadButtonFromName(gamepadButtonNames[i], b)) << gamepadButtonNames[i];
        EXPECT_EQ(static_cast<int>(b), i);
    }
    GamepadAxis a = GamepadAxis::LeftX;
    EXPECT_TRUE(gamepadAxisFromName("LeftY", a));
    EXPECT_EQ(a, GamepadAxis::LeftY);
    GamepadButton unused;
    EXPECT_FALSE(gamepadButtonFromName("LeftX", unused));
    // Lookups are case-sensitive, and axis and button names stay in separate lists: an axis name
    // is no button and a button name is no axis.
    EXPECT_FALSE(gamepadButtonFromName("south", unused));
    EXPECT_FALSE(gamepadAxisFromName("South", a));
}

} // namespace
