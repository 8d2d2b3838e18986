#include "highlight/HighlighterSettings.h"

#include "util/RegistryStore.h"
#include "highlight/mwMyGeneralSyn.h"

#include <cstdint>
#include <optional>

namespace {

constexpr const char* kKeyWordsValue = "KeyWords";

// The subkey of one attribute under keyPath.
std::string AttributeKey(const std::string& keyPath, const std::string& name)
{
    return keyPath.empty() ? name : keyPath + "\\" + name;
}

// A colour as it was stored before colours took the platform's layout: red in the high
// byte (0x00RRGGBB); a system colour was stored as it is now.
TColor ColorFromRedHigh(std::uint32_t value)
{
    const TColor asStored = TColor::FromCode(value);
    if (asStored.IsSystem()) return asStored;
    const std::uint32_t swapped =
        (value & 0xFF00FF00u) | ((value & 0xFFu) << 16) | ((value >> 16) & 0xFFu); // red and blue change places
    return TColor::FromCode(swapped);
}

struct TStoredNumber {
    std::uint32_t value;
    bool olderText; // a text value in a store with integer values: written before they were integers
};

// An integer value. Where the store types its integers (the registry), a text value is one
// written by the older form of these settings, which stored every number as text.
std::optional<TStoredNumber> ReadNumber(const RegistryStore& store, const std::string& key, const char* name)
{
    if (store.TypedIntegers() && store.ValueType(key, name) == TRegValueType::String) {
        const auto text = store.ReadString(key, name);
        if (!text) return std::nullopt;
        return TStoredNumber {RegistryStore::IntegerFromText(*text, name), true};
    }
    if (const auto value = store.ReadInteger(key, name)) return TStoredNumber {*value, false};
    return std::nullopt;
}

std::optional<TColor> ReadColor(const RegistryStore& store, const std::string& key, const char* name)
{
    const auto number = ReadNumber(store, key, name);
    if (!number) return std::nullopt;
    return number->olderText ? ColorFromRedHigh(number->value) : TColor::FromCode(number->value);
}

void LoadAttribute(const RegistryStore& store, const std::string& key, TmwHighLightAttributes& attr)
{
    if (const auto color = ReadColor(store, key, "Background")) attr.SetBackground(*color);
    if (const auto color = ReadColor(store, key, "Foreground")) attr.SetForeground(*color);
    if (const auto style = ReadNumber(store, key, "Style"))
        attr.SetStyle(static_cast<TFontStyles>(style->value & fsAll));
}

} // namespace

bool LoadHighlighterSettings(const RegistryStore& store, const std::string& keyPath, TmwMyGeneralSyn& highlighter)
{
    if (!store.KeyExists(keyPath)) return false;
    if (const auto text = store.ReadString(keyPath, kKeyWordsValue)) highlighter.KeyWords().SetText(*text);
    for (int i = 0; i < highlighter.AttributeCount(); ++i) {
        TmwHighLightAttributes* attr = highlighter.AttributeAt(i);
        if (!attr) continue;
        const std::string key = AttributeKey(keyPath, attr->Name());
        if (!store.KeyExists(key)) return false;
        LoadAttribute(store, key, *attr);
    }
    return true;
}

bool SaveHighlighterSettings(RegistryStore& store, const std::string& keyPath, TmwMyGeneralSyn& highlighter)
{
    if (!store.CreateKey(keyPath)) return false;
    store.WriteString(keyPath, kKeyWordsValue, highlighter.KeyWords().Text());
    for (int i = 0; i < highlighter.AttributeCount(); ++i) {
        const TmwHighLightAttributes* attr = highlighter.AttributeAt(i);
        if (!attr) continue;
        const std::string key = AttributeKey(keyPath, attr->Name());
        if (!store.CreateKey(key)) return false;
        store.WriteInteger(key, "Background", attr->Background().Code());
        store.WriteInteger(key, "Foreground", attr->Foreground().Code());
        store.WriteInteger(key, "Style", attr->Style());
    }
    return true;
}
