// A text copied a slice at a time while it is edited between the slices: whatever the edits
// (before, at or after the copied end, deletions reaching across it, the text shrinking below
// it or emptied), and whatever the buffer it is taken into held before, the finished copy is the text as it is after the last edit, never old bytes
// before the edit joined to new ones after it.
#include "util/SlicedCopy.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct TEdit {
    std::size_t afterSlices; // made once this many slices were taken
    std::function<std::size_t(std::string&, std::size_t copied)> apply; // returns the edit's position
};

// An insertion of text at position, as the editor reports it.
std::size_t Insert(std::string& s, std::size_t position, const std::string& text)
{
    s.insert(position, text);
    return position;
}

std::size_t Erase(std::string& s, std::size_t position, std::size_t count)
{
    s.erase(position, count);
    return position;
}

TEST(SlicedCopy, EditsBetweenSlicesNeverGiveAMixedCopy)
{
    constexpr std::size_t kSlice = 10;
    std::string base;
    for (int i = 0; base.size() < 95; ++i) base += "line" + std::to_string(i) + "\n";
    const struct {
        const char* name;
        std::vector<TEdit> edits;
    } cases[] = {
        {"no edit", {}},
        {"insert at the start of the copied part", {{3, [](std::string& s, std::size_t) { return Insert(s, 0, "X"); }}}},
        {"insert just before the copied end", {{3, [](std::string& s, std::size_t c) { return Insert(s, c - 1, "XY"); }}}},
        {"insert at the copied end", {{3, [](std::string& s, std::size_t c) { return Insert(s, c, "XY"); }}}},
        {"insert after the copied end", {{3, [](std::string& s, std::size_t c) { return Insert(s, c + 5, "XY"); }}}},
        {"delete across the copied end", {{4, [](std::string& s, std::size_t c) { return Erase(s, c - 3, 6); }}}},
        {"delete every byte after a few", {{2, [](std::string& s, std::size_t) { return Erase(s, 4, s.size() - 4); }}}},
        {"emptied, then typed into", {{5, [](std::string& s, std::size_t) { return Erase(s, 0, s.size()); }},
                                      {5, [](std::string& s, std::size_t) { return Insert(s, 0, "new"); }}}},
        {"one edit per slice, each earlier",
         {{1, [](std::string& s, std::size_t c) { return Insert(s, c - 1, "a"); }},
          {2, [](std::string& s, std::size_t c) { return Insert(s, c - 4, "bb"); }},
          {3, [](std::string& s, std::size_t c) { return Erase(s, c - 8, 3); }},
          {4, [](std::string& s, std::size_t) { return Insert(s, 1, "c"); }}}},
        {"the text grows by more than a slice at its end",
         {{2, [](std::string& s, std::size_t) { return Insert(s, s.size(), std::string(35, 'z')); }}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = base;
        TSlicedCopy copy(kSlice);
        copy.Start(std::string(2 * base.size(), '#')); // a buffer of an earlier, longer copy
        std::size_t slices = 0;
        std::size_t next = 0;
        std::size_t copied = 0;
        bool whole = false;
        while (!whole) {
            ASSERT_LT(slices, 100u) << "the copy never ends";
            while (next < c.edits.size() && c.edits[next].afterSlices == slices)
                copy.Edited(c.edits[next++].apply(text, copied));
            whole = copy.Next(text.size(), [&](std::size_t from, std::size_t count, std::string& out) {
                ASSERT_LE(from + count, text.size());
                ASSERT_EQ(from, out.size());
                out += text.substr(from, count);
                copied = from + count;
            });
            ++slices;
        }
        ASSERT_EQ(next, c.edits.size()) << "an edit came after the copy was whole";
        EXPECT_FALSE(copy.Running());
        EXPECT_EQ(copy.Take(), text);
    }
}

// A cancelled copy takes no slice; a new one starts from the beginning.
TEST(SlicedCopy, CancelStopsAndStartBeginsAgain)
{
    const std::string text(25, 'a');
    TSlicedCopy copy(10);
    const auto read = [&text](std::size_t from, std::size_t count, std::string& out) { out += text.substr(from, count); };
    copy.Start();
    EXPECT_FALSE(copy.Next(text.size(), read));
    copy.Cancel();
    EXPECT_FALSE(copy.Running());
    EXPECT_FALSE(copy.Next(text.size(), [](std::size_t, std::size_t, std::string&) { ADD_FAILURE() << "read after Cancel"; }));
    const std::string other(12, 'b');
    copy.Start();
    EXPECT_FALSE(copy.Next(other.size(), [&other](std::size_t from, std::size_t count, std::string& out) { out += other.substr(from, count); }));
    EXPECT_TRUE(copy.Next(other.size(), [&other](std::size_t from, std::size_t count, std::string& out) { out += other.substr(from, count); }));
    EXPECT_EQ(copy.Take(), other);
}

} // namespace
