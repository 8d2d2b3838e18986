// The default keyword list and the keyword list's storage: the value "KeyWords" in a real
// settings file, restore, and keyword files.
#include "util/IniRegistryStore.h"
#include "highlight/DefaultKeywords.h"
#include "highlight/KeywordStore.h"
#include "highlight/mwMyGeneralSyn.h"
#include "highlight/WeblHighlighter.h"
#include "util/Errors.h"
#include "util/FileSystem.h"
#include "util/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Checks the built-in keyword lines, the list made from them, and how that list is saved to and
// read from the value "KeyWords" in a settings file. A load has three outcomes: without the key
// the list is left alone, with the key but no value it gets the defaults, and with a value it gets
// exactly what is stored, even nothing. Saving, restoring and importing a keyword file change both
// the list and the stored value, so the tests compare the two. Many of them reopen the settings
// file through a second store to see what was really written.
TEST(DefaultKeywords, TheHolderLines)
{
    const auto& lines = DefaultKeywordLines();
    ASSERT_EQ(lines.size(), 2002u);
    EXPECT_EQ(lines[0], "Text");
    EXPECT_EQ(lines[1], "catch");
    EXPECT_EQ(lines[110], "import");
    // Indexes 111 to 1001 are empty lines. They collapse into a single empty entry once the lines
    // are loaded into a list.
    EXPECT_TRUE(std::all_of(lines.begin() + 111, lines.begin() + 1002, [](const auto& l) { return l.empty(); }));
    EXPECT_EQ(lines[1002], "---");
    EXPECT_EQ(lines[1003], "Hash");
    EXPECT_EQ(lines[1004], "82");
    EXPECT_EQ(lines[1096], "0");
    EXPECT_EQ(lines[1097], "0");
    EXPECT_TRUE(std::all_of(lines.begin() + 1004, lines.begin() + 1098, [](const auto& l) {
        return !l.empty() && std::all_of(l.begin(), l.end(), [](char c) { return c >= '0' && c <= '9'; });
    }));
    EXPECT_TRUE(std::all_of(lines.begin() + 1098, lines.end(), [](const auto& l) { return l.empty(); }));
    // The repeated "Text" is one of the duplicates that the list drops on loading.
    EXPECT_EQ(std::count(lines.begin(), lines.begin() + 111, "Text"), 2);
}

TEST(DefaultKeywords, LoadGives168Entries)
{
    TKeywordList list;
    LoadDefaultKeywords(list);
    // The 168 entries are the empty one, "---", 62 numbers at indexes 2 to 63 and 104 words at 64
    // to 167.
    ASSERT_EQ(list.Count(), 168);
    const std::vector<std::string> first(list.Items().begin(), list.Items().begin() + 6);
    EXPECT_EQ(first, (std::vector<std::string>{"", "---", "0", "10", "100", "103"}));
    EXPECT_EQ(list[63], "98") << "62 numbers, ordered as text";
    EXPECT_EQ(list[64], "after");
    EXPECT_EQ(list[167], "without");

    int index = 0;
    // The search ignores case, so the entry at the index found shows which spelling was kept.
    ASSERT_TRUE(list.Find("hash", index));
    EXPECT_EQ(list[index], "Hash");
    for (const char* word : {"Text", "Rest", "Sign", "Size", "Sleep", "Sort", "Throw"}) {
        ASSERT_TRUE(list.Find(word, index)) << word;
        EXPECT_EQ(list[index], word) << "the capitalised form came first and stays";
    }
}

TEST(DefaultKeywords, WeblHighlighterConfiguration)
{
    TmwMyGeneralSyn syn;
    ConfigureWeblHighlighter(syn);
    EXPECT_FALSE(syn.CaseInsensitive());
    EXPECT_EQ(syn.Comments(), CommentStyles{csCStyle});
    EXPECT_EQ(syn.KeyWords().Count(), 168);
    EXPECT_EQ(syn.CommentAttri().Foreground(), clRed);
    EXPECT_EQ(syn.CommentAttri().Style(), fsItalic);
    EXPECT_EQ(syn.KeyAttri().Foreground(), clBlue);
    EXPECT_EQ(syn.KeyAttri().Style(), fsBold);
    EXPECT_EQ(syn.StringAttri().Foreground(), clGreen);
    for (auto* attr : {&syn.IdentifierAttri(), &syn.NumberAttri(), &syn.SpaceAttri(), &syn.SymbolAttri()}) {
        EXPECT_EQ(attr->Foreground(), clWindowText) << attr->Name();
        EXPECT_EQ(attr->Style(), 0) << attr->Name();
    }
    for (int i = 0; i < 7; ++i) EXPECT_EQ(syn.AttributeAt(i)->Background(), clWindow);

    // Case-sensitive: only the capitalised forms are keywords; numbers and "---" never match.
    EXPECT_TRUE(syn.MatchesKeyword("Text"));
    EXPECT_FALSE(syn.MatchesKeyword("text"));
    EXPECT_TRUE(syn.MatchesKeyword("Hash"));
    EXPECT_TRUE(syn.MatchesKeyword("after")) << "the first word entry";
    EXPECT_TRUE(syn.MatchesKeyword("without")) << "the last entry";
}

// Gives each test its own folder and a store on a settings file inside it. The file does not exist
// until a test writes something.
class KeywordStoreTest : public ::testing::Test {
protected:
    std::string SettingsPath() const { return folder / "Quillrun.ini"; }
    TestFolder folder;
    // Must stay declared after folder: members are initialised in declaration order, and
    // SettingsPath() reads folder.
    IniRegistryStore store{SettingsPath()};
};

TEST_F(KeywordStoreTest, NoKeyLeavesTheListAndWritesNothing)
{
    TKeywordList list;
    list.Assign({"mine"});
    EXPECT_FALSE(LoadKeywords(store, list));
    EXPECT_EQ(list.Items(), (std::vector<std::string>{"mine"}));
    // False here means that nothing was restored. The caller's list survives, because the defaults
    // are loaded only when the key exists.
    EXPECT_FALSE(RestoreDefaultKeywords(store, list));
    EXPECT_EQ(list.Items(), (std::vector<std::string>{"mine"})) << "restore needs the key";
    EXPECT_FALSE(FileExists(SettingsPath()));
}

TEST_F(KeywordStoreTest, KeyWithoutValueLoadsTheDefaultsAndStoresNothing)
{
    ASSERT_TRUE(store.CreateKey(""));
    TKeywordList list;
    list.Assign({"mine"});
    // False means that no stored value was used, not that the list is unchanged: "mine" has been
    // replaced by the defaults.
    EXPECT_FALSE(LoadKeywords(store, list));
    EXPECT_EQ(list.Count(), 168);
    EXPECT_EQ(store.ValueType("", "KeyWords"), TRegValueType::Missing);
}

TEST_F(KeywordStoreTest, SaveThenLoadRoundTrip)
{
    TKeywordList defaults;
    LoadDefaultKeywords(defaults);
    ASSERT_TRUE(SaveKeywords(store, defaults));
    // A second store on the same path sees only what has reached the file, so SaveKeywords must
    // have written it out and not just kept it in memory.
    const auto text = IniRegistryStore(SettingsPath()).ReadString("", "KeyWords");
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->starts_with("\r\n---\r\n0\r\n10\r\n")) << "the empty entry gives a leading CR LF";
    EXPECT_TRUE(text->ends_with("without\r\n"));

    TKeywordList loaded;
    EXPECT_TRUE(LoadKeywords(store, loaded));
    // The empty entry survives the round trip too, because the leading CR LF is read back as an
    // empty line.
    EXPECT_EQ(loaded.Items(), defaults.Items());
}

TEST_F(KeywordStoreTest, EmptyValueGivesAnEmptyList)
{
    // An empty value differs from a missing one: it means that the user has no keywords, so the
    // defaults must not come back.
    store.WriteString("", "KeyWords", "");
    TKeywordList list;
    LoadDefaultKeywords(list);
    EXPECT_TRUE(LoadKeywords(store, list));
    EXPECT_TRUE(list.Empty());

    TmwMyGeneralSyn syn;
    LoadKeywords(store, syn.KeyWords());
    EXPECT_FALSE(syn.MatchesKeyword("Print"));
}

TEST_F(KeywordStoreTest, StoredValueIsSplitAtEveryKindOfLineBreak)
{
    // Four lines are stored, but "Beta" repeats "beta" apart from case, so three entries remain.
    store.WriteString("", "KeyWords", "zeta\rbeta\nalpha\r\nBeta\r\n");
    TKeywordList list;
    EXPECT_TRUE(LoadKeywords(store, list));
    EXPECT_EQ(list.Items(), (std::vector<std::string>{"alpha", "beta", "zeta"}));
}

TEST_F(KeywordStoreTest, RestoreDeletesTheValueAndLoadsTheDefaults)
{
    TKeywordList list;
    list.Assign({"custom"});
    ASSERT_TRUE(SaveKeywords(store, list));
    EXPECT_TRUE(RestoreDefaultKeywords(store, list));
    EXPECT_EQ(list.Count(), 168);
    EXPECT_EQ(IniRegistryStore(SettingsPath()).ValueType("", "KeyWords"), TRegValueType::Missing);
    // The next start loads the defaults again.
    TKeywordList next;
    EXPECT_FALSE(LoadKeywords(store, next));
    EXPECT_EQ(next.Count(), 168);
    // Restoring when no value is stored still loads the defaults.
    list.Assign({"again"});
    // The result depends on the key, not on whether a value was there to delete, so a second
    // restore succeeds as well.
    EXPECT_TRUE(RestoreDefaultKeywords(store, list));
    EXPECT_EQ(list.Count(), 168);
}

TEST_F(KeywordStoreTest, KeywordFileReplacesAndIsStored)
{
    const std::string file = folder / "words.keys";
    // print then Print: print stays; a trailing blank is kept; no empty lines, no leading CR LF.
    SaveFileBytes(file, "print\r\nPrint\rwhile \nalpha");
    TKeywordList list;
    // The list starts with the defaults, so the three entries expected below prove that the file
    // replaces the list and does not add to it.
    LoadDefaultKeywords(list);
    LoadKeywordFile(store, file, list);
    EXPECT_EQ(list.Items(), (std::vector<std::string>{"alpha", "print", "while "}));
    EXPECT_EQ(IniRegistryStore(SettingsPath()).ReadString("", "KeyWords"), "alpha\r\nprint\r\nwhile \r\n");

    TmwMyGeneralSyn syn;
    EXPECT_TRUE(LoadKeywords(store, syn.KeyWords()));
    EXPECT_EQ(syn.KeyWords().Items(), list.Items());
    EXPECT_FALSE(syn.MatchesKeyword("Print"));
    EXPECT_TRUE(syn.MatchesKeyword("print"));
    // An identifier token cannot contain a blank, so the scanner has no way to produce "while " as
    // a word.
    EXPECT_FALSE(syn.MatchesKeyword("while")) << "the entry with a blank never matches";
}

TEST_F(KeywordStoreTest, KeywordFileEndsAtNulAndKeepsEmptyLines)
{
    const std::string file = folder / "with-nul.keys"; // not "nul.keys": a device name on Windows
    const char bytes[] = "b\r\n\r\na\0hidden\r\nz\r\n";
    // The explicit length carries the NUL and the text behind it into the file; a conversion from
    // the plain pointer would stop at "a".
    SaveFileBytes(file, std::string(bytes, sizeof bytes - 1));
    // Lines come back in file order, neither sorted nor freed of duplicates; that is left to the
    // list.
    EXPECT_EQ(ReadKeywordFile(file), (std::vector<std::string>{"b", "", "a"}));
    const std::string crOnly = folder / "cr.keys";
    SaveFileBytes(crOnly, "one\rtwo\r\rthree\r");
    // Two CRs in a row enclose an empty line, but the CR at the end only closes "three" and adds
    // no further entry.
    EXPECT_EQ(ReadKeywordFile(crOnly), (std::vector<std::string>{"one", "two", "", "three"}));
}

TEST_F(KeywordStoreTest, KeywordFileOfManyLines)
{
    const std::string file = folder / "big.keys";
    std::string bytes;
    // Even numbers end in CR LF and odd ones in LF, so both line ends alternate through the whole
    // file.
    for (int i = 0; i < 100000; ++i) bytes += "word" + std::to_string(i) + (i % 2 ? "\n" : "\r\n");
    SaveFileBytes(file, bytes);
    TKeywordList list;
    LoadKeywordFile(store, file, list);
    ASSERT_EQ(list.Count(), 100000);
    EXPECT_EQ(list[0], "word0");
    EXPECT_EQ(list[1], "word1");
    // Text order again: "word10" sorts before "word2".
    EXPECT_EQ(list[2], "word10");
    TKeywordList loaded;
    EXPECT_TRUE(LoadKeywords(store, loaded));
    EXPECT_EQ(loaded.Items(), list.Items());
}

TEST_F(KeywordStoreTest, MissingFileChangesNothing)
{
    TKeywordList list;
    list.Assign({"kept"});
    ASSERT_TRUE(SaveKeywords(store, list));
    const std::string missing = folder / "missing.keys";
    try {
        // The file has to be read before the list or the store is touched. Otherwise this error
        // would leave the user with a half-replaced list.
        LoadKeywordFile(store, missing, list);
        FAIL() << "no error for a missing file";
    } catch (const EQuillrunError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file " + missing + "\nNo such file or folder.");
    }
    EXPECT_EQ(list.Items(), (std::vector<std::string>{"kept"}));
    EXPECT_EQ(IniRegistryStore(SettingsPath()).ReadString("", "KeyWords"), "kept\r\n");
}

} // namespace
