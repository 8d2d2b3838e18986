/*
 * Checks byte-wise text helpers against tables of cases and, where a rule covers single bytes,
 * against all 256 byte values. Search and replace come first, then ASCII case mapping and
 * comparison, trimming, cutting at a NUL and path endings. Each table row carries a name that
 * becomes the name of its test, so a failure points at its row. The tests work on local data and
 * share no state, so their order does not matter. The random test of ReplaceAll gets its expected
 * texts from a plain reference loop in place of literals.
 */
#include "util/FileSystem.h"
#include "util/StrUtils.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Names each instance of a table test after its case.
const auto CaseName = [](const auto& info) { return std::string(info.param.name); };

// One search. Positions count from 1, and an expected value of 0 means that nothing was found.
struct ScanCase {
    const char* name;
    std::string_view text;
    // A '?' here matches any one byte, while a '?' in the text stands only for itself.
    std::string_view pattern;
    // The sign chooses the mode: -2 searches from position 2 and ignores case, 2 searches from
    // there exactly. A start of 0 finds nothing.
    int start;
    int expected;
};

class ScanTextTable : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanTextTable, FindsFirstMatchAtOrAfterStart)
{
    const ScanCase& c = GetParam();
    EXPECT_EQ(ScanText(c.text, c.pattern, c.start), c.expected);
}

// The result counts from the beginning of the text, not from start: "abcabc" searched from 2 gives
// 4. Folding reaches a little beyond letters: '`' (96) matches '@' (64), being 32 apart like 'a'
// and 'A', but '{' (123) lies above 'z' and does not match '['. Texts with a NUL need an explicit
// length, or the view would end there. The literal "xa\x01" "c" is split because the c would
// otherwise be read as another hex digit.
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
    CaseName);

// One replacement: expected is the text afterwards, count the number of matches replaced, which
// ReplaceAll returns.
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
    // ReplaceAll edits its argument in place and the row is const, so it works on a copy.
    std::string text = c.text;
    EXPECT_EQ(ReplaceAll(text, c.pattern, c.replacement, c.ignoreCase), c.count);
    EXPECT_EQ(text, c.expected);
}

// In "aaa" the pattern "aa" is replaced once, giving "ba": the search goes on behind the matched
// bytes, where a single 'a' is left. Inserted text is not searched again, so "a" to "aa" ends
// after one replacement. An empty pattern matches nothing and returns 0.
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
    CaseName);

// Against a plain find-and-append reference over many random texts: the result buffer
// grows in steps and is cut at the end, so any slip in that bookkeeping shows as a byte off.
TEST(ReplaceAll, AgreesWithReferenceOnRandomTexts)
{
    // Copies the gap before each match and then the replacement, and adds the rest behind the last
    // match on return. The pattern must not be empty, since find would then return the same
    // position for ever, and must hold no '?', which find takes literally.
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
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 random(12345);
    const char* patterns[] = {"a", "ab", "aba", "bb", "abba"};
    for (int round = 0; round < 500; ++round) {
        // Lengths run from 0 to 299. With just two letters in the text, matches, touching matches
        // and overlapping candidates are frequent.
        std::string text(random() % 300, 'a');
        for (char& c : text) c = "ab"[random() % 2];
        const std::string pattern = patterns[random() % 5];
        // Replacements of 0 to 19 bytes meet patterns of 1 to 4 bytes, so a text can shrink, keep
        // its length or grow.
        const std::string replacement(random() % 20, 'x');
        int expectedCount = 0;
        const std::string expected = reference(text, pattern, replacement, expectedCount);
        std::string actual = text;
        // ASSERT stops at the first differing round, and the message gives the input text and the
        // pattern to try alone.
        ASSERT_EQ(ReplaceAll(actual, pattern, replacement, false), expectedCount) << text << " / " << pattern;
        ASSERT_EQ(actual, expected) << text << " / " << pattern;
        ASSERT_EQ(actual.size(), expected.size());
    }
}

TEST(ReplaceAll, ShrinkingAndGrowingReplacementsKeepExactLength)
{
    // The matches touch, so there is no gap to copy between them. One byte becomes three, 30000 in
    // all, and then each group of three is deleted until nothing is left.
    std::string text(10000, 'a');
    EXPECT_EQ(ReplaceAll(text, "a", "bcd", false), 10000);
    EXPECT_EQ(text.size(), 30000u);
    EXPECT_EQ(text.substr(0, 6), "bcdbcd");
    EXPECT_EQ(ReplaceAll(text, "bcd", "", false), 10000);
    EXPECT_EQ(text, "");
}

TEST(UpperCaseAscii, ChangesOnlyLowerCaseAsciiLetters)
{
    std::string all;
    // The counter is an int because a char cannot hold 256 and the loop would not end.
    for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
    const std::string upper = UpperCaseAscii(all);
    ASSERT_EQ(upper.size(), all.size());
    for (int c = 0; c < 256; ++c) {
        const int expected = (c >= 'a' && c <= 'z') ? c - 32 : c;
        // Where char is signed, byte 200 would read as -56; the cast brings it back to the range
        // of expected.
        EXPECT_EQ(static_cast<unsigned char>(upper[static_cast<size_t>(c)]), expected) << "byte " << c;
    }
}

// Each byte's upper and lower case, at the edges of the letter ranges and above 127.
struct CaseCase {
    const char* name;
    char byte;
    char upper;
    char lower;
};

class AsciiCaseTable : public ::testing::TestWithParam<CaseCase> {};

TEST_P(AsciiCaseTable, OnlyAsciiLettersChangeCase)
{
    const CaseCase& c = GetParam();
    EXPECT_EQ(UpperAscii(c.byte), c.upper);
    EXPECT_EQ(LowerAscii(c.byte), c.lower);
    // The text functions apply the byte rule to every byte, NUL included.
    const std::string text {c.byte, '\0', c.byte};
    // The outer parentheses keep the commas inside the braces from being taken as separators of
    // macro arguments.
    EXPECT_EQ(UpperCaseAscii(text), (std::string {c.upper, '\0', c.upper}));
    EXPECT_EQ(LowerCaseAscii(text), (std::string {c.lower, '\0', c.lower}));
}

// The neighbours of the letter ranges are '@' (64), '[' (91), '`' (96) and '{' (123). A range test
// that is off by one would turn '`' into '@' or '[' into '{'.
INSTANTIATE_TEST_SUITE_P(Cases, AsciiCaseTable, ::testing::Values(
    CaseCase{"lower_a", 'a', 'A', 'a'},
    CaseCase{"lower_z", 'z', 'Z', 'z'},
    CaseCase{"upper_A", 'A', 'A', 'a'},
    CaseCase{"upper_Z", 'Z', 'Z', 'z'},
    CaseCase{"backquote_before_a", '`', '`', '`'},
    CaseCase{"brace_after_z", '{', '{', '{'},
    CaseCase{"at_before_A", '@', '@', '@'},
    CaseCase{"bracket_after_Z", '[', '[', '['},
    CaseCase{"underscore", '_', '_', '_'},
    CaseCase{"digit", '7', '7', '7'},
    CaseCase{"nul", '\0', '\0', '\0'},
    CaseCase{"latin1_small_a_umlaut", '\xE4', '\xE4', '\xE4'},
    CaseCase{"latin1_capital_a_umlaut", '\xC4', '\xC4', '\xC4'},
    CaseCase{"byte_0xFF", '\xFF', '\xFF', '\xFF'}),
    CaseName);

// The order is exactly -1, 0 or 1 and not just some negative or positive number, because the test
// compares it for equality, also negated with the arguments swapped.
struct CompareCase {
    const char* name;
    std::string_view a;
    std::string_view b;
    int order; // CompareTextAscii(a, b)
    bool same; // SameTextAscii(a, b)
};

class CompareTextAsciiTable : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CompareTextAsciiTable, FoldsAsciiLettersToUpperCase)
{
    const CompareCase& c = GetParam();
    EXPECT_EQ(CompareTextAscii(c.a, c.b), c.order);
    EXPECT_EQ(CompareTextAscii(c.b, c.a), -c.order) << "the reverse order";
    EXPECT_EQ(SameTextAscii(c.a, c.b), c.same);
    EXPECT_EQ(SameTextAscii(c.b, c.a), c.same);
}

// Folding to upper case decides where the bytes between 'Z' and 'a' sort: '_' (95) comes after
// "a", which counts as 'A' (65); folded to lower case, 'a' (97) would come after it. Bytes compare
// as unsigned, so 0xFF follows 'z'. Unlike in ScanText, '@' and '`' stay different. If one text is
// the beginning of the other, the shorter sorts first.
INSTANTIATE_TEST_SUITE_P(Cases, CompareTextAsciiTable, ::testing::Values(
    CompareCase{"both_empty", "", "", 0, true},
    CompareCase{"empty_first", "", "a", -1, false},
    CompareCase{"letter_case_ignored", "Print", "pRINT", 0, true},
    CompareCase{"true_in_any_case", "TRUE", "true", 0, true},
    CompareCase{"first_difference_decides", "abc", "ABD", -1, false},
    CompareCase{"prefix_sorts_first", "ab", "ABC", -1, false},
    CompareCase{"underscore_after_letters", "_", "a", 1, false},
    CompareCase{"underscore_after_upper_letters", "_", "Z", 1, false},
    CompareCase{"digits_before_letters", "9", "a", -1, false},
    CompareCase{"at_and_backquote_differ", "@", "`", -1, false},
    CompareCase{"brackets_and_braces_differ", "[", "{", -1, false},
    CompareCase{"accented_letters_keep_their_case", "\xE4", "\xC4", 1, false},
    CompareCase{"high_bytes_sort_last", "\xFF", "z", 1, false},
    CompareCase{"nul_is_an_ordinary_byte", std::string_view("a\0b", 3), std::string_view("A\0B", 3), 0, true},
    CompareCase{"nul_before_letters", std::string_view("a\0", 2), "ab", -1, false}),
    CaseName);

// A text and what a function keeps of it.
struct TextCase {
    const char* name;
    std::string_view text;
    // Rows with an inner NUL give this string a length too, as a plain literal would be cut there.
    std::string kept;
};

class TrimBlanksAndControlsTable : public ::testing::TestWithParam<TextCase> {};

TEST_P(TrimBlanksAndControlsTable, DropsBytesUpTo32AtBothEnds)
{
    const TextCase& c = GetParam();
    EXPECT_EQ(TrimBlanksAndControls(c.text), c.kept);
}

// The limit is the byte value 32 and not a notion of white space: NUL and 0x1F are dropped, while
// 33, 127 and 0xA0 stay.
INSTANTIATE_TEST_SUITE_P(Cases, TrimBlanksAndControlsTable, ::testing::Values(
    TextCase{"empty", "", ""},
    TextCase{"only_blanks", " \t ", ""},
    TextCase{"both_ends", " \t\r\nx\x01\x1f ", "x"},
    TextCase{"inner_blanks_stay", "  java -cp  ", "java -cp"},
    TextCase{"nul_bytes_trimmed", std::string_view("\0x y\0", 5), "x y"},
    TextCase{"inner_nul_stays", std::string_view(" a\0b ", 5), std::string("a\0b", 3)},
    TextCase{"byte_33_is_not_blank", "!x!", "!x!"},
    TextCase{"delete_is_not_blank", "\x7fx\x7f", "\x7fx\x7f"},
    TextCase{"high_bytes_are_not_blank", "\xA0x\xFF", "\xA0x\xFF"}),
    CaseName);

TEST(IsBlankOrControl, ExactlyTheBytesThatTrimmingDrops)
{
    // Ties both functions to one rule: a one-byte text trims to nothing exactly when its byte is
    // at most 32. Comparing a signed char would go wrong from 128 on, where the value turns
    // negative.
    for (int c = 0; c < 256; ++c) {
        const char byte = static_cast<char>(c);
        EXPECT_EQ(IsBlankOrControl(byte), c <= 32) << "byte " << c;
        EXPECT_EQ(TrimBlanksAndControls(std::string_view(&byte, 1)).empty(), IsBlankOrControl(byte)) << "byte " << c;
    }
}

class UpToNulTable : public ::testing::TestWithParam<TextCase> {};

TEST_P(UpToNulTable, CutsAtTheFirstNul)
{
    const TextCase& c = GetParam();
    const std::string text(c.text); // its own buffer, so that the view must point into it
    const std::string_view kept = UpToNul(text);
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(kept.data(), text.data()) << "a view of the text, not a copy";
}

// A NUL in front gives an empty view that still begins at the first byte of the text, so the
// pointer check holds for that row as well.
INSTANTIATE_TEST_SUITE_P(Cases, UpToNulTable, ::testing::Values(
    TextCase{"empty", "", ""},
    TextCase{"no_nul", "abc", "abc"},
    TextCase{"nul_inside", std::string_view("ab\0cd", 5), "ab"},
    TextCase{"nul_first", std::string_view("\0abc", 4), ""},
    TextCase{"nul_last", std::string_view("abc\0", 4), "abc"},
    TextCase{"first_of_several", std::string_view("a\0b\0c", 5), "a"}),
    CaseName);

// A default view has no storage at all (an editor cleared to nothing passes one).
TEST(UpToNul, ViewWithoutStorage) { EXPECT_EQ(UpToNul(std::string_view()), ""); }

TEST(BoolToText, CapitalisedWords)
{
    EXPECT_EQ(BoolToText(true), "True");
    EXPECT_EQ(BoolToText(false), "False");
}

TEST(AddTrailingSeparator, AppendsOnlyWhenMissing)
{
    // Only the separator passed in counts: "c:\\x/" ends in a slash and still gets a backslash. An
    // empty text becomes the separator alone.
    EXPECT_EQ(AddTrailingSeparator("c:", '\\'), "c:\\");
    EXPECT_EQ(AddTrailingSeparator("c:\\x\\", '\\'), "c:\\x\\");
    EXPECT_EQ(AddTrailingSeparator("", '\\'), "\\");
    EXPECT_EQ(AddTrailingSeparator("c:\\x/", '\\'), "c:\\x/\\");
    EXPECT_EQ(AddTrailingSeparator("/opt/webl", '/'), "/opt/webl/");
    EXPECT_EQ(AddTrailingSeparator("/opt/webl/", '/'), "/opt/webl/");
}

TEST(AddTrailingBackslash, UsesThePlatformSeparator)
{
    // The character is asked for and not written out, so the test holds on platforms with either
    // separator.
    const std::string sep(1, PathSeparator());
    EXPECT_EQ(AddTrailingBackslash(""), sep);
    EXPECT_EQ(AddTrailingBackslash("x"), "x" + sep);
    EXPECT_EQ(AddTrailingBackslash("x" + sep), "x" + sep);
}

} // namespace
