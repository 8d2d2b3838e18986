#include "highlight/HighlighterSettings.h"

#include "app/RegistryStore.h"
#include "highlight/mwMyGeneralSyn.h"
#include "util/Errors.h"

#include <charconv>
#include <cstdint>
#include <optional>

namespace {

constexpr const char* kKeyWordsValue = "KeyWords";

// The subkey of one attribute under keyPath.
std::string AttributeKey(const std::string& keyPath, const std::string& name)
{
    return keyPath.empty() ? name : keyPath + "\\" + name;
}

// A stored integer; colours may have been written as signed or unsigned 32-bit values.
std::optional<std::uint32_t> ReadNumber(const RegistryStore& store, const std::string& key, const char* name)
{
    const auto text = store.ReadString(key, name);
    if (!text) return std::nullopt;
    long long value = 0;
    const char* first = text->data();
    const char* last = first + text->size();
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || value < INT32_MIN || value > UINT32_MAX)
        throw EQuillrunError("Invalid data type for '" + std::string(name) + "'");
    return static_cast<std::uint32_t>(value);
}

void LoadAttribute(const RegistryStore& store, const std::string& key, TmwHighLightAttributes& attr)
{
    if (const auto value = ReadNumber(store, key, "Background")) attr.SetBackground(TColor::FromCode(*value));
    if (const auto value = ReadNumber(store, key, "Foreground")) attr.SetForeground(TColor::FromCode(*value));
    if (const auto value = ReadNumber(store, key, "Style")) attr.SetStyle(static_cast<TFontStyles>(*value & fsAll));
}

std::string ColorText(TColor color)
{
    return std::to_string(static_cast<std::int32_t>(color.Code()));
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
        store.WriteString(key, "Background", ColorText(attr->Background()));
        store.WriteString(key, "Foreground", ColorText(attr->Foreground()));
        store.WriteString(key, "Style", std::to_string(attr->Style()));
    }
    return true;
}
