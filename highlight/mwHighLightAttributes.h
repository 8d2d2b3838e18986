#pragma once
// Colours and font style that one kind of token is painted with, plus the colour and
// font-style values they are made of.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// A colour: a fixed RGB value, or one of the system's colours that the front end
// resolves from the current palette when it paints.
class TColor {
public:
    enum class TSystemColor : std::uint8_t { Window = 5, WindowText = 8, BtnFace = 15 };

    constexpr TColor() = default;
    static constexpr TColor Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        return TColor((std::uint32_t(b) << 16) | (std::uint32_t(g) << 8) | r);
    }
    static constexpr TColor System(TSystemColor color) { return TColor(kSystemBit | std::uint32_t(color)); }
    // The platform's colour value, also the stored form: 0x00BBGGRR for a fixed colour (the
    // layout of Windows' COLORREF, red in the low byte), 0x80000000 + index for a system colour.
    static constexpr TColor FromCode(std::uint32_t code) { return TColor(code); }
    constexpr std::uint32_t Code() const { return FCode; }

    constexpr bool IsSystem() const { return (FCode & kSystemBit) != 0; }
    constexpr TSystemColor SystemColor() const { return TSystemColor(FCode & 0xFF); }
    constexpr std::uint8_t Red() const { return std::uint8_t(FCode); }
    constexpr std::uint8_t Green() const { return std::uint8_t(FCode >> 8); }
    constexpr std::uint8_t Blue() const { return std::uint8_t(FCode >> 16); }

    friend constexpr bool operator==(TColor, TColor) = default;

private:
    static constexpr std::uint32_t kSystemBit = 0x80000000u;
    constexpr explicit TColor(std::uint32_t code) : FCode(code) {}
    std::uint32_t FCode = 0;
};

inline constexpr TColor clWindow = TColor::System(TColor::TSystemColor::Window);
inline constexpr TColor clWindowText = TColor::System(TColor::TSystemColor::WindowText);
inline constexpr TColor clBtnFace = TColor::System(TColor::TSystemColor::BtnFace);
inline constexpr TColor clBlack = TColor::Rgb(0, 0, 0);
inline constexpr TColor clRed = TColor::Rgb(255, 0, 0);
inline constexpr TColor clGreen = TColor::Rgb(0, 128, 0);
inline constexpr TColor clBlue = TColor::Rgb(0, 0, 255);

// A set of font styles; the bit values are also the stored form.
using TFontStyles = std::uint8_t;
inline constexpr TFontStyles fsBold = 1;
inline constexpr TFontStyles fsItalic = 2;
inline constexpr TFontStyles fsUnderline = 4;
inline constexpr TFontStyles fsStrikeOut = 8;
inline constexpr TFontStyles fsAll = fsBold | fsItalic | fsUnderline | fsStrikeOut;

class TmwHighLightAttributes {
public:
    using TChangeHandler = std::function<void(TmwHighLightAttributes&)>;

    // Background clWindow, foreground clWindowText.
    explicit TmwHighLightAttributes(std::string name, TFontStyles style = 0);
    TmwHighLightAttributes(const TmwHighLightAttributes&) = delete;
    TmwHighLightAttributes& operator=(const TmwHighLightAttributes&) = delete;

    const std::string& Name() const { return FName; }

    TColor Background() const { return FBackground; }
    TColor Foreground() const { return FForeground; }
    TFontStyles Style() const { return FStyle; }
    // Each setter notifies the handlers only when the value really changes.
    void SetBackground(TColor value);
    void SetForeground(TColor value);
    void SetStyle(TFontStyles value);

    // Returns an id for RemoveChangeHandler.
    int AddChangeHandler(TChangeHandler handler);
    void RemoveChangeHandler(int id);

private:
    void Changed();

    std::string FName;
    TColor FBackground = clWindow;
    TColor FForeground = clWindowText;
    TFontStyles FStyle = 0;
    std::vector<std::pair<int, TChangeHandler>> FHandlers;
    int FNextHandlerId = 1;
};
