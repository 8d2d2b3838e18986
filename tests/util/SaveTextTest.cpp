#include "util/FileSystem.h"
#include "util/SaveText.h"

#include "util/TestFolder.h"

#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <vector>

#ifndef _WIN32
#include "support/ForkedChild.h"

#include <sys/stat.h>
#endif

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

#ifndef _WIN32
std::set<std::string> Entries(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// In a jar folder that others can write, a link planted as webl.properties must not turn a
// run into a write to whatever it points to: the link is replaced by the file.
TEST(SaveTextToFile, ReplacesAPlantedLinkInsteadOfWritingThroughIt)
{
    TestFolder folder;
    TestFolder outside;
    struct TCase {
        const char* name;
        std::string linkTo;
        std::string outsideBefore; // content of the link's target, if it is a file
    };
    const TCase cases[] = {
        {"link_to_a_file", outside / "victim", "precious"},
        {"dangling_link", outside / "created-by-a-run", ""},
        {"link_to_a_folder", outside.path(), ""},
    };
    const std::string file = folder / "webl.properties";
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.outsideBefore.empty()) SaveFileBytes(c.linkTo, c.outsideBefore);
        ASSERT_EQ(::symlink(c.linkTo.c_str(), file.c_str()), 0);
        Reports reports;
        SaveTextToFile("proxySet=True\r\n", file, reports.reporter());
        EXPECT_TRUE(reports.messages.empty());
        struct stat st {};
        ASSERT_EQ(::lstat(file.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << "the link is still there";
        EXPECT_EQ(ReadFileBytes(file), "proxySet=True\r\n");
        if (!c.outsideBefore.empty()) {
            EXPECT_EQ(ReadFileBytes(c.linkTo), c.outsideBefore);
        }
        EXPECT_EQ(Entries(folder.path()), (std::set<std::string>{"webl.properties"}));
        ASSERT_EQ(::unlink(file.c_str()), 0);
    }
    EXPECT_EQ(Entries(outside.path()), (std::set<std::string>{"victim"}));
}

// A write that fails half way (a file-size limit standing for a full disk) or cannot start (a
// folder its user cannot write) is reported with the exact message; the old file stays
// whole and no temporary file is left.
TEST(SaveTextToFile, AFailedWriteLeavesTheOldFileWhole)
{
    struct TCase {
        const char* name;
        TChildSetup setup;
        bool needsNobody;
    };
    const TCase cases[] = {
        {"file_size_limit", {false, 4096}, false},
        {"folder_not_writable", {true, RLIM_INFINITY}, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsNobody && !CanSwitchToNobody()) {
            std::cout << "[ SKIPPED  ] row " << c.name << ": needs root to switch to nobody\n";
            continue;
        }
        TestFolder folder;
        const std::string file = folder / "webl.properties";
        const std::string old(1000, 'o');
        SaveFileBytes(file, old);
        ::chmod(folder.path().c_str(), 0755); // readable for nobody, writable only by its owner
        ::chmod(file.c_str(), 0666);
        const std::string result = InChild(c.setup, [&] {
            Reports reports;
            SaveTextToFile(std::string(64 * 1024, 'n'), file, reports.reporter());
            std::string joined;
            for (const std::string& m : reports.messages) joined += m + "|";
            return joined;
        });
        EXPECT_EQ(result, "Error saving text to " + file + "|");
        EXPECT_EQ(ReadFileBytes(file), old);
        EXPECT_EQ(Entries(folder.path()), (std::set<std::string>{"webl.properties"}));
    }
}
#endif

} // namespace
