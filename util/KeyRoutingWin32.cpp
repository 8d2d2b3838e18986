// Windows reports the keyboard's set-1 scan code: the digit row runs from 0x02 ("1") to
// 0x0B ("0"), whatever the layout.
#include "util/KeyRouting.h"

int DigitRowDigit(uint32_t nativeScanCode) { return DigitRowDigitFrom(nativeScanCode, 0x02); }
