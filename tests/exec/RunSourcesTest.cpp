// Which run printed a log line, and whether that run's position lines lead into the open
// document: a later Open, New or recovered text must not take an earlier run's lines.
#include "exec/RunSources.h"

#include <gtest/gtest.h>

namespace {

TEST(RunSources, ALineBelongsToTheLastRunStartedBeforeIt)
{
    TRunSources runs;
    EXPECT_EQ(runs.RunOfLine(0), nullptr);
    runs.Add(1, "/tmp/~wl1.webl", {"/d/a.webl", 1});
    runs.Add(5, "/tmp/~wl2.webl", {"/d/b.webl", 2});
    runs.Add(5, "/tmp/~wl3.webl", {"/d/b.webl", 2}); // a run that printed nothing before the next
    runs.Add(9, "C:\\TEMP\\~wl4.webl", {"", 3});
    const struct {
        std::size_t line;
        const char* copy; // nullptr: no run
    } rows[] = {{0, nullptr}, {1, "~wl1.webl"}, {4, "~wl1.webl"}, {5, "~wl3.webl"},
                {8, "~wl3.webl"}, {9, "~wl4.webl"}, {1000000, "~wl4.webl"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        const TRunSource* run = runs.RunOfLine(row.line);
        if (!row.copy) {
            EXPECT_EQ(run, nullptr);
            continue;
        }
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->copyName, row.copy);
    }

    // A cleared log begins again at line 0; the runs of the old lines are gone.
    runs.Clear();
    EXPECT_EQ(runs.RunOfLine(7), nullptr);
    runs.Add(1, "/tmp/~wl5.webl", {"/d/a.webl", 4});
    EXPECT_EQ(runs.RunOfLine(7)->copyName, "~wl5.webl");
}

TEST(RunSources, LinesLeadOnlyIntoTheDocumentTheRunStartedFrom)
{
    const TRunSource named {1, "~wl1.webl", {"/d1/a.webl", 7}};
    const TRunSource unnamed {1, "~wl2.webl", {"", 7}};
    const struct {
        const char* name;
        const TRunSource& run;
        TOpenDocument open;
        bool leads;
        std::vector<std::string> names;
    } rows[] = {
        {"the same document", named, {"/d1/a.webl", 7}, true, {"~wl1.webl", "a.webl"}},
        {"renamed by Save As", named, {"/d1/c.webl", 7}, true, {"~wl1.webl", "c.webl"}},
        {"another file opened", named, {"/d1/b.webl", 8}, false, {"~wl1.webl", "a.webl"}},
        {"a namesake in another folder", named, {"/d2/a.webl", 8}, false, {"~wl1.webl", "a.webl"}},
        {"the file opened again", named, {"/d1/a.webl", 9}, true, {"~wl1.webl", "a.webl"}},
        {"New after the run", named, {"", 8}, false, {"~wl1.webl", "a.webl"}},
        {"unnamed, still open", unnamed, {"", 7}, true, {"~wl2.webl", ""}},
        {"unnamed, then saved", unnamed, {"/d1/new.webl", 7}, true, {"~wl2.webl", "new.webl"}},
        {"unnamed, then New", unnamed, {"", 8}, false, {"~wl2.webl", ""}},
        {"unnamed, then a file opened", unnamed, {"/d1/a.webl", 8}, false, {"~wl2.webl", ""}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(LeadsInto(row.run, row.open), row.leads);
        EXPECT_EQ(PositionNamesOf(row.run, row.open), row.names);
    }
}

TEST(RunSources, ALineThatLeadsElsewhereNamesItsFile)
{
    EXPECT_EQ(ElsewhereMessage({1, "~wl1.webl", {"/d1/a b.webl", 7}}, {150, 3}),
              "This line refers to line 150 of /d1/a b.webl, which is not the open document.");
    EXPECT_EQ(ElsewhereMessage({1, "~wl1.webl", {"", 7}}, {2, 0}),
              "This line refers to line 2 of an unnamed script that is no longer open.");
}

} // namespace
