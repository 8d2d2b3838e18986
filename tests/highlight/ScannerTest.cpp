// The tokenizer's scanning rules, its state across lines, and what it tells the editor.
#include "ScanHelpers.h"

#include "highlight/mwMyGeneralSyn.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

namespace {

// Feeds single lines to the highlighter's tokenizer and checks the tokens, their start columns and
// the state handed to the next line. That state is the only thing that passes between lines, and
// it tells which kind of comment, if any, is still open. A scan needs a fixed order: set the
// comment styles, restore or clear the state, call StartLine, which already reads the first token,
// then call NextToken until the line end. A table covers the single rules, a few tests cover state
// and fixed answers, and random lines check what must hold for any input.
constexpr CommentStyles kNone{};
constexpr CommentStyles kC{csCStyle};
constexpr CommentStyles kAnsi{csAnsiStyle};
constexpr CommentStyles kPas{csPasStyle};
constexpr CommentStyles kAsm{csAsmStyle};
constexpr CommentStyles kBas{csBasStyle};

// One line of text with everything needed to scan it and the full result expected. The scan is
// described by its inputs alone, so a new rule can be tested by adding a row.
struct ScanCase {
    // Also becomes part of the test's name, so it must stay unique after every character other
    // than a letter or digit has turned into '_'.
    const char* name;
    // The styles switched on for this row. Line comments with "//" are recognised even when the
    // set is empty.
    CommentStyles comments;
    // The state left by the line before. It need not be a valid comment state: rows with 0 and 200
    // show that such values scan like none and come back unchanged if no comment changes them.
    std::intptr_t startState;
    // May contain CR and LF. These are ordinary characters to the tokenizer; only the NUL ends the
    // scan.
    std::string line;
    // The start columns count bytes, so a two-byte UTF-8 character takes up two columns and gives
    // two tokens. The line-end token is not listed.
    std::vector<ScannedToken> tokens;
    // Only comments change the state. A string left open at the line end does not, so the next
    // line starts outside it.
    std::intptr_t endState;
};

const ScanCase kCases[] = {
    // Line end and blanks.
    {"empty line", kC, ocNone, "", {}, ocNone},
    {"empty line keeps an open comment", kC, ocSlashStar, "", {}, ocSlashStar},
    {"blanks and control characters are one space token", kNone, ocNone, "\t \x01\x0b\x0cx",
     {{tokSpace, "\t \x01\x0b\x0c", 0}, {tokIdentifier, "x", 5}}, ocNone},
    {"CR LF is one token", kNone, ocNone, "a\r\nb",
     {{tokIdentifier, "a", 0}, {tokSpace, "\r\n", 1}, {tokIdentifier, "b", 3}}, ocNone},
    {"LF CR are two tokens", kNone, ocNone, "\n\r", {{tokSpace, "\n", 0}, {tokSpace, "\r", 1}}, ocNone},
    {"blank run stops at CR", kNone, ocNone, "  \r", {{tokSpace, "  ", 0}, {tokSpace, "\r", 2}}, ocNone},

    // C-style comments.
    {"block comment opens", kC, ocNone, "x /* a",
     {{tokIdentifier, "x", 0}, {tokSpace, " ", 1}, {tokComment, "/* a", 2}}, ocSlashStar},
    {"block comment closes on the next line", kC, ocSlashStar, "b */ y",
     {{tokComment, "b */", 0}, {tokSpace, " ", 4}, {tokIdentifier, "y", 5}}, ocNone},
    {"empty block comment", kC, ocNone, "/**/", {{tokComment, "/**/", 0}}, ocNone},
    {"slash star slash stays open", kC, ocNone, "/*/", {{tokComment, "/*/", 0}}, ocSlashStar},
    {"block comment stops before CR and goes on after it", kC, ocSlashStar, "a\rb*/c",
     {{tokComment, "a", 0}, {tokSpace, "\r", 1}, {tokComment, "b*/", 2}, {tokIdentifier, "c", 5}}, ocNone},
    {"open comment at LF", kC, ocSlashStar, "\n", {{tokSpace, "\n", 0}}, ocSlashStar},
    {"open comment at CR LF", kC, ocSlashStar, "\r\nx", {{tokSpace, "\r\n", 0}, {tokComment, "x", 2}}, ocSlashStar},
    {"slash star without C style", kNone, ocNone, "/* a",
     {{tokSymbol, "/", 0}, {tokOther, "*", 1}, {tokSpace, " ", 2}, {tokIdentifier, "a", 3}}, ocNone},

    // Line comments: in every configuration, up to the line end, CR or LF.
    {"line comment without comment styles", kNone, ocNone, "// note", {{tokComment, "// note", 0}}, ocNone},
    {"line comment stops before CR", kNone, ocNone, "a// x\r\nb",
     {{tokIdentifier, "a", 0}, {tokComment, "// x", 1}, {tokSpace, "\r\n", 5}, {tokIdentifier, "b", 7}}, ocNone},
    {"line comment leaves the state alone", kC, 0, "//x", {{tokComment, "//x", 0}}, 0},
    {"lone slash", kNone, ocNone, "a/b",
     {{tokIdentifier, "a", 0}, {tokSymbol, "/", 1}, {tokIdentifier, "b", 2}}, ocNone},

    // Other comment styles, off and on.
    {"paren star without ansi style", kC, ocNone, "(* a *)",
     {{tokSymbol, "(", 0}, {tokOther, "*", 1}, {tokSpace, " ", 2}, {tokIdentifier, "a", 3},
      {tokSpace, " ", 4}, {tokOther, "*", 5}, {tokOther, ")", 6}}, ocNone},
    {"brace without pascal style", kC, ocNone, "{a}",
     {{tokSymbol, "{", 0}, {tokIdentifier, "a", 1}, {tokOther, "}", 2}}, ocNone},
    {"semicolon without asm style", kC, ocNone, ";", {{tokSymbol, ";", 0}}, ocNone},
    {"paren dot with ansi style", kAnsi, ocNone, "(.x)",
     {{tokSymbol, "(.", 0}, {tokIdentifier, "x", 2}, {tokOther, ")", 3}}, ocNone},
    {"paren dot without ansi style", kNone, ocNone, "(.",
     {{tokSymbol, "(", 0}, {tokOther, ".", 1}}, ocNone},
    {"lone paren at line end", kAnsi, ocNone, "(", {{tokSymbol, "(", 0}}, ocNone},
    {"ansi comment closes", kAnsi, ocNone, "(* a *)b", {{tokComment, "(* a *)", 0}, {tokIdentifier, "b", 7}}, ocNone},
    {"paren star paren stays open", kAnsi, ocNone, "(*) b", {{tokComment, "(*) b", 0}}, ocParenStar},
    {"ansi comment continues", kAnsi, ocParenStar, "x *) y",
     {{tokComment, "x *)", 0}, {tokSpace, " ", 4}, {tokIdentifier, "y", 5}}, ocNone},
    {"brace comment", kPas, ocNone, "{ a } b",
     {{tokComment, "{ a }", 0}, {tokSpace, " ", 5}, {tokIdentifier, "b", 6}}, ocNone},
    {"brace comment stays open", kPas, ocNone, "{ a", {{tokComment, "{ a", 0}}, ocBrace},
    {"brace comment continues", kPas, ocBrace, "a}b", {{tokComment, "a}", 0}, {tokIdentifier, "b", 2}}, ocNone},
    {"an open comment uses its own closing delimiter", kC, ocBrace, "*/ }x",
     {{tokComment, "*/ }", 0}, {tokIdentifier, "x", 4}}, ocNone},
    {"asm comment runs to the line end", kAsm, ocNone, "a ; b (* c",
     {{tokIdentifier, "a", 0}, {tokSpace, " ", 1}, {tokComment, "; b (* c", 2}}, ocNone},
    {"asm comment takes CR and LF", kAsm, ocNone, ";x\r\ny", {{tokComment, ";x\r\ny", 0}}, ocNone},
    {"bas comment sets the state to none", kBas, 0, "; x", {{tokComment, "; x", 0}}, ocNone},

    // Numbers.
    {"range", kNone, ocNone, "1..10",
     {{tokNumber, "1", 0}, {tokOther, ".", 1}, {tokOther, ".", 2}, {tokNumber, "10", 3}}, ocNone},
    {"real with exponent", kNone, ocNone, "3.14e2", {{tokNumber, "3.14e2", 0}}, ocNone},
    {"dotted number", kNone, ocNone, "1.2.3", {{tokNumber, "1.2.3", 0}}, ocNone},
    {"no sign after the exponent", kNone, ocNone, "1e-5",
     {{tokNumber, "1e", 0}, {tokOther, "-", 2}, {tokNumber, "5", 3}}, ocNone},
    {"number then identifier", kNone, ocNone, "12abc", {{tokNumber, "12", 0}, {tokIdentifier, "abc", 2}}, ocNone},
    {"trailing dot at line end", kNone, ocNone, "1.", {{tokNumber, "1.", 0}}, ocNone},
    {"two dots at line end", kNone, ocNone, "7..",
     {{tokNumber, "7", 0}, {tokOther, ".", 1}, {tokOther, ".", 2}}, ocNone},
    {"hex number", kNone, ocNone, "$1F", {{tokNumber, "$1F", 0}}, ocNone},
    {"lone dollar", kNone, ocNone, "$G", {{tokNumber, "$", 0}, {tokIdentifier, "G", 1}}, ocNone},
    {"hex digits of both cases", kNone, ocNone, "$aF9g", {{tokNumber, "$aF9", 0}, {tokIdentifier, "g", 4}}, ocNone},

    // Strings and character codes.
    {"character codes", kNone, ocNone, "#13#10", {{tokString, "#13", 0}, {tokString, "#10", 3}}, ocNone},
    {"lone hash", kNone, ocNone, "#x", {{tokString, "#", 0}, {tokIdentifier, "x", 1}}, ocNone},
    {"unterminated string runs to the line end", kC, ocNone, "'abc", {{tokString, "'abc", 0}}, ocNone},
    {"string then identifier", kNone, ocNone, "'a'b", {{tokString, "'a'", 0}, {tokIdentifier, "b", 3}}, ocNone},
    {"four apostrophes are one string", kNone, ocNone, "''''", {{tokString, "''''", 0}}, ocNone},
    {"two apostrophes are an empty string", kNone, ocNone, "''x", {{tokString, "''", 0}, {tokIdentifier, "x", 2}}, ocNone},
    {"three apostrophes", kNone, ocNone, "'''", {{tokString, "'''", 0}}, ocNone},
    {"tripled quote opens at the third", kNone, ocNone, "'''x'y", {{tokString, "'''x'", 0}, {tokIdentifier, "y", 5}}, ocNone},
    {"adjacent strings", kNone, ocNone, "'a''b'", {{tokString, "'a'", 0}, {tokString, "'b'", 3}}, ocNone},
    {"double quotes with an apostrophe inside", kNone, ocNone, "\"it's\" x",
     {{tokString, "\"it's\"", 0}, {tokSpace, " ", 6}, {tokIdentifier, "x", 7}}, ocNone},
    {"apostrophes with a double quote inside", kNone, ocNone, "'a\"b'", {{tokString, "'a\"b'", 0}}, ocNone},
    {"string across CR", kNone, ocNone, "'a\rb'", {{tokString, "'a\rb'", 0}}, ocNone},
    {"comment delimiters inside a string", kC, ocNone, "'/*'", {{tokString, "'/*'", 0}}, ocNone},

    // Identifiers and other characters.
    {"identifier characters", kNone, ocNone, "_a1Z9 b",
     {{tokIdentifier, "_a1Z9", 0}, {tokSpace, " ", 5}, {tokIdentifier, "b", 6}}, ocNone},
    {"a high character splits an identifier", kNone, ocNone, "ab\xe9" "cd",
     {{tokIdentifier, "ab", 0}, {tokOther, "\xe9", 2}, {tokIdentifier, "cd", 3}}, ocNone},
    {"UTF-8 bytes are one token each", kNone, ocNone, "\xc3\xa9",
     {{tokOther, "\xc3", 0}, {tokOther, "\xa9", 1}}, ocNone},
    {"punctuation one character each", kNone, ocNone, "!=)",
     {{tokOther, "!", 0}, {tokOther, "=", 1}, {tokOther, ")", 2}}, ocNone},

    // Restored states other than 1 to 4.
    {"state 0 scans like none", kC, 0, "x", {{tokIdentifier, "x", 0}}, 0},
    {"state 0 then a comment", kC, 0, "/* a", {{tokComment, "/* a", 0}}, ocSlashStar},
    {"state 200 scans like none", kNone, 200, "'s' 1", {{tokString, "'s'", 0}, {tokSpace, " ", 3}, {tokNumber, "1", 4}}, 200},
    {"only the low byte is restored", kC, 0x1203, "a */", {{tokComment, "a */", 0}}, ocNone},
};

class ScanRules : public ::testing::TestWithParam<ScanCase> {};

// Runs once for each row, with a fresh tokenizer, so no state or setting leaks from one row to the
// next.
TEST_P(ScanRules, TokensAndEndState)
{
    const ScanCase& c = GetParam();
    TmwMyGeneralSyn syn;
    // Must come before the scan, because StartLine reads the first token at once and would use the
    // old styles for it.
    syn.SetComments(c.comments);
    const ScannedLine scanned = ScanLine(syn, c.line, c.startState);
    // Compares kind, text and start column together, so a token with the right text in the wrong
    // place fails too.
    EXPECT_EQ(scanned.tokens, c.tokens);
    EXPECT_EQ(scanned.endState, c.endState);
}

// Turns each row into a test of its own, so one failing row does not hide the others and can be
// run by name.
INSTANTIATE_TEST_SUITE_P(Lines, ScanRules, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so "CR LF
                             // is one token" becomes "CR_LF_is_one_token".
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(ScanLines, StateCarriesFromLineToLine)
{
    TmwMyGeneralSyn syn;
    syn.SetComments({csCStyle});
    // The state is cleared once, before the first line. No line below restores it, so each starts
    // with what the one before left behind.
    syn.ClearRange();
    EXPECT_EQ(syn.CurrentRange(), ocNone);
    const char* lines[] = {"x /* a", "still", "", "b */ y", "'abc", "z"};
    const std::intptr_t expectedEnds[] = {ocSlashStar, ocSlashStar, ocSlashStar, ocNone, ocNone, ocNone};
    for (size_t i = 0; i < std::size(lines); ++i) {
        // The first token is ready after this call, so the loop tests for the line end before it
        // asks for the next token. An empty line never enters the loop.
        syn.StartLine(lines[i]);
        while (!syn.AtLineEnd()) syn.NextToken();
        EXPECT_EQ(syn.CurrentRange(), expectedEnds[i]) << "after line " << i;
    }
    // The line after an unterminated string does not start inside a string.
    syn.StartLine("z");
    EXPECT_EQ(syn.CurrentTokenKind(), tokIdentifier);
}

TEST(ScanLines, LineEndRepeatsAndHasNoText)
{
    TmwMyGeneralSyn syn;
    // A named string keeps the text alive for the whole scan, since the tokenizer is given only a
    // pointer.
    const std::string line = "ab";
    syn.ClearRange();
    syn.StartLine(line.c_str());
    // No NextToken was needed to get here: StartLine has already read "ab".
    EXPECT_EQ(syn.TokenText(), "ab");
    syn.NextToken();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(syn.AtLineEnd());
        EXPECT_EQ(syn.CurrentTokenKind(), tokLineEnd);
        EXPECT_EQ(syn.TokenText(), "");
        // The line end starts at the NUL, so its column equals the length of the line.
        EXPECT_EQ(syn.TokenStart(), 2);
        // Calling this at the line end must not move on, as the next step would read beyond the
        // NUL.
        syn.NextToken();
    }
}

TEST(ScanLines, StartLineKeepsTheRestoredState)
{
    TmwMyGeneralSyn syn;
    syn.SetComments({csCStyle});
    // The state has to be set before StartLine, which reads the first token under it. Without it,
    // "a" would be an identifier.
    syn.RestoreRange(ocSlashStar);
    syn.StartLine("a");
    EXPECT_EQ(syn.CurrentTokenKind(), tokComment);
    // A new line starts where the previous one ended, not from a cleared state.
    syn.RestoreRange(ocSlashStar);
    // An empty line has no token that could close the comment, so the state must come out as it
    // went in.
    syn.StartLine("");
    EXPECT_EQ(syn.CurrentRange(), ocSlashStar);
    syn.ClearRange();
    EXPECT_EQ(syn.CurrentRange(), ocNone);
}

// Keywords are looked up by the identifier rule.
TEST(ScanLines, KeywordsByCase)
{
    TmwMyGeneralSyn syn;
    syn.KeyWords().Add("Print");
    const ScannedLine scanned = ScanLine(syn, "Print print PRINT");
    // Three words and the two blanks between them, so the words are tokens 0, 2 and 4.
    ASSERT_EQ(scanned.tokens.size(), 5u);
    EXPECT_EQ(scanned.tokens[0].kind, tokKeyword);
    EXPECT_EQ(scanned.tokens[2].kind, tokIdentifier);
    EXPECT_EQ(scanned.tokens[4].kind, tokIdentifier);
}

// The contract's fixed answers.
TEST(ScanContract, FixedAnswers)
{
    TmwMyGeneralSyn syn;
    EXPECT_EQ(syn.LanguageTitle(), "General");
    EXPECT_EQ(syn.AttributeCount(), 7);
    // The order is part of the contract: AttributeAt(i) must give the attribute with the name at
    // index i, and the styles below follow the same order.
    const char* names[] = {"comment", "identifier", "number", "reserved word", "space", "string", "symbol"};
    const TFontStyles styles[] = {fsItalic, 0, 0, fsBold, 0, 0, 0};
    for (int i = 0; i < 7; ++i) {
        ASSERT_NE(syn.AttributeAt(i), nullptr);
        EXPECT_EQ(syn.AttributeAt(i)->Name(), names[i]);
        EXPECT_EQ(syn.AttributeAt(i)->Style(), styles[i]) << names[i];
        EXPECT_EQ(syn.AttributeAt(i)->Background(), clWindow);
        EXPECT_EQ(syn.AttributeAt(i)->Foreground(), clWindowText);
    }
    // An index outside 0 to 6 gives null on either side, so a caller can test the result instead
    // of the index.
    EXPECT_EQ(syn.AttributeAt(7), nullptr);
    EXPECT_EQ(syn.AttributeAt(-1), nullptr);

    const TCharSet words = syn.WordCharacters();
    // The codes 33 to 255 make 223 characters: everything except the control characters and the
    // blank, so punctuation counts as well.
    EXPECT_EQ(words.count(), 223u);
    EXPECT_FALSE(words.test(' '));
    EXPECT_TRUE(words.test('!'));
    EXPECT_TRUE(words.test(255));

    EXPECT_EQ(syn.Capabilities(), hcRegistry);
    EXPECT_FALSE(syn.ApplyUserSetting(0));
    std::vector<std::string> settings{"x"};
    syn.ListUserSettings(settings);
    // The "x" put in beforehand shows that the call empties the given list and does not merely add
    // nothing to it.
    EXPECT_TRUE(settings.empty());

    EXPECT_EQ(syn.DefaultFilter(), "");
    syn.SetDefaultFilter("WebL files (*.webl)|*.webl");
    EXPECT_EQ(syn.DefaultFilter(), "WebL files (*.webl)|*.webl");

    // A new tokenizer has no comment style switched on, so block comments need SetComments first.
    EXPECT_EQ(syn.Comments(), CommentStyles{});
    EXPECT_FALSE(syn.CaseInsensitive());
    EXPECT_EQ(syn.CurrentRange(), ocNone);
}

// Random lines in every configuration: the tokens tile the line from column 0 to its
// NUL, nothing is read past the NUL, and the state at the end is a real comment state
// unless no comment rule ran. Each line sits at the very end of its own heap block, so
// the address sanitizer reports any read beyond the NUL.
TEST(ScanProperty, TokensTileRandomLines)
{
    // The fixed seed makes a failure repeatable with the same standard library.
    std::mt19937 random(20240611u);
    // Zero is left out because a NUL inside the text would end the line before its planned length.
    std::uniform_int_distribution<int> byte(1, 255);
    std::uniform_int_distribution<int> length(0, 40);
    // Covers every value that a restored state can have, as only its low byte is kept.
    std::uniform_int_distribution<int> state(0, 255);
    // Bytes that start or end rules, so that random lines exercise them often.
    const std::string interesting = "/*(){};.'\"#$0e9aZ_\r\n \t*.";
    std::uniform_int_distribution<size_t> pick(0, interesting.size() - 1);

    TmwMyGeneralSyn syn;
    syn.KeyWords().Add("if");
    syn.KeyWords().Add("IF");
    syn.KeyWords().Add("e9");
    for (int iteration = 0; iteration < 20000; ++iteration) {
        // The remainder runs through all 32 combinations of the five style bits. Since 3 and 32
        // share no factor, each combination meets the case flag both on and off within 96 rounds.
        syn.SetComments(CommentStyles::FromBits(static_cast<std::uint8_t>(iteration % 32)));
        syn.SetCaseInsensitive(iteration % 3 == 0);
        const int n = length(random);
        // Exactly one byte more than the text, for the NUL, so that the block ends where reading
        // has to stop.
        auto buffer = std::make_unique<char[]>(static_cast<size_t>(n) + 1);
        for (int i = 0; i < n; ++i)
            buffer[i] = static_cast<char>(random() % 2 ? byte(random) : interesting[pick(random)]);
        buffer[n] = '\0';
        // A separate copy to compare the tokens with, so the check does not depend on the
        // tokenizer's own buffer.
        const std::string line(buffer.get(), static_cast<size_t>(n));
        const int restored = state(random);

        syn.RestoreRange(restored);
        syn.StartLine(buffer.get());
        int expectedStart = 0;
        bool commentRuleRan = false;
        // Follows the state from token to token, so that a change can be pinned on the token that
        // caused it.
        std::intptr_t stateBefore = restored & 0xFF;
        int guard = 0;
        while (!syn.AtLineEnd()) {
            // Every token takes at least one byte, so n bytes give at most n tokens. A rule that
            // does not advance fails here instead of looping for ever.
            ASSERT_LT(++guard, n + 2) << "no progress in line of length " << n;
            // With the text check below, this shows that tokens neither overlap nor leave gaps:
            // each starts where the one before ended.
            ASSERT_EQ(syn.TokenStart(), expectedStart);
            const std::string text = syn.TokenText();
            ASSERT_FALSE(text.empty());
            ASSERT_EQ(line.compare(static_cast<size_t>(expectedStart), text.size(), text), 0);
            // States 1 to 3 mean that a comment is open. A "//" inside one is just comment text
            // and must not be taken for a line comment.
            const bool open = stateBefore >= 1 && stateBefore <= 3;
            const bool lineComment = !open && text.starts_with("//");
            // Line comments have the comment kind too, but they leave the state alone, so they
            // must not count as a comment rule here.
            if (syn.CurrentTokenKind() == tokComment && !lineComment) commentRuleRan = true;
            else ASSERT_EQ(syn.CurrentRange(), stateBefore) << "only comment rules change the state";
            // Taken only after the check above, which needs the state from before this token.
            stateBefore = syn.CurrentRange();
            expectedStart += static_cast<int>(text.size());
            syn.NextToken();
        }
        ASSERT_EQ(syn.TokenStart(), n) << "the line end is the NUL";
        const std::intptr_t end = syn.CurrentRange();
        // For example, a restored state of 200 must still be 200 if no comment rule ran. Once one
        // has run, the state must be an open comment, 1 to 3, or none, 4.
        if (commentRuleRan) ASSERT_TRUE(end >= 1 && end <= 4) << end;
        else ASSERT_EQ(end, restored) << "no comment rule ran, so the state is the restored one";
    }
}

} // namespace
