#pragma once
// The readable-colour rules (util/ReadableColour.h) for Qt colours and palettes.
#include "util/ReadableColour.h"

#include <QColor>
#include <QPalette>

inline TRgb ToRgb(const QColor& c)
{
    return {static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()), static_cast<std::uint8_t>(c.blue())};
}

// Whether the palette's window colour (the text background) is dark.
inline bool IsDarkPalette(const QPalette& palette)
{
    return IsDark(ToRgb(palette.color(QPalette::Base)));
}

// A fixed colour as drawn on the background of a palette: itself on a light palette, a
// lighter colour of its hue with readable contrast against `background` on a dark one.
inline QColor ReadableFixedColour(const QColor& fixed, const QColor& background, const QPalette& palette)
{
    if (!IsDarkPalette(palette)) return fixed;
    const TRgb c = LightenToContrast(ToRgb(fixed), ToRgb(background));
    return QColor(c.red, c.green, c.blue);
}
