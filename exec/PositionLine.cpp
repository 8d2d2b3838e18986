#include "exec/PositionLine.h"

#include "util/StrUtils.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Bytes that can be part of a file name next to the one looked for: letters, digits and the
// punctuation of file names. Anything else (a path separator, a blank, a quote, a bracket)
// ends a name.
bool IsNameByte(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-' || c == '.'
        || c == '~' || u >= 0x80;
}

// Reads a number of least to kMaxPositionNumber at at; on success moves at behind it.
std::optional<int> ReadNumber(std::string_view text, std::size_t& at, long long least = 1)
{
    std::size_t i = at;
    long long value = 0;
    while (i < text.size() && IsDigit(text[i])) {
        value = value * 10 + (text[i] - '0');
        if (value > kMaxPositionNumber) return std::nullopt;
        ++i;
    }
    if (i == at || value < least) return std::nullopt;
    at = i;
    return static_cast<int>(value);
}

bool Skip(std::string_view text, std::size_t& at, char c)
{
    if (at < text.size() && text[at] == c) {
        ++at;
        return true;
    }
    return false;
}

void SkipBlanks(std::string_view text, std::size_t& at)
{
    while (at < text.size() && text[at] == ' ') ++at;
}

// The line and column written right after a name, from at on.
std::optional<TSourcePosition> ReadReference(std::string_view text, std::size_t at)
{
    TSourcePosition position;
    // A quoted name: File "script.webl", line 3.
    if (!Skip(text, at, '"')) Skip(text, at, '\'');
    if (Skip(text, at, ':')) {
        const auto line = ReadNumber(text, at);
        if (!line) return std::nullopt;
        position.line = *line;
        // A column only where digits follow the second colon ("name:12: error" has none).
        // Tools that count columns from 0 print 0 for the first: that names the line alone.
        if (at + 1 < text.size() && text[at] == ':' && IsDigit(text[at + 1])) {
            ++at;
            const auto column = ReadNumber(text, at, 0);
            if (!column) return std::nullopt;
            position.column = *column;
        }
        return position;
    }
    if (Skip(text, at, '(')) {
        SkipBlanks(text, at);
        const auto line = ReadNumber(text, at);
        if (!line) return std::nullopt;
        position.line = *line;
        SkipBlanks(text, at);
        if (Skip(text, at, ',')) {
            SkipBlanks(text, at);
            const auto column = ReadNumber(text, at);
            if (!column) return std::nullopt;
            position.column = *column;
            SkipBlanks(text, at);
        }
        if (!Skip(text, at, ')')) return std::nullopt;
        return position;
    }
    if (Skip(text, at, ',')) {
        SkipBlanks(text, at);
        if (text.size() - at < 5 || !SameTextAscii(text.substr(at, 4), "line") || text[at + 4] != ' ')
            return std::nullopt;
        at += 4;
        SkipBlanks(text, at);
        const auto line = ReadNumber(text, at);
        if (!line) return std::nullopt;
        position.line = *line;
        return position;
    }
    return std::nullopt;
}

} // namespace

std::optional<TSourcePosition> FindSourcePosition(std::string_view text, const std::vector<std::string>& names)
{
    // The earliest reference wins, whichever name it uses.
    std::optional<TSourcePosition> best;
    std::size_t bestAt = std::string_view::npos;
    for (const std::string& name : names) {
        if (name.empty()) continue;
        for (std::size_t at = text.find(name); at != std::string_view::npos && at < bestAt; at = text.find(name, at + 1)) {
            if (at > 0 && IsNameByte(text[at - 1])) continue;
            if (const auto position = ReadReference(text, at + name.size())) {
                best = position;
                bestAt = at;
                break;
            }
        }
    }
    return best;
}

std::string_view FileNamePart(std::string_view path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}
