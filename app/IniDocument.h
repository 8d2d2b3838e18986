#pragma once
// The content of a settings INI file in memory: sections in file order, each with its
// values in order, found through indexes that ignore ASCII letter case (as registry names
// do). Parsing and every lookup take time linear in the text or constant per name, so that
// a file of many thousand values opens at once.
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

struct TIniSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> values;
};

class TIniDocument {
public:
    // Lines before the first section, comments (';', '#'), lines without '=' or without a
    // name are skipped. A section or value named twice keeps one entry, at its first place,
    // with the last value.
    static TIniDocument Parse(std::string_view text);
    // One "[name]" line per section, "key=value" lines with the value escaped (\\, \r, \n,
    // \xHH for other control bytes) and quoted when it has a blank at either end or starts
    // with a quote; a blank line between sections.
    std::string Format() const { return Format(FSections); }
    static std::string Format(const std::vector<TIniSection>& sections);

    const std::vector<TIniSection>& Sections() const { return FSections; }

    bool HasSection(std::string_view section) const;
    // The value, or nullptr when the section or value is missing.
    const std::string* Find(std::string_view section, std::string_view name) const;
    // Adds the section at the end when missing; true when it was added.
    bool AddSection(std::string_view section);
    // Replaces the value, or adds it (and its section) at the end.
    void Set(std::string_view section, std::string_view name, std::string value);
    // True when something was removed.
    bool EraseValue(std::string_view section, std::string_view name);
    bool EraseSection(std::string_view section);

private:
    using TIndex = std::unordered_map<std::string, size_t>; // lower-cased name -> position

    size_t SectionPosition(std::string_view section) const; // npos when missing

    std::vector<TIniSection> FSections;
    std::vector<TIndex> FValueIndex; // one per section, same order
    TIndex FSectionIndex;
};
