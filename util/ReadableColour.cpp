/*
 * Measures how light a colour is and, on a dark background, lightens it until it can be read
 * there. ReadableOn passes only colours on dark backgrounds to LightenToContrast, which searches
 * HSL lightness and turns each try back into whole channels, so that contrast is judged on a
 * colour that can be drawn.
 */
#include "util/ReadableColour.h"

#include <algorithm>
#include <cmath>

namespace {

double Linear(std::uint8_t channel)
{
    const double c = channel / 255.0;
    // Small values take the straight piece, the rest the curve: channel 10 (0.039) is divided by
    // 12.92, channel 11 (0.043) goes through the power.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

struct THsl {
    double hue;        // 0 to 6, in sixths of the circle
    double saturation; // 0 to 1
    double lightness;  // 0 to 1
};

THsl ToHsl(TRgb c)
{
    const double r = c.red / 255.0, g = c.green / 255.0, b = c.blue / 255.0;
    const double most = std::max({r, g, b});
    const double least = std::min({r, g, b});
    const double chroma = most - least;
    const double lightness = (most + least) / 2;
    if (chroma == 0) return {0, 0, lightness};
    double hue;
    // With green below blue the quotient is negative; adding 6 before fmod brings it into range.
    // Magenta (255, 0, 255) gives -1, then 5.
    if (most == r) hue = std::fmod((g - b) / chroma + 6, 6);
    else if (most == g) hue = (b - r) / chroma + 2;
    else hue = (r - g) / chroma + 4;
    // The divisor is 0 only at lightness 0 or 1, where chroma is 0 too and the grey case has
    // returned.
    const double saturation = chroma / (1 - std::abs(2 * lightness - 1));
    return {hue, std::min(1.0, saturation), lightness};
}

TRgb FromHsl(THsl hsl)
{
    const double chroma = (1 - std::abs(2 * hsl.lightness - 1)) * hsl.saturation;
    const double x = chroma * (1 - std::abs(std::fmod(hsl.hue, 2) - 1));
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(hsl.hue) % 6) {
    case 0: r = chroma; g = x; break;
    case 1: r = x; g = chroma; break;
    case 2: g = chroma; b = x; break;
    case 3: g = x; b = chroma; break;
    case 4: r = x; b = chroma; break;
    default: r = chroma; b = x; break;
    }
    const double m = hsl.lightness - chroma / 2;
    const auto channel = [m](double v) {
        return static_cast<std::uint8_t>(std::clamp(std::lround((v + m) * 255), 0L, 255L));
    };
    return {channel(r), channel(g), channel(b)};
}

} // namespace

double RelativeLuminance(TRgb colour)
{
    return 0.2126 * Linear(colour.red) + 0.7152 * Linear(colour.green) + 0.0722 * Linear(colour.blue);
}

double ContrastRatio(TRgb a, TRgb b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool IsDark(TRgb background)
{
    return ContrastRatio(background, TRgb{255, 255, 255}) > ContrastRatio(background, TRgb{0, 0, 0});
}

TRgb LightenToContrast(TRgb colour, TRgb background, double ratio)
{
    if (ContrastRatio(colour, background) >= ratio) return colour;
    const TRgb white{255, 255, 255};
    THsl hsl = ToHsl(colour);
    if (ContrastRatio(white, background) < ratio) return white;
    // Luminance grows with lightness: the least lightness that reaches the ratio, found by
    // halving, then checked on the rounded colour.
    double low = hsl.lightness, high = 1.0;
    // high starts at white, which passed above, and moves only to values that pass. A colour
    // darker than the background loses contrast at first, but it started below the ratio, so the
    // search still has one crossing to find.
    for (int i = 0; i < 40; ++i) {
        const double mid = (low + high) / 2;
        if (ContrastRatio(FromHsl({hsl.hue, hsl.saturation, mid}), background) >= ratio) high = mid;
        else low = mid;
    }
    hsl.lightness = high;
    TRgb result = FromHsl(hsl);
    // Rounding to whole channels may land a hair below the ratio: step up until it holds.
    while (ContrastRatio(result, background) < ratio && hsl.lightness < 1.0) {
        hsl.lightness = std::min(1.0, hsl.lightness + 1.0 / 510);
        result = FromHsl(hsl);
    }
    return result;
}

TRgb ReadableOn(TRgb colour, TRgb background)
{
    // Where IsDark changes its answer, white has a contrast of about 4.58, so on a dark background
    // white reaches the default ratio of 4.5.
    return IsDark(background) ? LightenToContrast(colour, background) : colour;
}
