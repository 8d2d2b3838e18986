// Luminance, contrast and the lighter colour a fixed colour is drawn in on a dark background.
#include "util/ReadableColour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Checks colour arithmetic against tables of fixed values, with no state kept between tests.
// RelativeLuminance and ContrastRatio are first pinned to known numbers, and the later tests use
// them to judge what ReadableOn and LightenToContrast return. The dark or light border pinned for
// IsDark decides which background belongs in which table, as colours on a light one must stay
// unchanged.
constexpr TRgb kBlack{0, 0, 0};
constexpr TRgb kWhite{255, 255, 255};
constexpr TRgb kRed{255, 0, 0};
constexpr TRgb kBlue{0, 0, 255};
constexpr TRgb kGreen{0, 128, 0};

// The hue in degrees, or -1 for a grey.
double Hue(TRgb c)
{
    const double r = c.red, g = c.green, b = c.blue;
    const double most = std::max({r, g, b}), least = std::min({r, g, b});
    // Must come before the divisions below, which would divide by zero for a grey.
    if (most == least) return -1;
    double h;
    // Adding 6 before fmod keeps hues between magenta and red positive: purple 128,0,128 gives -1
    // + 6 = 5, so 300 degrees.
    if (most == r) h = std::fmod((g - b) / (most - least) + 6, 6);
    else if (most == g) h = (b - r) / (most - least) + 2;
    else h = (r - g) / (most - least) + 4;
    return h * 60;
}

TEST(ReadableColour, LuminanceAndContrastOfKnownColours)
{
    const struct {
        const char* name;
        TRgb colour;
        double luminance;
    } luminances[] = {
        {"black", kBlack, 0.0},      {"white", kWhite, 1.0},           {"red", kRed, 0.2126},
        {"blue", kBlue, 0.0722},     {"green 128", kGreen, 0.15438},   {"grey 128", {128, 128, 128}, 0.21586},
        {"grey 10 (linear part)", {10, 10, 10}, 10 / 255.0 / 12.92},
    };
    for (const auto& row : luminances) EXPECT_NEAR(RelativeLuminance(row.colour), row.luminance, 1e-4) << row.name;

    const struct {
        const char* name;
        TRgb a, b;
        double ratio;
    } ratios[] = {
        {"white on black", kWhite, kBlack, 21.0}, {"black on white (either order)", kBlack, kWhite, 21.0},
        {"same colour", kRed, kRed, 1.0},         {"blue on white", kBlue, kWhite, 8.592},
        {"red on white", kRed, kWhite, 3.998},    {"green on white", kGreen, kWhite, 5.137},
        {"blue on a dark grey", kBlue, {46, 47, 48}, 1.56},
    };
    // The ratio is (lighter + 0.05) / (darker + 0.05), so white on black is 1.05 / 0.05 = 21 and
    // red on white 1.05 / 0.2626 = 3.998.
    for (const auto& row : ratios) EXPECT_NEAR(ContrastRatio(row.a, row.b), row.ratio, 5e-3) << row.name;
}

TEST(ReadableColour, DarkIsWhereLightTextReadsBetter)
{
    // White and black text contrast equally at a luminance of about 0.179. Grey 117 has 0.178 and
    // grey 118 has 0.181, so these neighbours pin the border.
    const struct {
        const char* name;
        TRgb background;
        bool dark;
    } rows[] = {
        {"black", kBlack, true},
        {"qt6ct darker window", {46, 47, 48}, true},
        {"grey 117, last dark grey", {117, 117, 117}, true},
        {"grey 118, first light grey", {118, 118, 118}, false},
        {"Fusion light window", {255, 255, 255}, false},
        {"button face", {240, 240, 240}, false},
        {"saturated navy", {0, 0, 128}, true},
        {"yellow", {255, 255, 0}, false},
    };
    for (const auto& row : rows) EXPECT_EQ(IsDark(row.background), row.dark) << row.name;
}

// Each fixed colour on dark backgrounds: readable, the same hue, lighter, and not much lighter
// than needed; one that reads well already stays.
TEST(ReadableColour, FixedColoursOnDarkBackgroundsBecomeReadableLighterSameHue)
{
    // A background added here must be dark, or the colours stay as they are and the ratio check
    // fails. Grey 117 is the tightest: even white reaches only about 4.61 on it.
    const TRgb backgrounds[] = {{46, 47, 48}, {30, 30, 30}, kBlack, {53, 53, 53}, {0, 0, 128}, {117, 117, 117}};
    const struct {
        const char* name;
        TRgb colour;
    } colours[] = {{"red", kRed}, {"blue", kBlue}, {"green", kGreen}, {"dark grey", {60, 60, 60}},
                   {"navy", {0, 0, 128}}, {"purple", {128, 0, 128}}};
    for (const TRgb background : backgrounds) {
        for (const auto& row : colours) {
            const std::string where = std::string(row.name) + " on " + std::to_string(background.red) + "," +
                                      std::to_string(background.green) + "," + std::to_string(background.blue);
            const TRgb drawn = ReadableOn(row.colour, background);
            // In this table only red on black gets here, with 0.2626 / 0.05 = 5.25.
            if (ContrastRatio(row.colour, background) >= kReadableContrast) {
                EXPECT_EQ(drawn, row.colour) << where << ": readable already";
                continue;
            }
            EXPECT_GE(ContrastRatio(drawn, background), kReadableContrast) << where;
            EXPECT_LT(ContrastRatio(drawn, background), kReadableContrast + 0.2) << where << ": lighter than needed";
            // The ratio alone would not prove lightening: on grey 117 black also reaches about
            // 4.56.
            EXPECT_GT(RelativeLuminance(drawn), RelativeLuminance(row.colour)) << where;
            if (Hue(row.colour) < 0) EXPECT_EQ(Hue(drawn), -1) << where << ": a grey stays grey";
            else EXPECT_NEAR(Hue(drawn), Hue(row.colour), 3.0) << where;
        }
    }
}

TEST(ReadableColour, ColoursAreKeptWhereNothingNeedsChanging)
{
    const struct {
        const char* name;
        TRgb colour, background;
    } rows[] = {
        // A light background keeps every colour exactly, even one below the ratio.
        {"red on white", kRed, kWhite},
        {"blue on white", kBlue, kWhite},
        {"green on white", kGreen, kWhite},
        {"red on the button face", kRed, {240, 240, 240}},
        {"yellow on white", {255, 255, 0}, kWhite},
        // A colour that reads well on the dark background already.
        {"yellow on black", {255, 255, 0}, kBlack},
        {"light green on a dark grey", {144, 238, 144}, {46, 47, 48}},
    };
    // Red on white has only 3.998, so a low ratio alone must not trigger a change.
    for (const auto& row : rows) EXPECT_EQ(ReadableOn(row.colour, row.background), row.colour) << row.name;
}

TEST(ReadableColour, WhiteWhenNoLighterColourReachesTheRatio)
{
    // Against a mid grey even white has less than 4.5:1: white is the nearest to it.
    const TRgb grey{140, 140, 140};
    EXPECT_LT(ContrastRatio(kWhite, grey), kReadableContrast);
    // Calls LightenToContrast directly because grey 140 counts as light, where ReadableOn would
    // have to keep the blue. White reaches only about 3.36 here.
    EXPECT_EQ(LightenToContrast(kBlue, grey), kWhite);
}

} // namespace
