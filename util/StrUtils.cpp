#include "util/StrUtils.h"

#include "util/FileSystem.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

bool CharMatches(unsigned char p, unsigned char t, bool foldCase)
{
    if (p == '?' || p == t) return true;
    // Flipping bit 0x20 maps A-Z and a-z onto each other; the six characters between 'Z'
    // and 'a' lie in the range too and flip as well.
    return foldCase && p <= 'z' && t >= 'A' && t <= 'z' && static_cast<unsigned char>(t ^ 0x20) == p;
}

} // namespace

std::string UpperCaseAscii(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper) c = UpperAscii(c);
    return upper;
}

std::string LowerCaseAscii(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower) c = LowerAscii(c);
    return lower;
}

int CompareTextAscii(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(UpperAscii(a[i]));
        const auto y = static_cast<unsigned char>(UpperAscii(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool SameTextAscii(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && CompareTextAscii(a, b) == 0;
}

std::string TrimBlanksAndControls(std::string_view text)
{
    while (!text.empty() && IsBlankOrControl(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlankOrControl(text.back())) text.remove_suffix(1);
    return std::string(text);
}

std::string_view UpToNul(std::string_view text)
{
    if (text.empty()) return text; // an empty view may hold a null pointer, which memchr must not get
    const void* nul = std::memchr(text.data(), 0, text.size());
    return nul ? text.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - text.data())) : text;
}

int ScanText(std::string_view text, std::string_view pattern, int start)
{
    if (text.empty() || pattern.empty() || start == 0) return 0;
    const bool foldCase = start < 0;
    const size_t p = static_cast<size_t>(std::abs(static_cast<long long>(start)));
    if (p > text.size() || text.size() - (p - 1) < pattern.size()) return 0;
    const size_t last = text.size() - pattern.size(); // 0-based last fitting candidate
    for (size_t candidate = p - 1; candidate <= last; ++candidate) {
        size_t k = 0;
        while (k < pattern.size()
               && CharMatches(static_cast<unsigned char>(pattern[k]),
                              static_cast<unsigned char>(text[candidate + k]), foldCase))
            ++k;
        if (k == pattern.size()) return static_cast<int>(candidate + 1);
    }
    return 0;
}

int ReplaceAll(std::string& text, std::string_view pattern, std::string_view replacement, bool ignoreCase)
{
    if (pattern.empty()) return 0;
    // The result lives in one buffer that doubles its needed size when short and is cut to
    // its exact length at the end; "used" is the part of it that is filled.
    std::string result;
    size_t used = 0;
    const auto append = [&result, &used](std::string_view piece) {
        const size_t needed = used + piece.size();
        if (needed > result.size()) result.resize(needed * 2);
        piece.copy(result.data() + used, piece.size());
        used = needed;
    };

    int count = 0;
    size_t current = 1; // 1-based position in the input text
    for (;;) {
        const int at = current > text.size()
            ? 0
            : ScanText(text, pattern, ignoreCase ? -static_cast<int>(current) : static_cast<int>(current));
        if (at == 0) break;
        const size_t match = static_cast<size_t>(at);
        append(std::string_view(text).substr(current - 1, match - current));
        append(replacement);
        current = match + pattern.size();
        ++count;
    }
    if (count == 0) return 0;
    if (current <= text.size()) append(std::string_view(text).substr(current - 1));
    result.resize(used);
    text = std::move(result);
    return count;
}

std::string BoolToText(bool value) { return value ? "True" : "False"; }

std::string AddTrailingSeparator(const std::string& path, char separator)
{
    if (!path.empty() && path.back() == separator) return path;
    return path + separator;
}

std::string AddTrailingBackslash(const std::string& path)
{
    return AddTrailingSeparator(path, PathSeparator());
}
