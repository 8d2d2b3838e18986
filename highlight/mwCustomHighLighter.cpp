#include "highlight/mwCustomHighLighter.h"

#include "app/RegistryStore.h"
#include "util/Errors.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace {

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

TmwCustomHighLighter::~TmwCustomHighLighter()
{
    const auto editors = FEditors;
    FEditors.clear();
    for (auto* editor : editors) editor->HighLighterDestroyed();
}

TCharSet TmwCustomHighLighter::WordCharacters() const
{
    TCharSet set;
    for (int c = 33; c <= 255; ++c) set.set(c);
    return set;
}

THighlighterCapabilities TmwCustomHighLighter::Capabilities() const
{
    return hcRegistry;
}

std::string TmwCustomHighLighter::DefaultFilter() const
{
    return FDefaultFilter;
}

void TmwCustomHighLighter::SetDefaultFilter(const std::string& value)
{
    if (value != FDefaultFilter) FDefaultFilter = value;
}

bool TmwCustomHighLighter::ApplyUserSetting(int)
{
    return false;
}

void TmwCustomHighLighter::ListUserSettings(std::vector<std::string>& list)
{
    list.clear();
}

std::string TmwCustomHighLighter::AttributeKey(const std::string& keyPath, const std::string& name)
{
    return keyPath.empty() ? name : keyPath + "\\" + name;
}

bool TmwCustomHighLighter::LoadSettings(RegistryStore& store, const std::string& keyPath)
{
    if (!store.KeyExists(keyPath)) return false;
    for (int i = 0; i < AttributeCount(); ++i) {
        TmwHighLightAttributes* attr = AttributeAt(i);
        if (!attr) continue;
        const std::string key = AttributeKey(keyPath, attr->Name());
        if (!store.KeyExists(key)) return false;
        LoadAttribute(store, key, *attr);
    }
    return true;
}

bool TmwCustomHighLighter::SaveSettings(RegistryStore& store, const std::string& keyPath)
{
    if (!store.CreateKey(keyPath)) return false;
    for (int i = 0; i < AttributeCount(); ++i) {
        const TmwHighLightAttributes* attr = AttributeAt(i);
        if (!attr) continue;
        const std::string key = AttributeKey(keyPath, attr->Name());
        if (!store.CreateKey(key)) return false;
        store.WriteString(key, "Background", ColorText(attr->Background()));
        store.WriteString(key, "Foreground", ColorText(attr->Foreground()));
        store.WriteString(key, "Style", std::to_string(attr->Style()));
    }
    return true;
}

void TmwCustomHighLighter::AddEditor(THighlighterEditor* editor)
{
    if (editor && std::find(FEditors.begin(), FEditors.end(), editor) == FEditors.end())
        FEditors.push_back(editor);
}

void TmwCustomHighLighter::RemoveEditor(THighlighterEditor* editor)
{
    std::erase(FEditors, editor);
}

void TmwCustomHighLighter::RepaintEditors()
{
    // A copy, so that an editor may detach itself while repainting.
    const auto editors = FEditors;
    for (auto* editor : editors) editor->Repaint();
}
