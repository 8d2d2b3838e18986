#pragma once
// Colours that stay readable on a dark background. The fixed colours of the highlighter and
// the run log (pure red, blue, dark green) are chosen for a white page; on a dark one they
// are drawn as a lighter colour of the same hue that reaches the contrast of readable text.
//
// Luminance and contrast follow the sRGB definitions of relative luminance (0 black to 1
// white) and contrast ratio ((lighter + 0.05) / (darker + 0.05), 1 to 21).
#include <cstdint>

struct TRgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend constexpr bool operator==(TRgb, TRgb) = default;
};

// The contrast readable text needs against its background.
inline constexpr double kReadableContrast = 4.5;

double RelativeLuminance(TRgb colour);
double ContrastRatio(TRgb a, TRgb b);

// Whether light text reads better on the colour than dark text: below a luminance of about
// 0.18 white has the higher contrast.
bool IsDark(TRgb background);

// The colour with its HSL lightness raised (hue and saturation kept) to the least value at
// which it has `ratio` against the background; unchanged when it has that already. White
// when no lighter colour of the hue reaches the ratio.
TRgb LightenToContrast(TRgb colour, TRgb background, double ratio = kReadableContrast);

// How a fixed colour is drawn on a background: unchanged on a light background, lightened
// to readable contrast on a dark one.
TRgb ReadableOn(TRgb colour, TRgb background);
