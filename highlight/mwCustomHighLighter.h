#pragma once
// The base of the editor's highlighters: the scanning contract the editor drives line
// by line, the attributes and the list of editors to repaint. Storing the attributes is
// in HighlighterSettings, painting on a canvas in HighlightCanvas.
//
// How an editor drives it: RestoreRange (or ClearRange for line 0) with the state stored
// for a line, StartLine with the line's NUL-terminated text, then TokenText / TokenStart /
// NextToken until AtLineEnd; CurrentRange is then the state in force at the next line.
#include "highlight/mwHighLightAttributes.h"

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

// An editor that shows text painted by a highlighter.
class THighlighterEditor {
public:
    virtual ~THighlighterEditor() = default;
    // Paint again: colours, keywords or comment syntax have changed.
    virtual void Repaint() = 0;
    // The highlighter is being destroyed; the editor must forget it.
    virtual void HighLighterDestroyed() = 0;
};

using TCharSet = std::bitset<256>;

using THighlighterCapabilities = std::uint32_t;
inline constexpr THighlighterCapabilities hcUserSettings = 1;
inline constexpr THighlighterCapabilities hcRegistry = 2;

class TmwCustomHighLighter {
public:
    TmwCustomHighLighter() = default;
    TmwCustomHighLighter(const TmwCustomHighLighter&) = delete;
    TmwCustomHighLighter& operator=(const TmwCustomHighLighter&) = delete;
    virtual ~TmwCustomHighLighter();

    // The contract, in slot order.
    virtual TCharSet WordCharacters() const;                 // "!" (33) to 255
    virtual std::string LanguageTitle() const = 0;
    virtual int AttributeCount() const = 0;
    virtual TmwHighLightAttributes* AttributeAt(int index) = 0;
    virtual THighlighterCapabilities Capabilities() const;   // hcRegistry
    virtual std::string DefaultFilter() const;
    virtual void SetDefaultFilter(const std::string& value);
    virtual bool AtLineEnd() const = 0;
    virtual std::intptr_t CurrentRange() const = 0;
    virtual std::string TokenText() const = 0;
    virtual int TokenStart() const = 0;
    virtual void NextToken() = 0;
    // The text is borrowed, not copied: it must stay alive and unchanged until the line is done.
    virtual void StartLine(const char* text) = 0;
    virtual void RestoreRange(std::intptr_t value) = 0;
    virtual void ClearRange() = 0;
    virtual bool ApplyUserSetting(int index);
    virtual void ListUserSettings(std::vector<std::string>& list);

    // Editors add themselves when they start showing this highlighter's colours and
    // remove themselves when they stop.
    void AddEditor(THighlighterEditor* editor);
    void RemoveEditor(THighlighterEditor* editor);
    int EditorCount() const { return static_cast<int>(FEditors.size()); }
    void RepaintEditors();

private:
    std::string FDefaultFilter;
    std::vector<THighlighterEditor*> FEditors;
};
