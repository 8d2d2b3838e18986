/*
 * Holds the colours and style of one token kind and tells registered handlers about changes. A
 * setter stores the new value before it calls Changed, so handlers already read the new state.
 */
#include "highlight/mwHighLightAttributes.h"

#include <algorithm>

TmwHighLightAttributes::TmwHighLightAttributes(std::string name, TFontStyles style)
    : FName(std::move(name)), FStyle(style & fsAll)
{
}

void TmwHighLightAttributes::SetBackground(TColor value)
{
    if (value == FBackground) return;
    FBackground = value;
    Changed();
}

void TmwHighLightAttributes::SetForeground(TColor value)
{
    if (value == FForeground) return;
    FForeground = value;
    Changed();
}

void TmwHighLightAttributes::SetStyle(TFontStyles value)
{
    // Unknown bits go before the comparison: 0x12 becomes 2, which is no change when the style is
    // already fsItalic.
    value &= fsAll;
    if (value == FStyle) return;
    FStyle = value;
    Changed();
}

int TmwHighLightAttributes::AddChangeHandler(TChangeHandler handler)
{
    const int id = FNextHandlerId++;
    FHandlers.emplace_back(id, std::move(handler));
    return id;
}

void TmwHighLightAttributes::RemoveChangeHandler(int id)
{
    std::erase_if(FHandlers, [id](const auto& entry) { return entry.first == id; });
}

void TmwHighLightAttributes::Changed()
{
    // A copy, so that a handler may add or remove handlers.
    const auto handlers = FHandlers;
    // A handler removed during this round is still called once, from the copy.
    for (const auto& [id, handler] : handlers)
        if (handler) handler(*this);
}
