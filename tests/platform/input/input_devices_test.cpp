/*
 * Feeds events by hand into the keyboard device, the mouse device and the typed-text record, reads
 * the results back, and checks the scancode table they share key codes with. The devices gather
 * events through their On... methods and give them out through GetState, which fails until Acquire
 * has been called. A keyboard read reports the keys that are down now, while a mouse read also
 * uses up the motion, wheel turns and clicks gathered since the read before.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/platform/input/key_codes.h"
#include "engine/platform/input/keyboard_device.h"
#include "engine/platform/input/mouse_device.h"
#include "engine/platform/input/scancode_table.h"
#include "engine/platform/input/typed_text.h"

namespace
{

TEST(PlatScancodeTable, IsOneToOneAndRoundTrips)
{
    size_t count = 0;
    const plat::ScancodeKey* table = plat::ScancodeTable(count);
    // An empty table would pass the loop below without a single check.
    ASSERT_GT(count, 100u);
    std::set<int> scancodes;
    std::set<int> keys;
    for (size_t i = 0; i < count; ++i)
    {
        // Key 0 is the answer for a scancode without a key, so no entry may use it.
        EXPECT_NE(table[i].key, 0) << "scancode " << table[i].scancode;
        // insert reports false for a value already in the set. A repeat in either column would
        // make one of the two lookups ambiguous and break the round trip.
        EXPECT_TRUE(scancodes.insert(table[i].scancode).second) << "scancode " << table[i].scancode;
        EXPECT_TRUE(keys.insert(table[i].key).second) << "key " << int(table[i].key);
        EXPECT_EQ(plat::ScancodeToKey(table[i].scancode), table[i].key);
        EXPECT_EQ(plat::KeyToScancode(table[i].key), table[i].scancode);
    }
}

TEST(PlatScancodeTable, HoldsEveryCodeTheGameUses)
{
    for (int code : {1, 14, 28, 29, 42, 54, 56, 59, 65, 66, 67, 156, 157, 184, 200, 203, 205, 208})
    {
        // KeyToScancode answers 0 for a code that has no entry.
        EXPECT_NE(plat::KeyToScancode(static_cast<uint8_t>(code)), 0) << "code " << code;
    }
}

TEST(PlatScancodeTable, UnknownAndOutOfRangeScancodesHaveNoKey)
{
    EXPECT_EQ(plat::ScancodeToKey(0), 0);
    EXPECT_EQ(plat::ScancodeToKey(-5), 0);
    EXPECT_EQ(plat::ScancodeToKey(100000), 0);
    EXPECT_EQ(plat::KeyToScancode(0), 0);
}

TEST(PlatKeyboardDevice, ReadsOnlyWhenAcquiredAndTracksKeys)
{
    plat::KeyboardDevice keyboard;
    uint8_t state[256];
    // The filler is neither 0 nor 0x80, the two values a read stores, so a write by a failed read
    // would show.
    std::fill(std::begin(state), std::end(state), 0x55);
    keyboard.OnKey(plat::kKeyA, true);
    EXPECT_FALSE(keyboard.GetState(state, sizeof(state)));
    EXPECT_EQ(state[0], 0x55) << "a failed read leaves the buffer alone";

    ASSERT_TRUE(keyboard.Acquire());
    // The state needs one byte for each of the 256 key codes; a buffer one byte short is refused.
    EXPECT_FALSE(keyboard.GetState(state, 255));
    ASSERT_TRUE(keyboard.GetState(state, sizeof(state)));
    EXPECT_EQ(state[plat::kKeyA], 0x80) << "a key pressed before acquiring is down";
    EXPECT_EQ(state[plat::kKeyEscape], 0);

    keyboard.OnKey(plat::kKeyA, false);
    keyboard.OnKey(plat::kKeyPadEnter, true);
    // Key 0 stands for no key, so this press must leave no mark in the state.
    keyboard.OnKey(0, true);
    ASSERT_TRUE(keyboard.GetState(state, sizeof(state)));
    EXPECT_EQ(state[plat::kKeyA], 0);
    EXPECT_EQ(state[plat::kKeyPadEnter], 0x80);
    EXPECT_EQ(state[0], 0);

    keyboard.Unacquire();
    EXPECT_FALSE(keyboard.GetState(state, sizeof(state)));
}

// Motion is summed per axis: 3 + 2 = 5 and -4 + 1 = -3. Wheel notches are scaled by kWheelNotch. A
// successful read starts the sums again from zero, so the second read reports no movement.
TEST(PlatMouseDevice, AccumulatesMotionAndWheelBetweenReads)
{
    plat::MouseDevice mouse;
    plat::MouseState state;
    mouse.OnMotion(100, 100); // before acquiring: not reported
    EXPECT_FALSE(mouse.GetState(&state, sizeof(state)));
    ASSERT_TRUE(mouse.Acquire());
    mouse.OnMotion(3, -4);
    mouse.OnMotion(2, 1);
    mouse.OnWheel(-2);
    ASSERT_TRUE(mouse.GetState(&state, sizeof(state)));
    EXPECT_EQ(state.x, 5);
    EXPECT_EQ(state.y, -3);
    EXPECT_EQ(state.z, -2 * plat::kWheelNotch);
    ASSERT_TRUE(mouse.GetState(&state, sizeof(state)));
    EXPECT_EQ(state.x, 0);
    EXPECT_EQ(state.y, 0);
    EXPECT_EQ(state.z, 0);
}

// A press is remembered until the next read even when the release came first, so a quick click is
// not lost to a slow reader. After that read the button follows its real state.
TEST(PlatMouseDevice, ButtonPressedSinceLastReadReadsDownOnce)
{
    plat::MouseDevice mouse;
    ASSERT_TRUE(mouse.Acquire());
    plat::MouseState state;

    // A click between two reads.
    mouse.OnButton(0, true);
    mouse.OnButton(0, false);
    ASSERT_TRUE(mouse.GetState(&state, sizeof(state)));
    EXPECT_EQ(state.buttons[0], 0x80);
    ASSERT_TRUE(mouse.GetState(&state, sizeof(state)));
    EXPECT_EQ(state.buttons[0], 0);

    // A held button reads down every time.
    mouse.OnButton(3, true);
    for (int read = 0; read < 3; ++read)
    {
        ASSERT_TRUE(mouse.GetState(&state, sizeof(state)));
        EXPECT_EQ(state.buttons[3], 0x80);
        EXPECT_EQ(state.buttons[1], 0);
    }
    mouse.OnButton(3, false);
    mouse.OnButton(4, true); // a fifth button is not part of the record
    // Indexes outside the record, above or below, must be dropped without touching a neighbouring
    // button, which the loop below would reveal.
    mouse.OnButton(-1, true);
    ASSERT_TRUE(mouse.GetState(&state, sizeof(state)));
    for (uint8_t button : state.buttons)
    {
        EXPECT_EQ(button, 0);
    }
}

// The mouse is never acquired here, so the signal does not depend on it. Press and release count
// separately: motion, press, release and wheel make 4.
TEST(PlatMouseDevice, EveryEventSignalsTheNotification)
{
    plat::MouseDevice mouse;
    int signals = 0;
    mouse.SetEventNotification([&signals] { ++signals; });
    mouse.OnMotion(1, 1);
    mouse.OnButton(1, true);
    mouse.OnButton(1, false);
    mouse.OnWheel(1);
    EXPECT_EQ(signals, 4);
    mouse.SetEventNotification(nullptr);
    mouse.OnMotion(1, 1);
    EXPECT_EQ(signals, 4);
}

// Text carries no key of its own, so it is filed under the key that went down last. Releasing a
// key forgets its text and leaves the text of other held keys alone.
TEST(PlatTypedText, KeepsEachTextUnderTheKeyThatTypedIt)
{
    plat::TypedText typed;
    // Shift + A: the window system types "A" after the A key goes down.
    typed.OnKey(plat::kKeyLeftShift, true);
    typed.OnKey(plat::kKeyA, true);
    typed.OnText("A");
    EXPECT_EQ(typed.TextOf(plat::kKeyA), "A");
    EXPECT_EQ(typed.TextOf(plat::kKeyLeftShift), "");

    typed.OnKey(plat::kKeySpace, true);
    typed.OnText(" ");
    typed.OnKey(plat::kKeyA, false);
    EXPECT_EQ(typed.TextOf(plat::kKeyA), "");
    EXPECT_EQ(typed.TextOf(plat::kKeySpace), " ");

    typed.OnKey(plat::kKeySpace, false);
    typed.OnText("x"); // no key went down for it
    for (int key = 0; key < 256; ++key)
    {
        EXPECT_EQ(typed.TextOf(static_cast<uint8_t>(key)), "") << key;
    }
}

} // namespace
