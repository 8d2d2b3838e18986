/*
 * Checks the plain text search, forward and back, on vectors of strings, with no window or editor
 * involved. Named cases state the expected match for a given start position, and two randomised
 * tests compare the code with an independent rule: FindUpperCased with std::string::find on
 * upper-cased copies, and the backward search with the forward one on mirrored input. Lines are
 * counted from 0 and columns from 1 throughout. The mirror test takes the forward search as its
 * reference, so a change to that one's rules can make it fail too.
 */
#include "search/TextSearch.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

// GoogleTest finds this through argument-dependent lookup when it prints a match, also one inside
// an optional, so it stands outside the anonymous namespace.
void PrintTo(const TSearchMatch& m, std::ostream* out) { *out << "line " << m.line << " column " << m.column << " length " << m.length; }

namespace {

// One forward search and its result. startColumn counts from 1 but startLine from 0, so a start of
// 1, 0 is the very beginning of the script.
struct SearchCase {
    const char* name;
    std::vector<std::string> lines;
    std::string text;
    int startColumn;
    int startLine;
    // Empty when nothing may be found; otherwise line, column and length, so {1, 3, 3} is three
    // characters from column 3 of the second line.
    std::optional<TSearchMatch> expected;
};

// Lets GoogleTest show a parameter by its name instead of dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const SearchCase& c) { return out << c.name; }

class FindTextInLinesTest : public testing::TestWithParam<SearchCase> {};

TEST_P(FindTextInLinesTest, FindsTheExpectedOccurrence)
{
    const SearchCase& c = GetParam();
    const TVectorLineSource lines(c.lines);
    const auto found = FindTextInLines(lines, c.text, c.startColumn, c.startLine);
    // Must be an ASSERT: it leaves the test when only one side has a match, so the comparisons
    // below never read an empty expected value.
    ASSERT_EQ(found.has_value(), c.expected.has_value());
    if (found) {
        EXPECT_EQ(found->line, c.expected->line);
        EXPECT_EQ(found->column, c.expected->column);
        EXPECT_EQ(found->length, c.expected->length);
    }
}

const std::vector<std::string> FooLines {"Foo foo", "FOO"};

// The case names become part of the test names, so they have to be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindTextInLinesTest,
    testing::Values(
        // Quick search from the top selects the first occurrence of line 1.
        SearchCase {"FromTop", FooLines, "foo", 1, 0, TSearchMatch {0, 1, 3}},
        // Find next from behind that match skips the second occurrence of line 1.
        SearchCase {"SecondOccurrenceInLineNeverFound", FooLines, "foo", 4, 0, TSearchMatch {1, 1, 3}},
        SearchCase {"StartColumnAtSecondOccurrence", FooLines, "foo", 5, 0, TSearchMatch {1, 1, 3}},
        SearchCase {"BehindLastOccurrence", FooLines, "foo", 4, 1, std::nullopt},
        SearchCase {"CaretAtColumnOne", {"x", "  bar foo bar"}, "BAR", 1, 1, TSearchMatch {1, 3, 3}},
        SearchCase {"CaretExactlyAtOccurrence", {"ab foo", "foo"}, "foo", 4, 0, TSearchMatch {0, 4, 3}},
        SearchCase {"OccurrenceOneLeftOfCaret", {"ab foo", "x", "zfoo"}, "foo", 5, 0, TSearchMatch {2, 2, 3}},
        // Start-column rule applies to the start line only.
        SearchCase {"ColumnLimitOnlyOnStartLine", {"foo", "foo"}, "foo", 9, 0, TSearchMatch {1, 1, 3}},
        SearchCase {"ColumnBelowOneIsNoLimit", {"foo"}, "foo", -5, 0, TSearchMatch {0, 1, 3}},
        SearchCase {"TrailingBlankMustBePresent", {"foo", "foo\tx", "a foo b"}, "foo ", 1, 0, TSearchMatch {2, 3, 4}},
        SearchCase {"LowerFindsUpper", {"xyzA"}, "a", 1, 0, TSearchMatch {0, 4, 1}},
        SearchCase {"LowerFindsLower", {"xyza"}, "a", 1, 0, TSearchMatch {0, 4, 1}},
        SearchCase {"UpperFindsLower", {"xyza"}, "A", 1, 0, TSearchMatch {0, 4, 1}},
        SearchCase {"AccentedLowerDoesNotFindUpper", {"\xC9t\xC9"}, "\xE9", 1, 0, std::nullopt},
        SearchCase {"AccentedUpperDoesNotFindLower", {"\xE9t\xE9"}, "\xC9", 1, 0, std::nullopt},
        SearchCase {"AccentedFindsItself", {"caf\xC9", "caf\xE9"}, "CAF\xE9", 1, 0, TSearchMatch {1, 1, 4}},
        // Neighbours of the letter ranges differ by the case bit too and must not fold.
        SearchCase {"BracketsDoNotFold", {"{x}", "[x]"}, "[X]", 1, 0, TSearchMatch {1, 1, 3}},
        SearchCase {"AtAndBacktickDoNotFold", {"`"}, "@", 1, 0, std::nullopt},
        SearchCase {"RetryAfterPartialMatch", {"aAaAb"}, "aab", 1, 0, TSearchMatch {0, 3, 3}},
        SearchCase {"MixedCaseDeepInLongLine", {"0123456789 f.o fo FoO tail"}, "foo", 1, 0, TSearchMatch {0, 19, 3}},
        SearchCase {"MatchAtLineEnd", {"xxFOo"}, "foo", 1, 0, TSearchMatch {0, 3, 3}},
        SearchCase {"NoMatchAcrossLineBreak", {"fo", "o"}, "foo", 1, 0, std::nullopt},
        SearchCase {"LongerThanEveryLine", {"ab", "abc"}, "abcd", 1, 0, std::nullopt},
        SearchCase {"EmptyTextNeverMatches", {"foo", ""}, "", 1, 0, std::nullopt},
        SearchCase {"StartLinePastTheEnd", FooLines, "foo", 1, 2, std::nullopt},
        SearchCase {"EmptyScript", {}, "foo", 1, 0, std::nullopt}),
    [](const testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

// The block-at-a-time candidate scan against the plain rule (upper-case both, find the first
// occurrence) on random lines over an alphabet of letters in both cases, their
// non-folding neighbours and accented letters.
TEST(FindUpperCased, AgreesWithUpperCasingBothSides)
{
    const std::string alphabet = "aAbB[{@`\xE9\xC9 ";
    // The fixed seed and the plain modulo give the same sequence on every run, so a failing round
    // can be reproduced.
    std::mt19937 random(12345);
    auto pick = [&](size_t length) {
        std::string s;
        for (size_t i = 0; i < length; ++i) s += alphabet[random() % alphabet.size()];
        return s;
    };
    for (int round = 0; round < 20000; ++round) {
        const std::string line = pick(random() % 70); // across several blocks, and the last one
        // One to three characters from a small alphabet make full and partial matches frequent; an
        // empty text is left out here.
        const std::string text = pick(1 + random() % 3);
        const size_t reference = UpperCaseAscii(line).find(UpperCaseAscii(text));
        // FindUpperCased returns a column from 1, or 0 for no match, while find counts from 0: "b"
        // in "[aB" is found at 2, so 3 is expected. Its second argument has to be upper-cased
        // already.
        const size_t expected = reference == std::string::npos ? 0 : reference + 1;
        ASSERT_EQ(FindUpperCased(line, UpperCaseAscii(text)), expected) << "line '" << line << "' text '" << text << "'";
    }
}

// Find back: the last occurrence of a line counts, on the start line only when it ends left
// of the start column; the scan goes towards the top.
TEST(FindTextBackInLines, FindsTheExpectedOccurrence)
{
    // A match fits the start line when column plus length is at most startColumn. With "foo foo"
    // and column 5 the last occurrence ends at 8, so the whole line is skipped, even though the
    // first one ends at 4.
    const struct {
        const char* name;
        std::vector<std::string> lines;
        std::string text;
        int startColumn;
        int startLine;
        std::optional<TSearchMatch> expected;
    } cases[] = {
        {"last occurrence of the start line", {"Foo foo x"}, "FOO", 10, 0, TSearchMatch {0, 5, 3}},
        {"caret right behind the occurrence", {"Foo foo"}, "foo", 8, 0, TSearchMatch {0, 5, 3}},
        {"last occurrence reaches the caret: line skipped", {"foo", "Foo foo"}, "foo", 7, 1, TSearchMatch {0, 1, 3}},
        {"caret at the start of a match steps up a line", {"a foo", "x", "foo foo"}, "foo", 5, 2, TSearchMatch {0, 3, 3}},
        {"earlier lines: their last occurrence", {"foo FOO fOo", "x"}, "foo", 1, 1, TSearchMatch {0, 9, 3}},
        {"column limit only on the start line", {"foo", "foo"}, "foo", 1, 1, TSearchMatch {0, 1, 3}},
        {"overlapping occurrences: the last start", {"aaaa"}, "aa", 99, 0, TSearchMatch {0, 3, 2}},
        {"start line past the end: no limit", {"foo", "foo foo"}, "foo", 1, 7, TSearchMatch {1, 5, 3}},
        {"start line before the first", {"foo"}, "foo", 99, -1, std::nullopt},
        {"above the first occurrence", {"x", "foo"}, "foo", 99, 0, std::nullopt},
        {"a-z folded, accents not", {"\xC9t\xE9", "caf\xE9"}, "\xC9", 99, 1, TSearchMatch {0, 1, 1}},
        {"no match across a line break", {"fo", "o"}, "foo", 99, 1, std::nullopt},
        {"empty text", {"foo"}, "", 99, 0, std::nullopt},
        {"empty script", {}, "foo", 1, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TVectorLineSource lines(c.lines);
        // Compares whole optionals, so an unexpected match fails just as a missing or misplaced
        // one does.
        EXPECT_EQ(FindTextBackInLines(lines, c.text, c.startColumn, c.startLine), c.expected);
    }
}

// Searching back is searching forward in the mirror image: lines in reverse order, each
// line and the text reversed, the start column counted from the line's other end.
TEST(FindTextBackInLines, IsTheMirrorOfTheForwardSearch)
{
    const std::string alphabet = "aAbB[{\xE9\xC9 ";
    std::mt19937 random(777);
    auto pick = [&](size_t length) {
        std::string s;
        for (size_t i = 0; i < length; ++i) s += alphabet[random() % alphabet.size()];
        return s;
    };
    for (int round = 0; round < 5000; ++round) {
        // Zero to four lines, so the empty script is drawn as well.
        std::vector<std::string> lines(random() % 5);
        for (std::string& line : lines) line = pick(random() % 40);
        const std::string text = pick(1 + random() % 3);
        const int count = static_cast<int>(lines.size());
        // Runs from -1 to 5, which covers starts above the first line and below the last.
        const int startLine = static_cast<int>(random() % 7) - 1;
        const int startColumn = static_cast<int>(random() % 44);
        std::vector<std::string> mirror(lines.rbegin(), lines.rend());
        for (std::string& line : mirror) line.assign(line.rbegin(), line.rend());
        const std::string mirrorText(text.rbegin(), text.rend());
        // A start of -1 becomes count, past the mirror's end, where nothing is found; a start past
        // the end becomes negative, where the forward search has to take every line without a
        // column limit.
        const int mirrorLine = count - 1 - startLine;
        // Stays 0 for a start outside the script, which avoids indexing a line that does not
        // exist.
        const int length = startLine >= 0 && startLine < count ? static_cast<int>(lines[static_cast<size_t>(startLine)].size()) : 0;
        // A match at column c of length k in a line of n characters begins at n - c - k + 2 in the
        // mirror. The limit c + k <= startColumn therefore turns into a mirrored column of at
        // least n - startColumn + 2: for "Foo foo" and column 8 that is 1.
        const auto forward = FindTextInLines(TVectorLineSource(mirror), mirrorText, length - startColumn + 2, mirrorLine);
        std::optional<TSearchMatch> expected;
        if (forward) {
            const int n = static_cast<int>(mirror[static_cast<size_t>(forward->line)].size());
            // The same formula maps the match back: column 1, length 3 in the mirrored "oof ooF"
            // gives 7 - 1 - 3 + 2 = 5, the last "foo" of the original line.
            expected = TSearchMatch {count - 1 - forward->line, n - forward->column - forward->length + 2, forward->length};
        }
        ASSERT_EQ(FindTextBackInLines(TVectorLineSource(lines), text, startColumn, startLine), expected)
            << "round " << round << " text '" << text << "' start " << startColumn << ":" << startLine;
    }
}

} // namespace
