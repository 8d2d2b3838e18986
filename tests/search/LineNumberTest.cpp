// What the go-to-line box accepts as a line number.
#include "search/LineNumber.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Runs ParseLineNumber over a table of texts, each with the number of lines in the script. Blanks
// and tabs around the digits and leading zeros are accepted, while signs, inner blanks and other
// characters give nullopt.
TEST(LineNumber, AcceptsOnlyLineNumbersOfTheScript)
{
    const struct {
        const char* name;
        std::string text;
        // Upper limit, itself included: with 10 lines "10" gives 10 and "11" gives nullopt. With 0
        // lines even "1" is refused.
        int lineCount;
        // Forty nines exceed an int, so nullopt there also shows that the value does not wrap into
        // range.
        std::optional<int> expected;
    } cases[] = {
        {"first line", "1", 10, 1},
        {"last line", "10", 10, 10},
        {"blanks and a tab around", " \t 7  ", 10, 7},
        {"leading zeros", "007", 10, 7},
        {"past the last line", "11", 10, std::nullopt},
        {"zero", "0", 10, std::nullopt},
        {"empty", "", 10, std::nullopt},
        {"only blanks", "   ", 10, std::nullopt},
        {"letters", "abc", 10, std::nullopt},
        {"digits then letters", "3a", 10, std::nullopt},
        {"blank inside", "1 2", 100, std::nullopt},
        {"sign", "+3", 10, std::nullopt},
        {"minus", "-3", 10, std::nullopt},
        {"decimal point", "3.0", 10, std::nullopt},
        {"far too many digits", std::string(40, '9'), 2147483647, std::nullopt},
        {"largest script", "2147483647", 2147483647, 2147483647},
        {"empty script", "1", 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseLineNumber(c.text, c.lineCount), c.expected);
    }
}

} // namespace
