#pragma once
// Case-insensitive search over the lines of a script, as the main window's FindText and
// Find next use it. Only the bytes 'a'..'z' fold to upper case; every other byte, accented
// letters included, must match exactly. Only the first occurrence in a line counts.
#include "util/StrUtils.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The lines of the script, indexed from 0. The editor hands out views of its own buffer,
// so nothing is copied; a view must stay valid until the next call of Line.
class TLineSource {
public:
    virtual ~TLineSource() = default;
    virtual int LineCount() const = 0;
    virtual std::string_view Line(int index) const = 0;
};

// Lines held in a vector (tests, benchmarks, small callers).
class TVectorLineSource final : public TLineSource {
public:
    explicit TVectorLineSource(const std::vector<std::string>& lines) : FLines(lines) {}
    int LineCount() const override { return static_cast<int>(FLines.size()); }
    std::string_view Line(int index) const override { return FLines[static_cast<size_t>(index)]; }

private:
    const std::vector<std::string>& FLines;
};

struct TSearchMatch {
    int line;   // 0-based line index
    int column; // 1-based column of the first matched byte
    int length; // length of the searched text
    bool operator==(const TSearchMatch&) const = default;
};

// The first occurrence of text at or after line startLine (0-based). On the start line the
// line's first occurrence counts only when it begins at or right of startColumn (1-based;
// 1 or less sets no limit); otherwise the start line holds no match. No wrap-around; an
// empty text never matches; a start line past the last line finds nothing.
std::optional<TSearchMatch> FindTextInLines(const TLineSource& lines, std::string_view text,
                                            int startColumn, int startLine);

// The same search mirrored, towards the top: the last occurrence of text at or before line
// startLine (0-based). Only the last occurrence in a line counts; on the start line it counts
// only when it ends left of startColumn (1-based: its last byte lies before that column),
// otherwise the start line holds no match. A start line past the last line starts at the last
// line with no limit; one before the first line finds nothing. No wrap-around; an empty text
// never matches.
std::optional<TSearchMatch> FindTextBackInLines(const TLineSource& lines, std::string_view text,
                                                int startColumn, int startLine);

// 1-based position of the first occurrence of upperPattern (already upper-cased by
// UpperCaseAscii from util/StrUtils.h) in line compared after upper-casing, 0 when none or the pattern is empty.
size_t FindUpperCased(std::string_view line, std::string_view upperPattern);
