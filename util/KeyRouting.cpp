#include "util/KeyRouting.h"

TKeyRoute RouteKey(const TKeyPress& key)
{
    if (key.bound) return TKeyRoute::Command;
    // Windows reports AltGr as Ctrl+Alt: such a key with printable text is a character of the
    // layout ({ [ @ \ on German or French keyboards), not a command.
    if (key.ctrl && key.alt && key.printableText) return TKeyRoute::Editor;
    if ((key.ctrl || key.alt) && !key.keypad) return TKeyRoute::Drop;
    return TKeyRoute::Editor;
}

int DigitRowDigitFrom(uint32_t code, uint32_t firstCode)
{
    if (code < firstCode || code - firstCode > 9) return -1;
    return static_cast<int>((code - firstCode + 1) % 10);
}
