/*
 * Trims blanks, then builds the value digit by digit, giving up at the first other character or
 * once it passes lineCount.
 */
#include "search/LineNumber.h"

std::optional<int> ParseLineNumber(std::string_view text, int lineCount)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > lineCount) return std::nullopt; // also keeps the value from overflowing
    }
    // Catches "0" and "000", which pass the loop.
    if (value < 1) return std::nullopt;
    return static_cast<int>(value);
}
