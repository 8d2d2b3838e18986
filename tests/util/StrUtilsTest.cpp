#include "util/FileSystem.h"
#include "util/StrUtils.h"

#include <gtest/gtest.h>

#include <random>

namespace {

struct ScanCase {
    const char* name;
    std::string_view text;
    std::string_view pattern;
    int start;
    int expected;
};

class ScanTextTable : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanTextTable, FindsFirstMatchAtOrAfterStart)
{
    const ScanCase& c = GetParam();
    EXPECT_EQ(ScanText(c.text, c.pattern, c.start), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScanTextTable, ::testing::Values(
    ScanCase{"empty_text", "", "a", 1, 0},
    ScanCase{"empty_pattern", "abc", "", 1, 0},
    ScanCase{"start_zero", "abc", "a", 0, 0},
    ScanCase{"start_beyond_end", "abc", "c", 4, 0},
    ScanCase{"start_on_last_char", "abc", "c", 3, 3},
    ScanCase{"pattern_longer_than_rest", "abcd", "cde", 3, 0},
    ScanCase{"pattern_longer_than_text", "ab", "abc", 1, 0},
    ScanCase{"match_at_end", "xxabc", "abc", 1, 3},
    ScanCase{"start_skips_earlier_match", "abcabc", "abc", 2, 4},
    ScanCase{"question_mark_any_char", "xa\x01" "c", "a?c", 1, 2},
    ScanCase{"question_mark_in_text_is_literal", "a?c", "abc", 1, 0},
    ScanCase{"case_sensitive_positive_start", "xABC", "abc", 1, 0},
    ScanCase{"case_folding_negative_start", "xABC", "abc", -1, 2},
    ScanCase{"folding_upper_pattern", "xabc", "ABC", -1, 2},
    ScanCase{"folding_respects_start", "abcABC", "abc", -2, 4},
    ScanCase{"folding_start_on_last", "abC", "c", -3, 3},
    ScanCase{"folding_between_Z_and_a_flips_too", "`", "@", -1, 1},
    ScanCase{"no_folding_above_z", "[", "{", -1, 0},
    ScanCase{"no_folding_of_high_bytes", "\xC4", "\xE4", -1, 0},
    ScanCase{"nul_is_an_ordinary_byte", std::string_view("a\0b", 3), std::string_view("\0b", 2), 1, 2}),
    [](const auto& info) { return std::string(info.param.name); });

struct ReplaceCase {
    const char* name;
    std::string text;
    std::string_view pattern;
    std::string_view replacement;
    bool ignoreCase;
    std::string expected;
    int count;
};

class ReplaceAllTable : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceAllTable, ReplacesNonOverlappingMatches)
{
    const ReplaceCase& c = GetParam();
    std::string text = c.text;
    EXPECT_EQ(ReplaceAll(text, c.pattern, c.replacement, c.ignoreCase), c.count);
    EXPECT_EQ(text, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceAllTable, ::testing::Values(
    ReplaceCase{"no_overlap", "aaa", "aa", "b", false, "ba", 1},
    ReplaceCase{"empty_replacement_deletes", "abcabc", "b", "", false, "acac", 2},
    ReplaceCase{"no_match_unchanged", "abc", "x", "y", false, "abc", 0},
    ReplaceCase{"empty_pattern_unchanged", "abc", "", "y", false, "abc", 0},
    ReplaceCase{"empty_text", "", "a", "y", false, "", 0},
    ReplaceCase{"replacement_not_searched", "a", "a", "aa", false, "aa", 1},
    ReplaceCase{"whole_text", "%x%", "%x%", "value", false, "value", 1},
    ReplaceCase{"case_sensitive", "%ProxySet%", "%proxySet%", "True", false, "%ProxySet%", 0},
    ReplaceCase{"ignore_case", "xABCabc", "abc", "-", true, "x--", 2},
    ReplaceCase{"question_mark_wildcard", "cat cut", "c?t", "dog", false, "dog dog", 2},
    ReplaceCase{"tail_kept", "a=1;", "=", "==", false, "a==1;", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Against a plain find-and-append reference over many random texts: the result buffer
// grows in steps and is cut at the end, so any slip in that bookkeeping shows as a byte off.
TEST(ReplaceAll, AgreesWithReferenceOnRandomTexts)
{
    const auto reference = [](const std::string& text, const std::string& pattern,
                              const std::string& replacement, int& count) {
        std::string out;
        count = 0;
        size_t pos = 0;
        for (size_t at; (at = text.find(pattern, pos)) != std::string::npos; pos = at + pattern.size()) {
            out += text.substr(pos, at - pos) + replacement;
            ++count;
        }
        return out + text.substr(pos);
    };
    std::mt19937 random(12345);
    const char* patterns[] = {"a", "ab", "aba", "bb", "abba"};
    for (int round = 0; round < 500; ++round) {
        std::string text(random() % 300, 'a');
        for (char& c : text) c = "ab"[random() % 2];
        const std::string pattern = patterns[random() % 5];
        const std::string replacement(random() % 20, 'x');
        int expectedCount = 0;
        const std::string expected = reference(text, pattern, replacement, expectedCount);
        std::string actual = text;
        ASSERT_EQ(ReplaceAll(actual, pattern, replacement, false), expectedCount) << text << " / " << pattern;
        ASSERT_EQ(actual, expected) << text << " / " << pattern;
        ASSERT_EQ(actual.size(), expected.size());
    }
}

TEST(ReplaceAll, ShrinkingAndGrowingReplacementsKeepExactLength)
{
    std::string text(10000, 'a');
    EXPECT_EQ(ReplaceAll(text, "a", "bcd", false), 10000);
    EXPECT_EQ(text.size(), 30000u);
    EXPECT_EQ(text.substr(0, 6), "bcdbcd");
    EXPECT_EQ(ReplaceAll(text, "bcd", "", false), 10000);
    EXPECT_EQ(text, "");
}

TEST(BoolToText, CapitalisedWords)
{
    EXPECT_EQ(BoolToText(true), "True");
    EXPECT_EQ(BoolToText(false), "False");
}

TEST(AddTrailingSeparator, AppendsOnlyWhenMissing)
{
    EXPECT_EQ(AddTrailingSeparator("c:", '\\'), "c:\\");
    EXPECT_EQ(AddTrailingSeparator("c:\\x\\", '\\'), "c:\\x\\");
    EXPECT_EQ(AddTrailingSeparator("", '\\'), "\\");
    EXPECT_EQ(AddTrailingSeparator("c:\\x/", '\\'), "c:\\x/\\");
    EXPECT_EQ(AddTrailingSeparator("/opt/webl", '/'), "/opt/webl/");
    EXPECT_EQ(AddTrailingSeparator("/opt/webl/", '/'), "/opt/webl/");
}

TEST(AddTrailingBackslash, UsesThePlatformSeparator)
{
    const std::string sep(1, PathSeparator());
    EXPECT_EQ(AddTrailingBackslash(""), sep);
    EXPECT_EQ(AddTrailingBackslash("x"), "x" + sep);
    EXPECT_EQ(AddTrailingBackslash("x" + sep), "x" + sep);
}

} // namespace
