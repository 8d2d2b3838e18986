/*
 * Turns INI text into sections and values, answers lookups, takes edits and writes the text back.
 * Parse and Set fill two parallel vectors, one holding the sections and one holding an index per
 * section, while a third index maps section names to positions in both. Each method that adds or
 * erases must update vectors and indexes together, since lookups use the stored positions
 * unchecked. Unescape and AppendEscaped are counterparts: what the writer escapes or quotes, the
 * reader restores.
 */
#include "app/IniDocument.h"

#include "util/StrUtils.h"

#include <cstdio>

namespace {

constexpr size_t npos = static_cast<size_t>(-1);

// Strips '\r' only at the back, where a CRLF line ending leaves it once the text is split at '\n'.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Gives -1 for a non-digit, so Unescape can test both characters before it combines them.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Unescape(std::string_view raw)
{
    raw = Trim(raw);
    // Only the outer pair goes: a value "a" that has its own quotes is stored as ""a"" and comes
    // back with them. The size check keeps a lone quote from counting as both ends.
    if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') raw = raw.substr(1, raw.size() - 2);
    std::string value;
    value.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c != '\\' || i + 1 == raw.size()) {
            value += c;
            continue;
        }
        const char e = raw[i + 1];
        if (e == '\\') { value += '\\'; ++i; }
        else if (e == 'r') { value += '\r'; ++i; }
        else if (e == 'n') { value += '\n'; ++i; }
        else if (e == 't') { value += '\t'; ++i; }
        else if (e == 'x' && i + 3 < raw.size() && HexDigit(raw[i + 2]) >= 0 && HexDigit(raw[i + 3]) >= 0) {
            value += static_cast<char>(HexDigit(raw[i + 2]) * 16 + HexDigit(raw[i + 3]));
            i += 3;
        } else {
            // Only the backslash is added here; the next pass copies the character after it.
            value += c; // an unknown escape stands for itself
        }
    }
    return value;
}

void AppendEscaped(std::string& out, std::string_view value)
{
    // Parse and Unescape trim blanks, so an outer space survives only inside quotes. A tab needs
    // none, as it is written as \x09.
    const bool quote = !value.empty()
        && (value.front() == ' ' || value.back() == ' ' || value.front() == '"');
    if (quote) out += '"';
    for (const char c : value) {
        // Without the cast, bytes from 0x80 up could be negative where char is signed, and would
        // pass the < 0x20 test and be escaped.
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\') out += "\\\\";
        else if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else if (u < 0x20 || u == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            out += hex;
        } else out += c;
    }
    if (quote) out += '"';
}

} // namespace

TIniDocument TIniDocument::Parse(std::string_view text)
{
    TIniDocument doc;
    // Both pointers refer to vector elements, which push_back may move, so they are set again
    // after each section header. Adding values leaves the sections themselves in place.
    TIniSection* current = nullptr;
    TIndex* currentIndex = nullptr;
    size_t start = 0;
    // With no final '\n', end becomes text.size() and start passes it, which ends the loop. When
    // start equals the size, the last line is empty and skipped.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = Trim(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[' && line.back() == ']') {
            const size_t at = doc.FSections.size();
            // A repeated header finds the earlier position, so its values join the first section,
            // which keeps its first spelling.
            const auto [it, added] = doc.FSectionIndex.try_emplace(LowerCaseAscii(Trim(line.substr(1, line.size() - 2))), at);
            if (added) {
                doc.FSections.push_back(TIniSection{std::string(Trim(line.substr(1, line.size() - 2))), {}});
                doc.FValueIndex.emplace_back();
            }
            current = &doc.FSections[it->second];
            currentIndex = &doc.FValueIndex[it->second];
            continue;
        }
        // Splits at the first '=', so the value may contain more of them: a=b=c gives "b=c".
        const auto eq = line.find('=');
        if (eq == std::string_view::npos || current == nullptr) continue; // not a value line
        const std::string_view key = Trim(line.substr(0, eq));
        if (key.empty()) continue;
        std::string value = Unescape(line.substr(eq + 1));
        const auto [it, added] = currentIndex->try_emplace(LowerCaseAscii(key), current->values.size());
        if (added) current->values.emplace_back(std::string(key), std::move(value));
        else current->values[it->second].second = std::move(value); // the last one wins
    }
    return doc;
}

std::string TIniDocument::Format(const std::vector<TIniSection>& sections)
{
    size_t size = 0;
    for (const auto& section : sections) {
        // The 4 covers the brackets, the line end and the blank line before a section; the 2 below
        // covers '=' and the line end. The extra eighth is room for escapes, and the string still
        // grows if that is too little.
        size += section.name.size() + 4;
        for (const auto& [key, value] : section.values) size += key.size() + value.size() + 2;
    }
    std::string text;
    text.reserve(size + size / 8);
    for (const auto& section : sections) {
        if (!text.empty()) text += '\n';
        text += '[';
        text += section.name;
        text += "]\n";
        for (const auto& [key, value] : section.values) {
            text += key;
            text += '=';
            AppendEscaped(text, value);
            text += '\n';
        }
    }
    return text;
}

size_t TIniDocument::SectionPosition(std::string_view section) const
{
    const auto found = FSectionIndex.find(LowerCaseAscii(section));
    return found == FSectionIndex.end() ? npos : found->second;
}

bool TIniDocument::HasSection(std::string_view section) const { return SectionPosition(section) != npos; }

// The pointer leads into the document's own storage, so a later Set or erase may invalidate it.
const std::string* TIniDocument::Find(std::string_view section, std::string_view name) const
{
    const size_t at = SectionPosition(section);
    if (at == npos) return nullptr;
    const auto found = FValueIndex[at].find(LowerCaseAscii(name));
    return found == FValueIndex[at].end() ? nullptr : &FSections[at].values[found->second].second;
}

bool TIniDocument::AddSection(std::string_view section)
{
    const auto [it, added] = FSectionIndex.try_emplace(LowerCaseAscii(section), FSections.size());
    if (!added) return false;
    FSections.push_back(TIniSection{std::string(section), {}});
    FValueIndex.emplace_back();
    return true;
}

void TIniDocument::Set(std::string_view section, std::string_view name, std::string value)
{
    // Ensures the section exists, so the position below cannot be npos. A value already there
    // keeps its place and the spelling of its name.
    AddSection(section);
    const size_t at = SectionPosition(section);
    auto& values = FSections[at].values;
    const auto [it, added] = FValueIndex[at].try_emplace(LowerCaseAscii(name), values.size());
    if (added) values.emplace_back(std::string(name), std::move(value));
    else values[it->second].second = std::move(value);
}

bool TIniDocument::EraseValue(std::string_view section, std::string_view name)
{
    const size_t at = SectionPosition(section);
    if (at == npos) return false;
    TIndex& index = FValueIndex[at];
    const auto found = index.find(LowerCaseAscii(name));
    if (found == index.end()) return false;
    auto& values = FSections[at].values;
    // Copied because erasing the index entry invalidates found, while the loop still needs the
    // position.
    const size_t gone = found->second;
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(gone));
    index.erase(found);
    // Closes the gap: with positions 0, 1, 2 and 1 erased, 2 becomes 1. This visits each remaining
    // value, so its cost grows with the section.
    for (auto& entry : index)
        if (entry.second > gone) --entry.second;
    return true;
}

bool TIniDocument::EraseSection(std::string_view section)
{
    const size_t at = SectionPosition(section);
    if (at == npos) return false;
    FSections.erase(FSections.begin() + static_cast<std::ptrdiff_t>(at));
    // Must drop the same position as the line above, or later sections would be searched through a
    // neighbour's index.
    FValueIndex.erase(FValueIndex.begin() + static_cast<std::ptrdiff_t>(at));
    FSectionIndex.erase(LowerCaseAscii(section));
    for (auto& entry : FSectionIndex)
        if (entry.second > at) --entry.second;
    return true;
}
