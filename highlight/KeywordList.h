#pragma once
// The highlighter's keyword list: kept sorted under a case-insensitive comparison, and
// a string equal to an existing entry apart from letter case is ignored (the entry
// added first stays).
//
// The comparison folds ASCII letters to upper case and compares bytes: the empty string
// comes first, then "---", then digit strings, then words regardless of case. Folding to
// upper case keeps "_" after the letters, so a list whose entries are all upper case is
// also in byte order, which the case-insensitive keyword search relies on.
#include <string>
#include <string_view>
#include <vector>

class TKeywordList {
public:
    // <0, 0 or >0 as a sorts before, equal to or after b.
    static int Compare(std::string_view a, std::string_view b);

    int Count() const { return static_cast<int>(FItems.size()); }
    bool Empty() const { return FItems.empty(); }
    const std::string& operator[](int index) const { return FItems[static_cast<size_t>(index)]; }
    const std::vector<std::string>& Items() const { return FItems; }

    // Adds in sorted position; false when an entry equal under Compare is already there.
    bool Add(std::string_view entry);
    // True when an entry equals the text under Compare; index is then the lowest such
    // entry, else the position where the text would be inserted.
    bool Find(std::string_view text, int& index) const;
    void Clear() { FItems.clear(); }
    // Empties the list, then adds the lines one by one.
    void Assign(const std::vector<std::string>& lines);

    // Every entry followed by CR LF.
    std::string Text() const;
    // Replaces the content by the lines of text (split at CR LF, CR or LF; a NUL ends the
    // text; a break at the very end adds no line).
    void SetText(std::string_view text);

private:
    std::vector<std::string> FItems;
};
