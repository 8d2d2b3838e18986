// The keyword list's order and duplicate rule, its text form, and keyword matching.
#include "highlight/KeywordList.h"
#include "highlight/mwMyGeneralSyn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// Fills a sorted keyword list in several ways and then looks words up in it, both directly and
// through the highlighter. Order and equality ignore case, so two spellings of one word never
// stand side by side and the first one added wins. Add, Assign and SetText must all leave the list
// in that order, because the binary search in Find depends on it. MatchesKeyword is stricter than
// Find: the word must equal the stored spelling exactly, after being upper-cased when the case
// flag is on.
std::vector<std::string> Entries(const TKeywordList& list)
{
    return list.Items();
}

TEST(KeywordListOrder, EmptyThenDashesThenDigitsThenWordsRegardlessOfCase)
{
    TKeywordList list;
    for (const char* s : {"while", "10", "Assert", "", "---", "0", "begin", "Zeta", "100", "alpha", "98", "103"})
        EXPECT_TRUE(list.Add(s)) << s;
    // Numbers are ordered as text, not by value: "103" comes before "98" because '1' is below '9',
    // and "10" before "100" because a prefix sorts first.
    EXPECT_EQ(Entries(list), (std::vector<std::string>{"", "---", "0", "10", "100", "103", "98", "alpha",
                                                       "Assert", "begin", "while", "Zeta"}));
}

TEST(KeywordListOrder, CompareIgnoresCaseOnly)
{
    EXPECT_EQ(TKeywordList::Compare("Print", "pRINT"), 0);
    EXPECT_LT(TKeywordList::Compare("", "---"), 0);
    EXPECT_LT(TKeywordList::Compare("---", "0"), 0);
    EXPECT_LT(TKeywordList::Compare("99", "a"), 0);
    EXPECT_LT(TKeywordList::Compare("ab", "ABC"), 0);
    EXPECT_LT(TKeywordList::Compare("Print", "PrintLn"), 0);
    EXPECT_GT(TKeywordList::Compare("\xe9", "z"), 0); // bytes above 127 after the letters
    // "_" sorts after the letters, so that upper-case entries are also in byte order.
    EXPECT_GT(TKeywordList::Compare("a_b", "AZB"), 0);
    // Blanks are not trimmed, so a word with a trailing blank is an entry of its own.
    EXPECT_NE(TKeywordList::Compare("Print ", "Print"), 0);
}

TEST(KeywordListAdd, AnEntryEqualApartFromCaseIsIgnoredAndTheFirstStays)
{
    TKeywordList list;
    EXPECT_TRUE(list.Add("Print"));
    EXPECT_FALSE(list.Add("print"));
    EXPECT_FALSE(list.Add("PRINT"));
    EXPECT_FALSE(list.Add("Print"));
    EXPECT_TRUE(list.Add("Print "));
    EXPECT_EQ(Entries(list), (std::vector<std::string>{"Print", "Print "}));

    // The first spelling in input order wins, so here the lower-case "print" stays and "Print" is
    // dropped. The second empty line is a duplicate as well.
    list.Assign({"print", "x", "Print", "X", "", ""});
    EXPECT_EQ(Entries(list), (std::vector<std::string>{"", "print", "x"}));
}

// Bulk assignment must give exactly what adding one by one gives.
TEST(KeywordListAdd, AssignEqualsAddingOneByOne)
{
    std::mt19937 random(7);
    // So few letters, in both cases, make the lines collide often. Lengths of 0 to 3 also bring in
    // the empty entry.
    const std::string letters = "aAbB_-0";
    for (int round = 0; round < 200; ++round) {
        std::vector<std::string> lines(static_cast<size_t>(random() % 30));
        for (auto& line : lines)
            for (unsigned n = random() % 4; n > 0; --n) line += letters[random() % letters.size()];
        TKeywordList oneByOne;
        for (const auto& line : lines) oneByOne.Add(line);
        TKeywordList assigned;
        // This word cannot be built from the letters above, so it would show up if Assign kept old
        // entries.
        assigned.Add("stale");
        assigned.Assign(lines);
        ASSERT_EQ(Entries(assigned), Entries(oneByOne));
        // is_sorted accepts equal neighbours, so this checks the order only; duplicates are
        // covered by the comparison with oneByOne.
        ASSERT_TRUE(std::is_sorted(assigned.Items().begin(), assigned.Items().end(),
                                   [](const auto& a, const auto& b) { return TKeywordList::Compare(a, b) < 0; }));
    }
}

TEST(KeywordListFind, BinarySearchGivesTheIndexOrTheInsertionPoint)
{
    TKeywordList list;
    list.Assign({"", "---", "10", "Hash", "print", "Zeta"});
    int index = -1;
    EXPECT_TRUE(list.Find("", index));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(list.Find("PRINT", index));
    EXPECT_EQ(index, 4);
    EXPECT_TRUE(list.Find("zeta", index));
    EXPECT_EQ(index, 5);
    // A miss still sets the index: "Ha" belongs at 3, just before "Hash", while "zz" gives 6,
    // which is the count and so not the index of an entry.
    EXPECT_FALSE(list.Find("Ha", index));
    EXPECT_EQ(index, 3);
    EXPECT_FALSE(list.Find("zz", index));
    EXPECT_EQ(index, 6);
    list.Clear();
    EXPECT_FALSE(list.Find("x", index));
    EXPECT_EQ(index, 0);
}

TEST(KeywordListText, EntriesWithCrLfAndBack)
{
    TKeywordList list;
    list.Assign({"", "---", "b", "A"});
    EXPECT_EQ(list.Text(), "\r\n---\r\nA\r\nb\r\n");

    TKeywordList back;
    back.SetText(list.Text());
    EXPECT_EQ(Entries(back), Entries(list)) << "a leading CR LF comes back as the empty entry";

    // CR, LF and CR LF each end one line, the blank line becomes the empty entry, and "w" counts
    // although no line break follows it.
    back.SetText("x\ry\nz\r\n\r\nw");
    EXPECT_EQ(Entries(back), (std::vector<std::string>{"", "w", "x", "y", "z"}));
    back.SetText("");
    EXPECT_TRUE(back.Empty());
    const char withNul[] = "a\r\nb\0c\r\n";
    // The length is passed explicitly because a view built from the bare pointer would already
    // stop at the NUL. The cut has to come from SetText: "b" stays, "c" is lost.
    back.SetText(std::string_view(withNul, sizeof withNul - 1));
    EXPECT_EQ(Entries(back), (std::vector<std::string>{"a", "b"}));
}

// Keyword matching, case-sensitive: an exact member of the list, whatever its position.
TEST(MatchesKeyword, CaseSensitiveIsExactMembership)
{
    TmwMyGeneralSyn syn;
    syn.KeyWords().Assign({"Print", "print", "Alpha", "zeta", "Mid_dle"});
    EXPECT_TRUE(syn.MatchesKeyword("Alpha")) << "the first entry matches too";
    EXPECT_TRUE(syn.MatchesKeyword("Print"));
    EXPECT_FALSE(syn.MatchesKeyword("print")) << "ignored when added after Print";
    EXPECT_FALSE(syn.MatchesKeyword("PRINT"));
    EXPECT_TRUE(syn.MatchesKeyword("zeta"));
    EXPECT_TRUE(syn.MatchesKeyword("Mid_dle"));
    EXPECT_FALSE(syn.MatchesKeyword("Zeta"));
    EXPECT_FALSE(syn.MatchesKeyword("Prin"));
    EXPECT_FALSE(syn.MatchesKeyword(""));
}

TEST(MatchesKeyword, CaseInsensitiveFindsUpperCaseEntriesOnly)
{
    TmwMyGeneralSyn syn;
    syn.KeyWords().Assign({"Print"});
    syn.SetCaseInsensitive(true);
    EXPECT_FALSE(syn.MatchesKeyword("Print")) << "an entry stored in mixed case matches nothing";
    EXPECT_FALSE(syn.MatchesKeyword("PRINT"));

    std::vector<std::string> lines{"Print", "while", "to_do", "TOA", "x1", "", "---", "42"};
    // Upper-casing happens here, while the flag is on. The Assign above went straight to the list
    // and skipped it.
    syn.SetKeyWords(lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"PRINT", "WHILE", "TO_DO", "TOA", "X1", "", "---", "42"}))
        << "the given list itself is upper-cased";
    // 'A' (65) is below '_' (95), so TOA comes before TO_DO.
    EXPECT_EQ(syn.KeyWords().Items(), (std::vector<std::string>{"", "---", "42", "PRINT", "TOA", "TO_DO", "WHILE", "X1"}));
    for (const char* word : {"print", "Print", "PRINT", "while", "To_Do", "toa", "x1", "X1"})
        EXPECT_TRUE(syn.MatchesKeyword(word)) << word;
    for (const char* word : {"prin", "whilex", "to", "y", "42x", "-"})
        EXPECT_FALSE(syn.MatchesKeyword(word)) << word;
}

TEST(MatchesKeyword, WritingKeyWordsWithoutTheFlagKeepsCase)
{
    TmwMyGeneralSyn syn;
    std::vector<std::string> lines{"Print", "print"};
    syn.SetKeyWords(lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"Print", "print"}));
    EXPECT_EQ(syn.KeyWords().Items(), (std::vector<std::string>{"Print"}));
    // Switching the flag on later re-cases nothing.
    syn.SetCaseInsensitive(true);
    EXPECT_EQ(syn.KeyWords().Items(), (std::vector<std::string>{"Print"}));
    // The word looked up becomes "PRINT", which is not the stored "Print".
    EXPECT_FALSE(syn.MatchesKeyword("print"));
}

} // namespace
