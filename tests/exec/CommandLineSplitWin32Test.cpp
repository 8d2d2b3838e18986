// The splitter against Windows itself: every line of one to five characters made of a
// letter, a blank, a double quote and a backslash is split by CommandLineToArgvW and by
// SplitCommandLine, once after a program's name (the rules of the arguments) and once as it
// is (the program's name as well).
#include "exec/CommandLineSplit.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> WindowsSplit(const std::string& line)
{
    const std::wstring wide(line.begin(), line.end()); // ASCII only
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(wide.c_str(), &count);
    std::vector<std::string> args;
    if (!argv) {
        ADD_FAILURE() << "CommandLineToArgvW failed for [" << line << "]";
        return args;
    }
    for (int i = 0; i < count; ++i) {
        std::string arg;
        for (const wchar_t* c = argv[i]; *c; ++c) arg += static_cast<char>(*c);
        args.push_back(std::move(arg));
    }
    LocalFree(argv);
    return args;
}

std::vector<std::string> AllShortLines()
{
    const std::string alphabet = "a \"\\";
    std::vector<std::string> lines;
    std::vector<std::string> previous {""};
    for (int length = 1; length <= 5; ++length) {
        std::vector<std::string> longer;
        for (const std::string& start : previous)
            for (const char c : alphabet) longer.push_back(start + c);
        lines.insert(lines.end(), longer.begin(), longer.end());
        previous = std::move(longer);
    }
    return lines;
}

TEST(SplitCommandLineWin32, ArgumentsSplitAsCommandLineToArgvWSplitsThem)
{
    const std::vector<std::string> lines = AllShortLines();
    ASSERT_EQ(lines.size(), 1364u);
    for (const std::string& line : lines) {
        const std::string withProgram = "p " + line;
        EXPECT_EQ(SplitCommandLine(withProgram), WindowsSplit(withProgram)) << "[" << withProgram << "]";
    }
}

// The program's name too. Blanks before it are skipped by the splitter, where Windows gives
// an empty name, so such lines are left out.
TEST(SplitCommandLineWin32, TheProgramsNameSplitsAsCommandLineToArgvWSplitsIt)
{
    for (const std::string& line : AllShortLines()) {
        if (line[0] == ' ') continue;
        EXPECT_EQ(SplitCommandLine(line), WindowsSplit(line)) << "[" << line << "]";
    }
}

} // namespace
