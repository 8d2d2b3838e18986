#include "exec/CommandLineSplit.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
    const char* name;
    std::string_view line;
    std::vector<std::string> args;
};

class SplitCommandLineTable : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineTable, FollowsWindowsArgumentRules)
{
    EXPECT_EQ(SplitCommandLine(GetParam().line), GetParam().args);
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitCommandLineTable, ::testing::Values(
    SplitCase{"empty", "", {}},
    SplitCase{"only_blanks", " \t  ", {}},
    SplitCase{"blanks_and_tabs_separate", "java  -cp\tx.jar ", {"java", "-cp", "x.jar"}},
    SplitCase{"quotes_group_and_vanish", R"(java "c:\program files\webl\webl.jar" WebL)",
              {"java", R"(c:\program files\webl\webl.jar)", "WebL"}},
    SplitCase{"quotes_inside_word", R"(a"b c"d)", {"ab cd"}},
    SplitCase{"empty_quotes_give_empty_argument", R"(a "" b)", {"a", "", "b"}},
    SplitCase{"unclosed_quote_runs_to_end", R"(a "b c)", {"a", "b c"}},
    SplitCase{"two_backslashes_quote_toggles", R"(a\\"b c")", {R"(a\b c)"}},
    SplitCase{"one_backslash_quote_is_literal", R"(a\"b c)", {R"(a"b)", "c"}},
    SplitCase{"three_backslashes_quote", R"(a\\\"b)", {R"(a\"b)"}},
    SplitCase{"four_backslashes_quote", R"("a\\\\" b)", {R"(a\\)", "b"}},
    SplitCase{"backslashes_not_before_quote_literal", R"(c:\tmp\\x\ y)", {R"(c:\tmp\\x\)", "y"}},
    SplitCase{"trailing_backslashes_literal", R"(a\\)", {R"(a\\)"}},
    SplitCase{"shell_characters_are_plain", "echo $HOME;rm * `id` | x > y & z",
              {"echo", "$HOME;rm", "*", "`id`", "|", "x", ">", "y", "&", "z"}},
    SplitCase{"high_bytes_kept", "\xE4\xF6 \x80", {"\xE4\xF6", "\x80"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
