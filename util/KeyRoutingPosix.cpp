// X11 and Wayland report the keycode (Linux input code + 8) as the scan code: the digit row
// runs from keycode 10 ("1") to 19 ("0") on every PC keyboard, whatever the layout.
#include "util/KeyRouting.h"

int DigitRowDigit(uint32_t nativeScanCode)
{
#ifdef __APPLE__
    (void)nativeScanCode;
    return -1; // macOS key codes follow another order; Qt's key code is used there
#else
    return DigitRowDigitFrom(nativeScanCode, 10);
#endif
}
