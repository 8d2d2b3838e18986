#pragma once
// The content of a settings INI file in memory: sections in file order, each with its
// values in order, found through indexes that ignore ASCII letter case (as registry names
// do). Parsing and every lookup take time linear in the text or constant per name, so that
// a file of many thousand values opens at once.
//
// The file is the user's as much as the program's: comments, blank lines and lines the
// program does not understand stay where they are, a value that is not changed keeps its
// line as written, and a byte-order mark at the start is read past and written back.
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// A section's name and values, in file order (the parsed view of a file).
struct TIniSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> values;
};

class TIniDocument {
public:
    // Comments (';', '#'), lines without '=' or without a name, and lines before the first
    // section are kept as they stand but hold no value. A section or value named twice
    // keeps one entry, at its first place, with the last value.
    static TIniDocument Parse(std::string_view text);
    // The lines as read, with each value set since in place of its line ("key=value", the
    // value escaped: \\, \r, \n, \xHH for other control bytes; quoted when it has a blank
    // at either end or starts with a quote). A new value goes after the last value of its
    // section, a new section at the end after a blank line.
    std::string Format() const;
    // A fresh file of these sections.
    static std::string Format(const std::vector<TIniSection>& sections);

    // The sections that exist, with their values.
    std::vector<TIniSection> Sections() const;

    bool HasSection(std::string_view section) const;
    // The value, or nullptr when the section or value is missing.
    const std::string* Find(std::string_view section, std::string_view name) const;
    // Adds the section at the end when missing; true when it was added.
    bool AddSection(std::string_view section);
    // Replaces the value, or adds it (and its section).
    void Set(std::string_view section, std::string_view name, std::string value);
    // True when something was removed.
    bool EraseValue(std::string_view section, std::string_view name);
    // Removes the section's header and values; its comments and other lines stay in place
    // (and come back under the header when the section is added again).
    bool EraseSection(std::string_view section);

private:
    using TIndex = std::unordered_map<std::string, size_t>; // lower-cased name -> position

    struct TLine {
        std::string raw;       // the line as read, without its '\n'
        bool isValue = false;  // a live value: key and value hold it
        bool written = false;  // set since it was read: formatted anew
        bool erased = false;   // removed: not written
        std::string key;
        std::string value;
    };
    struct TSection {
        std::string name;
        std::string header;      // the header line as read; empty for a new section
        bool exists = true;      // false after EraseSection
        std::vector<TLine> lines;
        TIndex index;            // values by name -> position in lines
        size_t valuesEnd = 0;    // one past the last value line: where a new value goes
    };

    size_t SectionPosition(std::string_view section) const; // npos when missing (or erased)
    size_t EnsureSection(std::string_view section);
    void AppendLine(TSection& section, TLine line);

    std::string FByteOrderMark;     // "\xEF\xBB\xBF" when the file began with one
    std::string FNewline = "\n";    // what new lines end with: the file's own line end
    std::vector<std::string> FPreamble; // lines before the first section
    std::vector<TSection> FSections;
    TIndex FSectionIndex;           // every section ever named, erased ones too
};
