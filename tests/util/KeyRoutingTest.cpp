// Where the code editor sends a key press, and the digit of a key found by its place on the
// digit row.
#include "util/KeyRouting.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyRouting, RoutesEachKindOfKeyPress)
{
    const struct {
        const char* name;
        TKeyPress key;
        TKeyRoute route;
    } rows[] = {
        {"bound key", {.bound = true, .ctrl = true}, TKeyRoute::Command},
        {"bound Ctrl+Alt key with text", {.bound = true, .ctrl = true, .alt = true, .printableText = true},
         TKeyRoute::Command},
        {"plain letter", {.printableText = true}, TKeyRoute::Editor},
        {"Linux AltGr letter (no Ctrl, no Alt)", {.printableText = true}, TKeyRoute::Editor},
        {"Windows AltGr letter (Ctrl+Alt with text)", {.ctrl = true, .alt = true, .printableText = true},
         TKeyRoute::Editor},
        {"unbound Ctrl letter", {.ctrl = true, .printableText = true}, TKeyRoute::Drop},
        {"unbound Alt letter", {.alt = true, .printableText = true}, TKeyRoute::Drop},
        {"unbound Ctrl+Alt key without text", {.ctrl = true, .alt = true}, TKeyRoute::Drop},
        {"Ctrl on the keypad", {.ctrl = true, .keypad = true}, TKeyRoute::Editor},
        {"key without text or modifier", {}, TKeyRoute::Editor},
    };
    for (const auto& row : rows) EXPECT_EQ(RouteKey(row.key), row.route) << row.name;
}

TEST(KeyRouting, DigitRowKeysCarryTheirDigitOnEachPlatform)
{
    // code of the key "1" on X11/Wayland (keycode) and on Windows (scan code)
    for (const uint32_t first : {10u, 0x02u}) {
        EXPECT_EQ(DigitRowDigitFrom(first - 1, first), -1) << first; // the key left of "1"
        for (int place = 0; place < 9; ++place)
            EXPECT_EQ(DigitRowDigitFrom(first + place, first), place + 1) << first;
        EXPECT_EQ(DigitRowDigitFrom(first + 9, first), 0) << first;
        EXPECT_EQ(DigitRowDigitFrom(first + 10, first), -1) << first; // the key right of "0"
        EXPECT_EQ(DigitRowDigitFrom(0, first), -1) << first;
    }
}

TEST(KeyRouting, ThisPlatformsScanCodesOfTheDigitRow)
{
#ifdef _WIN32
    const uint32_t one = 0x02, zero = 0x0B, q = 0x10;
#else
    const uint32_t one = 10, zero = 19, q = 24;
#endif
    EXPECT_EQ(DigitRowDigit(one), 1);
    EXPECT_EQ(DigitRowDigit(one + 2), 3);
    EXPECT_EQ(DigitRowDigit(zero), 0);
    EXPECT_EQ(DigitRowDigit(q), -1);
    EXPECT_EQ(DigitRowDigit(0), -1); // synthetic events carry no scan code
}

} // namespace
