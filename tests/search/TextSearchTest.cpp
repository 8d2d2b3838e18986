#include "search/TextSearch.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

struct SearchCase {
    const char* name;
    std::vector<std::string> lines;
    std::string text;
    int startColumn;
    int startLine;
    std::optional<TSearchMatch> expected;
};

std::ostream& operator<<(std::ostream& out, const SearchCase& c) { return out << c.name; }

class FindTextInLinesTest : public testing::TestWithParam<SearchCase> {};

TEST_P(FindTextInLinesTest, FindsTheExpectedOccurrence)
{
    const SearchCase& c = GetParam();
    const TVectorLineSource lines(c.lines);
    const auto found = FindTextInLines(lines, c.text, c.startColumn, c.startLine);
    ASSERT_EQ(found.has_value(), c.expected.has_value());
    if (found) {
        EXPECT_EQ(found->line, c.expected->line);
        EXPECT_EQ(found->column, c.expected->column);
        EXPECT_EQ(found->length, c.expected->length);
    }
}

const std::vector<std::string> FooLines {"Foo foo", "FOO"};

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
    std::mt19937 random(12345);
    auto pick = [&](size_t length) {
        std::string s;
        for (size_t i = 0; i < length; ++i) s += alphabet[random() % alphabet.size()];
        return s;
    };
    for (int round = 0; round < 20000; ++round) {
        const std::string line = pick(random() % 70); // across several blocks, and the last one
        const std::string text = pick(1 + random() % 3);
        const size_t reference = UpperCaseAscii(line).find(UpperCaseAscii(text));
        const size_t expected = reference == std::string::npos ? 0 : reference + 1;
        ASSERT_EQ(FindUpperCased(line, UpperCaseAscii(text)), expected) << "line '" << line << "' text '" << text << "'";
    }
}

} // namespace
