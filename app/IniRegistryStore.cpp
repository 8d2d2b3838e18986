/*
 * Keeps named string values in an INI text file and edits them by reading, changing and rewriting
 * the whole file. Queries and changes start with Load, which parses the file into FSections, so
 * edits made by another process are picked up. A change is applied to a local copy of those
 * sections and handed to Store, so a failed write leaves FSections as loaded. Escape and Unescape
 * form a pair: a value written by one must come back unchanged from the other.
 */
#include "app/IniRegistryStore.h"

#include "util/Errors.h"
#include "util/FileSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Folds only A to Z, so bytes from 0x80 up must match exactly. The sizes are compared first
// because std::equal reads as many bytes from b as a has.
bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        const auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; };
        return lower(static_cast<unsigned char>(x)) == lower(static_cast<unsigned char>(y));
    });
}

// A carriage return is cut at the back only, which lets files with CRLF line ends parse the same.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Blanks around the raw text go first, then one pair of enclosing quotes, then escapes are
// decoded. In this order the quotes shield blanks that belong to the value.
std::string Unescape(std::string_view raw)
{
    raw = Trim(raw);
    if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') raw = raw.substr(1, raw.size() - 2);
    std::string value;
    value.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        // A backslash in the last position has nothing to escape and is kept.
        if (c != '\\' || i + 1 == raw.size()) {
            value += c;
            continue;
        }
        const char e = raw[i + 1];
        if (e == '\\') { value += '\\'; ++i; }
        else if (e == 'r') { value += '\r'; ++i; }
        else if (e == 'n') { value += '\n'; ++i; }
        else if (e == 't') { value += '\t'; ++i; }
        else if (e == 'x' && i + 3 < raw.size() + 0 && HexDigit(raw[i + 2]) >= 0 && HexDigit(raw[i + 3]) >= 0) {
            // For \x1F this gives 1 * 16 + 15 = 31. Skipping three here and one in the loop header
            // passes all four characters.
            value += static_cast<char>(HexDigit(raw[i + 2]) * 16 + HexDigit(raw[i + 3]));
            i += 3;
        } else {
            value += c; // an unknown escape stands for itself
        }
    }
    return value;
}

std::string Escape(std::string_view value)
{
    std::string out;
    out.reserve(value.size() + 2);
    for (const char c : value) {
        // Where char is signed, a byte such as 0xC3 would be negative and be taken for a control
        // character by the test below 0x20.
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
    // Unescape would trim outer blanks and strip quotes that are part of the value, so one more
    // pair goes around them: "a" with its own quotes is written as ""a"" and reads back as "a". An
    // outer tab needs no quotes, as it is already written as \x09.
    const bool quote = !value.empty()
        && (value.front() == ' ' || value.back() == ' ' || value.front() == '"');
    return quote ? "\"" + out + "\"" : out;
}

} // namespace

std::string IniRegistryStore::DefaultPath()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    // A relative XDG_CONFIG_HOME is ignored, as the XDG base directory specification asks.
    if (xdg && *xdg == '/') base = xdg;
    else {
        const char* home = std::getenv("HOME");
        base = std::string(home ? home : "") + "/.config";
    }
    return base + "/Quillrun/Quillrun.ini";
}

IniRegistryStore::IniRegistryStore(std::string filePath) : FPath(std::move(filePath)) {}

std::vector<IniRegistryStore::Section> IniRegistryStore::Parse(std::string_view text)
{
    std::vector<Section> sections;
    Section* current = nullptr;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        // Without a further line break, end becomes text.size() and start moves one past it, which
        // ends the loop.
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = Trim(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        // A lone "[" fails this test, so the line has at least two characters and size() - 2
        // cannot wrap around.
        if (line.front() == '[' && line.back() == ']') {
            const std::string name(Trim(line.substr(1, line.size() - 2)));
            auto it = std::find_if(sections.begin(), sections.end(),
                                   [&](const Section& s) { return EqualsNoCase(s.name, name); });
            // A repeated section continues the first one of that name. Adding a section may move
            // the others in memory, so current is set anew in the same step.
            current = it != sections.end() ? &*it : &sections.emplace_back(Section{name, {}});
            continue;
        }
        // The first "=" splits the line, so a=b=c gives the key a and the value b=c.
        const auto eq = line.find('=');
        if (eq == std::string_view::npos || current == nullptr) continue; // not a value line
        const std::string key(Trim(line.substr(0, eq)));
        if (key.empty()) continue;
        std::string value = Unescape(line.substr(eq + 1));
        auto it = std::find_if(current->values.begin(), current->values.end(),
                               [&](const auto& kv) { return EqualsNoCase(kv.first, key); });
        // For a repeated key the last value wins but keeps the place of the first.
        if (it != current->values.end()) it->second = std::move(value);
        else current->values.emplace_back(key, std::move(value));
    }
    return sections;
}

std::string IniRegistryStore::Format(const std::vector<Section>& sections)
{
    std::string text;
    for (const auto& section : sections) {
        if (!text.empty()) text += '\n';
        text += "[" + section.name + "]\n";
        for (const auto& [key, value] : section.values) text += key + "=" + Escape(value) + "\n";
    }
    return text;
}

std::string IniRegistryStore::SectionName(std::string_view subkey)
{
    return subkey.empty() ? std::string("General") : std::string(subkey);
}

bool IniRegistryStore::Load() const
{
    // Clearing first means a missing or unreadable file leaves an empty list, not the sections of
    // an earlier read.
    FSections.clear();
    FExists = FileExists(FPath);
    if (!FExists) return false;
    try {
        FSections = Parse(ReadFileBytes(FPath));
    } catch (const EQuillrunError&) {
        FExists = false; // an unreadable file counts as no stored settings
    }
    return FExists;
}

bool IniRegistryStore::Store(const std::vector<Section>& sections) const
{
    // Either separator ends the folder part; a bare file name has no folder to create.
    const auto slash = FPath.find_last_of(std::string("/") + PathSeparator());
    if (slash != std::string::npos && !CreateFolders(FPath.substr(0, slash))) return false;
    try {
        SaveFileBytes(FPath, Format(sections));
    } catch (const EQuillrunError&) {
        return false;
    }
    return true;
}

namespace {
// Being a template, it gives a read-only iterator for FSections in const methods and a writable
// one for the local copies.
template <typename Sections>
auto FindSection(Sections& sections, const std::string& name)
{
    return std::find_if(sections.begin(), sections.end(),
                        [&](const auto& s) { return EqualsNoCase(s.name, name); });
}
} // namespace

bool IniRegistryStore::KeyExists(std::string_view subkey) const
{
    if (!Load()) return false;
    // The program's key exists with the file; a subkey exists with its section.
    return subkey.empty() || FindSection(FSections, SectionName(subkey)) != FSections.end();
}

// An empty subkey adds no section: storing the list as it is suffices to make the file exist.
bool IniRegistryStore::CreateKey(std::string_view subkey)
{
    Load();
    auto sections = FSections;
    const std::string name = SectionName(subkey);
    const bool missing = FindSection(sections, name) == sections.end();
    if (FExists && !missing) return true;
    if (missing && !subkey.empty()) sections.push_back(Section{name, {}});
    return Store(sections);
}

TRegValueType IniRegistryStore::ValueType(std::string_view subkey, std::string_view name) const
{
    return ReadString(subkey, name) ? TRegValueType::String : TRegValueType::Missing;
}

std::optional<std::string> IniRegistryStore::ReadString(std::string_view subkey, std::string_view name) const
{
    if (!Load()) return std::nullopt;
    const auto section = FindSection(FSections, SectionName(subkey));
    if (section == FSections.end()) return std::nullopt;
    for (const auto& [key, value] : section->values)
        if (EqualsNoCase(key, name)) return value;
    return std::nullopt;
}

void IniRegistryStore::WriteString(std::string_view subkey, std::string_view name, std::string_view value)
{
    Load();
    auto sections = FSections;
    const std::string sectionName = SectionName(subkey);
    auto section = FindSection(sections, sectionName);
    if (section == sections.end()) {
        sections.push_back(Section{sectionName, {}});
        // push_back invalidates iterators, so the new section is looked up from the end again.
        section = sections.end() - 1;
    }
    auto it = std::find_if(section->values.begin(), section->values.end(),
                           [&](const auto& kv) { return EqualsNoCase(kv.first, name); });
    if (it != section->values.end()) it->second = std::string(value);
    else section->values.emplace_back(std::string(name), std::string(value));
    // This is the one change that reports a failed write by exception; the others return false.
    if (!Store(sections)) throw EQuillrunError("Failed to set data for '" + std::string(name) + "'");
}

bool IniRegistryStore::DeleteValue(std::string_view subkey, std::string_view name)
{
    if (!Load()) return true;
    auto sections = FSections;
    auto section = FindSection(sections, SectionName(subkey));
    if (section == sections.end()) return true;
    const auto before = section->values.size();
    std::erase_if(section->values, [&](const auto& kv) { return EqualsNoCase(kv.first, name); });
    // A value that was not there counts as deleted, and the file is rewritten only when something
    // was removed.
    return section->values.size() == before || Store(sections);
}

bool IniRegistryStore::DeleteKey(std::string_view subkey)
{
    // The program's own key is not deleted here: an empty subkey returns true with the file
    // untouched.
    if (subkey.empty() || !Load()) return true;
    auto sections = FSections;
    const auto before = sections.size();
    const std::string name = SectionName(subkey);
    std::erase_if(sections, [&](const Section& s) { return EqualsNoCase(s.name, name); });
    return sections.size() == before || Store(sections);
}
