// Position lines of the run log: each written form, names that are not the script's, numbers
// out of range, line ends and very long lines.
#include "exec/PositionLine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// GoogleTest finds PrintTo by argument-dependent lookup, so it stands outside the unnamed
// namespace, beside the global TSourcePosition; a failed comparison then shows line and column
// instead of raw bytes.
void PrintTo(const TSourcePosition& p, std::ostream* out) { *out << "line " << p.line << " column " << p.column; }

namespace {

// Either name may match and their order gives no priority: in the case "first reference wins" the
// second name is found because it comes first in the text.
const std::vector<std::string> kNames {"~wl1A2B3.webl", "script.webl"};

TEST(PositionLine, RecognisesTheFormsOfTheCopyAndTheDocument)
{
    using P = TSourcePosition;
    const std::string megabyte(1 << 20, 'x');
    const struct {
        const char* name;
        std::string text;
        std::optional<P> expected;
    } cases[] = {
        {"copy, colon", "~wl1A2B3.webl:12: syntax error", P {12, 0}},
        {"copy, colon and column", "~wl1A2B3.webl:12:5: syntax error", P {12, 5}},
        {"copy with its folder", "Error in /tmp/~wl1A2B3.webl:7", P {7, 0}},
        {"copy with a Windows folder", "C:\\TEMP\\~wl1A2B3.webl(3)", P {3, 0}},
        {"document, brackets", "script.webl(40): unknown variable", P {40, 0}},
        {"document, brackets with column", "script.webl(40,2)", P {40, 2}},
        {"brackets with blanks", "script.webl( 40 , 2 )", P {40, 2}},
        {"document, comma and line", "in \"script.webl\", line 9: oops", P {9, 0}},
        {"single quotes", "'script.webl':9", P {9, 0}},
        {"comma and Line in capitals", "script.webl, Line 9", P {9, 0}},
        {"line ending in CR", "~wl1A2B3.webl:12\r", P {12, 0}},
        {"column ending in CR", "script.webl:12:3\r", P {12, 3}},
        {"colon but no column digits", "script.webl:12:x", P {12, 0}},
        {"colon, column 0 counted from 0", "script.webl:3:0: error", P {3, 0}},
        {"copy, colon, column 0", "/tmp/~wl1A2B3.webl:3:0", P {3, 0}},
        {"colon, column 00", "script.webl:3:00: error", P {3, 0}},
        {"first reference wins", "script.webl:3 then ~wl1A2B3.webl:4", P {3, 0}},
        {"a bad reference before a good one", "script.webl: see script.webl:8", P {8, 0}},
        {"largest line", "script.webl:2147483647", P {2147483647, 0}},
        {"1 MB of text before the reference", megabyte + " script.webl:77", P {77, 0}},
        {"1 MB line with the reference first", "script.webl(5)" + megabyte, P {5, 0}},
        {"another file", "other.webl:12: error", std::nullopt},
        {"a name ending with the document's", "myscript.webl:12", std::nullopt},
        {"another copy", "~wl99999.webl:12", std::nullopt},
        {"no number", "script.webl: error", std::nullopt},
        {"name alone", "script.webl", std::nullopt},
        {"line 0", "script.webl:0", std::nullopt},
        {"line past the largest", "script.webl:2147483648", std::nullopt},
        {"twenty digits", "script.webl:99999999999999999999", std::nullopt},
        {"column 0", "script.webl(3,0)", std::nullopt},
        {"column past the largest", "script.webl:3:2147483648", std::nullopt},
        {"bracket not closed", "script.webl(3", std::nullopt},
        {"negative line", "script.webl(-3)", std::nullopt},
        {"comma without line", "script.webl, 9", std::nullopt},
        {"lines, not line", "script.webl, lines 9", std::nullopt},
        {"1 MB line without a reference", megabyte, std::nullopt},
        {"1 MB of names without numbers", [] {
             // The name and its blank take 12 bytes, so the loop stops after 87382 names, at
             // 1048584 bytes. Each one is a candidate without a number, and the search has to pass
             // over them all before it gives up.
             std::string s;
             while (s.size() < (1u << 20)) s += "script.webl ";
             return s;
         }(), std::nullopt},
        {"empty line", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindSourcePosition(c.text, kNames), c.expected);
    }
}

TEST(PositionLine, EmptyNamesAndNoNamesFindNothing)
{
    // An empty name would match in front of any colon, here at offset 0 with ":12" read as its
    // line number, so it has to be skipped.
    EXPECT_EQ(FindSourcePosition(":12", {""}), std::nullopt);
    EXPECT_EQ(FindSourcePosition("script.webl:12", {}), std::nullopt);
}

TEST(PositionLine, FileNamePart)
{
    // Slash and backslash both separate folders, whatever the platform, since no path rules are
    // passed in. A path ending in a separator gives an empty name, the very input that must find
    // nothing in the test above.
    EXPECT_EQ(FileNamePart("/tmp/~wl1A2B3.webl"), "~wl1A2B3.webl");
    EXPECT_EQ(FileNamePart("c:\\temp\\x.webl"), "x.webl");
    EXPECT_EQ(FileNamePart("x.webl"), "x.webl");
    EXPECT_EQ(FileNamePart("/tmp/"), "");
}

} // namespace
