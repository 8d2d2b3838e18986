/*
 * Supplies the default answers of a highlighter and keeps the list of attached editors, which are
 * plain pointers it does not own. RepaintEditors and the destructor both walk a copy of that list,
 * since the editors they call may change it.
 */
#include "highlight/mwCustomHighLighter.h"

#include <algorithm>

TmwCustomHighLighter::~TmwCustomHighLighter()
{
    // The list is emptied before the calls, so an editor that answers with RemoveEditor finds
    // nothing to erase.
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

void TmwCustomHighLighter::AddEditor(THighlighterEditor* editor)
{
    // Null and repeats are ignored, so one RemoveEditor undoes several AddEditor calls.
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
