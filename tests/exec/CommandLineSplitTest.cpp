/*
 * Runs a table of command lines through SplitCommandLine and compares the whole list of arguments,
 * so a wrong count, order or byte fails the row. Each row becomes a test of its own, named after
 * its first field. Rows about arguments begin with a plain word, because the first word of a line
 * goes by different rules: a backslash before a quote is plain there, and a quote in the middle of
 * an unquoted name does not group.
 */
#include "exec/CommandLineSplit.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
    // Becomes the last part of the test's name, so it holds only letters, digits and underscores
    // and must be unique in the table.
    const char* name;
    std::string_view line;
    // The program's name comes first. An empty list means that the line held nothing, not even a
    // program, while "" in the list is an argument given as a pair of quotes.
    std::vector<std::string> args;
};

class SplitCommandLineTable : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineTable, FollowsWindowsArgumentRules)
{
    // For example, in p "a""b c" d the doubled quote gives one quote and ends the quoting, so the
    // blank after b separates. The quote after c then opens a new quoted part that runs to the
    // end, which gives a"b and c d.
    EXPECT_EQ(SplitCommandLine(GetParam().line), GetParam().args);
}

// After the program's name ("p"), the rules of the arguments.
INSTANTIATE_TEST_SUITE_P(Cases, SplitCommandLineTable, ::testing::Values(
    SplitCase{"empty", "", {}},
    SplitCase{"only_blanks", " \t  ", {}},
    SplitCase{"blanks_and_tabs_separate", "java  -cp\tx.jar ", {"java", "-cp", "x.jar"}},
    SplitCase{"leading_blanks_skipped", "  java x", {"java", "x"}},
    SplitCase{"quotes_group_and_vanish", R"(java "c:\program files\webl\webl.jar" WebL)",
              {"java", R"(c:\program files\webl\webl.jar)", "WebL"}},
    SplitCase{"quotes_inside_word", R"(p a"b c"d)", {"p", "ab cd"}},
    SplitCase{"empty_quotes_give_empty_argument", R"(p a "" b)", {"p", "a", "", "b"}},
    SplitCase{"unclosed_quote_runs_to_end", R"(p a "b c)", {"p", "a", "b c"}},
    SplitCase{"doubled_quote_inside_quotes_is_one_quote", R"(p "a""b")", {"p", R"(a"b)"}},
    SplitCase{"doubled_quote_ends_quoting", R"(p "a""b c" d)", {"p", R"(a"b)", "c d"}},
    SplitCase{"tripled_quote_inside_quotes_starts_them_again", R"(p "a"""b c)", {"p", R"(a"b c)"}},
    SplitCase{"doubled_quote_outside_quotes_is_empty", R"(p a""b c)", {"p", "ab", "c"}},
    SplitCase{"four_quotes_alone", R"(p """" x)", {"p", R"(" x)"}},
    SplitCase{"three_quotes_alone", R"(p """ x)", {"p", R"(")", "x"}},
    SplitCase{"two_backslashes_quote_toggles", R"(p a\\"b c")", {"p", R"(a\b c)"}},
    SplitCase{"one_backslash_quote_is_literal", R"(p a\"b c)", {"p", R"(a"b)", "c"}},
    SplitCase{"escaped_quote_inside_quotes", R"(p "a\"" b)", {"p", R"(a")", "b"}},
    SplitCase{"three_backslashes_quote", R"(p a\\\"b)", {"p", R"(a\"b)"}},
    SplitCase{"four_backslashes_quote", R"(p "a\\\\" b)", {"p", R"(a\\)", "b"}},
    SplitCase{"backslashes_not_before_quote_literal", R"(p c:\tmp\\x\ y)", {"p", R"(c:\tmp\\x\)", "y"}},
    SplitCase{"trailing_backslashes_literal", R"(p a\\)", {"p", R"(a\\)"}},
    SplitCase{"shell_characters_are_plain", "echo $HOME;rm * `id` | x > y & z",
              {"echo", "$HOME;rm", "*", "`id`", "|", "x", ">", "y", "&", "z"}},
    SplitCase{"high_bytes_kept", "\xE4\xF6 \x80", {"\xE4\xF6", "\x80"}},
    // The program's name: up to the closing quote or the first blank; backslashes are plain.
    SplitCase{"program_quoted_with_blank", R"("c:\my java\java.exe" -cp)", {R"(c:\my java\java.exe)", "-cp"}},
    SplitCase{"program_backslash_before_quote_plain", R"("c:\my java\" -cp)", {R"(c:\my java\)", "-cp"}},
    SplitCase{"program_next_argument_right_after_quote", R"("a b"c d)", {"a b", "c", "d"}},
    SplitCase{"program_unquoted_quotes_plain", R"(/usr/my"java x" y)", {R"(/usr/my"java)", "x y"}},
    SplitCase{"program_empty_quotes", R"("" x)", {"", "x"}},
    SplitCase{"program_quote_not_closed", R"("my java -cp)", {"my java -cp"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
