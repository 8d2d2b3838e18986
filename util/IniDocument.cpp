/*
 * Reads INI text into sections of lines, lets values be looked up and changed, and writes the text
 * back with untouched lines as they were. Parse cuts the text into raw lines and decodes values;
 * Format walks the same lines and encodes the ones set since. Lookups and edits go through
 * lower-cased indexes that hold positions in the section and line vectors. Those positions must
 * stay true, so erasing marks an entry instead of removing it, and new values go in behind every
 * indexed line.
 */
#include "util/IniDocument.h"

#include "util/StrUtils.h"

#include <cstdio>

namespace {

constexpr size_t npos = static_cast<size_t>(-1);

// The result is a view into the caller's text, valid as long as that text. A '\r' is cut at the
// back only, which takes the carriage return off a line that ended in "\r\n".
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

std::string Unescape(std::string_view raw)
{
    raw = Trim(raw);
    // One pair of quotes goes, after the trim, so blanks inside them survive. The size test keeps
    // a lone quote as a value of its own.
    if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') raw = raw.substr(1, raw.size() - 2);
    std::string value;
    value.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        // A backslash that ends the value has nothing to escape and is kept.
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
            // For \x1F this gives 1 * 16 + 15 = 31; the three extra characters are then skipped.
            value += static_cast<char>(HexDigit(raw[i + 2]) * 16 + HexDigit(raw[i + 3]));
            i += 3;
        } else {
            value += c; // an unknown escape stands for itself
        }
    }
    return value;
}

// Writes what Unescape reads back to the same value. A tab has no branch of its own and goes out
// as \x09.
void AppendEscaped(std::string& out, std::string_view value)
{
    const bool quote = !value.empty()
        && (value.front() == ' ' || value.back() == ' ' || value.front() == '"');
    if (quote) out += '"';
    for (const char c : value) {
        // Plain char may be signed; without the cast, UTF-8 bytes from 0x80 up would be negative,
        // pass the test below 0x20 and be escaped.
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
    constexpr std::string_view mark = "\xEF\xBB\xBF";
    if (text.substr(0, mark.size()) == mark) {
        doc.FByteOrderMark = mark;
        text.remove_prefix(mark.size());
    }
    const size_t firstEnd = text.find('\n');
    // The first line end decides for the whole document; text without any keeps the default "\n".
    if (firstEnd != std::string_view::npos && firstEnd > 0 && text[firstEnd - 1] == '\r') doc.FNewline = "\r\n";

    TSection* current = nullptr; // a section named twice: its later lines join the first
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view raw = text.substr(start, end - start);
        // For a last line without '\n' this passes the size and ends the loop; text that ends in
        // '\n' yields no extra empty line.
        start = end + 1;
        const std::string_view line = Trim(raw);
        // A lone "[" fails the test on its last character, so the line has at least two and the
        // size - 2 below cannot wrap.
        if (!line.empty() && line.front() == '[' && line.back() == ']') {
            const std::string_view name = Trim(line.substr(1, line.size() - 2));
            const auto [it, added] = doc.FSectionIndex.try_emplace(LowerCaseAscii(name), doc.FSections.size());
            if (added) {
                TSection section;
                section.name = std::string(name);
                section.header = std::string(raw);
                doc.FSections.push_back(std::move(section));
            }
            // Adding a section may move the vector's elements, so the pointer is taken anew at
            // each header; nothing is added to FSections until the next one.
            current = &doc.FSections[it->second];
            continue;
        }
        TLine entry;
        // The untrimmed line keeps its '\r', which is why Format adds just "\n" to raw lines.
        entry.raw = std::string(raw);
        if (current == nullptr) {
            doc.FPreamble.push_back(std::move(entry.raw));
            continue;
        }
        // The first '=' splits the line: "a=b=c" is key "a" with value "b=c".
        const auto eq = line.find('=');
        const std::string_view key = eq == std::string_view::npos ? std::string_view() : Trim(line.substr(0, eq));
        if (!key.empty() && line.front() != ';' && line.front() != '#') {
            entry.isValue = true;
            entry.key = std::string(key);
            entry.value = Unescape(line.substr(eq + 1));
        }
        doc.AppendLine(*current, std::move(entry));
    }
    return doc;
}

// Lines that hold no value leave valuesEnd alone: after "a=1", a blank line and a comment it is
// still 1.
void TIniDocument::AppendLine(TSection& section, TLine line)
{
    if (line.isValue) {
        const auto [it, added] = section.index.try_emplace(LowerCaseAscii(line.key), section.lines.size());
        if (!added) {
            // Named before: the first place keeps the last value, written anew.
            TLine& first = section.lines[it->second];
            first.value = std::move(line.value);
            first.written = true;
            return;
        }
        section.lines.push_back(std::move(line));
        section.valuesEnd = section.lines.size();
        return;
    }
    section.lines.push_back(std::move(line));
}

std::string TIniDocument::Format() const
{
    size_t size = FByteOrderMark.size();
    for (const std::string& line : FPreamble) size += line.size() + 1;
    for (const TSection& section : FSections) {
        size += section.header.size() + section.name.size() + 4;
        for (const TLine& line : section.lines) size += line.raw.size() + line.key.size() + line.value.size() + 2;
    }
    std::string text;
    // An estimate with an eighth to spare for escapes; the string still grows if it falls short.
    text.reserve(size + size / 8);
    text += FByteOrderMark;
    bool anyLine = false;
    bool lastBlank = false;
    const auto emit = [&](std::string_view line, std::string_view newline) {
        text += line;
        text += newline;
        anyLine = true;
        lastBlank = Trim(line).empty();
    };
    for (const std::string& line : FPreamble) emit(line, "\n");
    for (const TSection& section : FSections) {
        // An erased section loses its header here, but its remaining lines are still written.
        if (section.exists) {
            if (!section.header.empty()) {
                emit(section.header, "\n");
            } else {
                if (anyLine && !lastBlank) emit("", FNewline); // a new section stands apart
                emit("[" + section.name + "]", FNewline);
            }
        }
        for (const TLine& line : section.lines) {
            if (line.erased) continue;
            if (!line.isValue || !line.written) {
                emit(line.raw, "\n");
                continue;
            }
            std::string formatted = line.key;
            formatted += '=';
            AppendEscaped(formatted, line.value);
            emit(formatted, FNewline);
        }
    }
    return text;
}

std::string TIniDocument::Format(const std::vector<TIniSection>& sections)
{
    TIniDocument doc;
    for (const TIniSection& section : sections) {
        // Added explicitly so that a section without values still gets its header.
        doc.AddSection(section.name);
        for (const auto& [key, value] : section.values) doc.Set(section.name, key, value);
    }
    return doc.Format();
}

std::vector<TIniSection> TIniDocument::Sections() const
{
    std::vector<TIniSection> sections;
    for (const TSection& section : FSections) {
        if (!section.exists) continue;
        TIniSection view {section.name, {}};
        for (const TLine& line : section.lines)
            if (line.isValue) view.values.emplace_back(line.key, line.value);
        sections.push_back(std::move(view));
    }
    return sections;
}

size_t TIniDocument::SectionPosition(std::string_view section) const
{
    const auto found = FSectionIndex.find(LowerCaseAscii(section));
    if (found == FSectionIndex.end() || !FSections[found->second].exists) return npos;
    return found->second;
}

bool TIniDocument::HasSection(std::string_view section) const { return SectionPosition(section) != npos; }

// The pointer leads into the document's own line. Adding values or sections may move it, so copy
// the value before changing the document.
const std::string* TIniDocument::Find(std::string_view section, std::string_view name) const
{
    const size_t at = SectionPosition(section);
    if (at == npos) return nullptr;
    const TSection& s = FSections[at];
    const auto found = s.index.find(LowerCaseAscii(name));
    return found == s.index.end() ? nullptr : &s.lines[found->second].value;
}

// Returns a position rather than a reference, since positions stay true when the vector grows.
size_t TIniDocument::EnsureSection(std::string_view section)
{
    const auto [it, added] = FSectionIndex.try_emplace(LowerCaseAscii(section), FSections.size());
    if (added) {
        TSection fresh;
        fresh.name = std::string(section);
        FSections.push_back(std::move(fresh));
    }
    FSections[it->second].exists = true; // an erased one comes back at its place
    return it->second;
}

bool TIniDocument::AddSection(std::string_view section)
{
    // Must be asked first: after EnsureSection the answer is true in every case.
    const bool existed = HasSection(section);
    EnsureSection(section);
    return !existed;
}

void TIniDocument::Set(std::string_view section, std::string_view name, std::string value)
{
    TSection& s = FSections[EnsureSection(section)];
    const auto found = s.index.find(LowerCaseAscii(name));
    if (found != s.index.end()) {
        TLine& line = s.lines[found->second];
        line.value = std::move(value);
        line.written = true;
        return;
    }
    // After the section's last value, before the comments and blank lines that end it.
    TLine line;
    line.isValue = true;
    line.written = true;
    line.key = std::string(name);
    line.value = std::move(value);
    // Every indexed position is below valuesEnd, so the insert shifts only lines the index does
    // not name. With "a=1" and a comment, the new line takes position 1, the comment moves to 2
    // and valuesEnd becomes 2.
    const size_t at = s.valuesEnd;
    s.lines.insert(s.lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
    s.index.emplace(LowerCaseAscii(name), at);
    s.valuesEnd = at + 1;
}

bool TIniDocument::EraseValue(std::string_view section, std::string_view name)
{
    const size_t at = SectionPosition(section);
    if (at == npos) return false;
    TSection& s = FSections[at];
    const auto found = s.index.find(LowerCaseAscii(name));
    if (found == s.index.end()) return false;
    TLine& line = s.lines[found->second];
    // The line stays in the vector because removing it would shift the positions of those behind
    // it. Setting the name again makes a new line at valuesEnd, not at the old place.
    line.erased = true;
    line.isValue = false;
    s.index.erase(found);
    return true;
}

bool TIniDocument::EraseSection(std::string_view section)
{
    const size_t at = SectionPosition(section);
    if (at == npos) return false;
    TSection& s = FSections[at];
    for (const auto& [name, position] : s.index) {
        s.lines[position].erased = true;
        s.lines[position].isValue = false;
    }
    // With no names left, a section that is added again starts without its old values.
    s.index.clear();
    s.exists = false;
    return true;
}
