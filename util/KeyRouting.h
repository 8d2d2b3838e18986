#pragma once
// Decisions of the code editor's key handling that need no widget: where a key press goes,
// and which digit a key of the main digit row carries whatever the layout or Shift state.
#include <cstdint>

// Where the editor sends a key press.
enum class TKeyRoute {
    Command,  // a bound editor command
    Editor,   // the editor's own handling: text, or nothing for keys it does not know
    Drop,     // an unbound command key: inserts nothing
};

struct TKeyPress {
    bool bound = false;          // found in the binding table
    bool ctrl = false;
    bool alt = false;
    bool keypad = false;
    bool printableText = false;  // the key carries text without control characters
};

TKeyRoute RouteKey(const TKeyPress& key);

// The digit (1..9 then 0) of the key at `code` on the main digit row whose key "1" has the
// code `firstCode`; -1 for any other code.
int DigitRowDigitFrom(uint32_t code, uint32_t firstCode);

// The same for the native scan code of this platform's key events; -1 when the code is
// unknown (0) or not on the digit row.
int DigitRowDigit(uint32_t nativeScanCode);
