#include "util/FileSystem.h"
#include "util/SaveText.h"

#include "util/TestFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Reports {
    std::vector<std::string> messages;
    TSaveErrorReporter reporter()
    {
        return [this](const std::string& m) { messages.push_back(m); };
    }
};

TEST(SaveTextToFile, WritesExactBytesAndCutsLongerFile)
{
    TestFolder folder;
    const std::string file = folder / "webl.properties";
    SaveFileBytes(file, std::string(5000, 'z'));
    const std::string text("a\r\nb\0c\x80\xff\r\n", 10);
    Reports reports;
    SaveTextToFile(text, file, reports.reporter());
    EXPECT_TRUE(reports.messages.empty());
    EXPECT_EQ(ReadFileBytes(file), text);
}

TEST(SaveTextToFile, CreatesMissingFileAndEmptyTextGivesEmptyFile)
{
    TestFolder folder;
    const std::string file = folder / "new.txt";
    Reports reports;
    SaveTextToFile("", file, reports.reporter());
    EXPECT_TRUE(reports.messages.empty());
    ASSERT_TRUE(FileExists(file));
    EXPECT_EQ(ReadFileBytes(file), "");
}

// A missing folder and a name that is a folder both fail to open: the caller hears of it
// through the reporter with the exact text, and nothing is raised.
TEST(SaveTextToFile, FailureIsReportedNotRaised)
{
    TestFolder folder;
    for (const std::string& file : {folder / "missing/webl.properties", folder.path()}) {
        Reports reports;
        EXPECT_NO_THROW(SaveTextToFile("x", file, reports.reporter()));
        ASSERT_EQ(reports.messages.size(), 1u) << file;
        EXPECT_EQ(reports.messages[0], "Error saving text to " + file);
    }
}

} // namespace
