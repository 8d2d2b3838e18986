// The settings store as an INI file: round trips, sections, bad files and failed writes.
#include "app/IniRegistryStore.h"
#include "support/TempDir.h"
#include "util/Errors.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Runs an INI-backed settings store on real files in temporary folders, so the checks cover the
// bytes on disk as well as the store's answers. Values go in through the store and come back
// through a second store on the same path, or the file is written by hand first and then read. A
// write reaches the file inside the call, which is why a read-only file makes WriteString itself
// throw. The last case works on the process environment instead and puts it back.
TEST(IniRegistryStore, KeysAppearWithTheFileAndItsSections)
{
    TTempDir dir;
    IniRegistryStore store(dir.File("cfg/Quillrun/Quillrun.ini"));
    // Constructing the store on a path whose folders do not exist yet must not count as creating
    // the key.
    EXPECT_FALSE(store.KeyExists(""));
    EXPECT_FALSE(store.ReadString("", "KeyWords"));
    ASSERT_TRUE(store.CreateKey("")); // creates the folders and an empty file
    EXPECT_TRUE(store.KeyExists(""));
    EXPECT_FALSE(store.KeyExists("TfmQuillrunMain"));
    store.WriteString("TfmQuillrunMain", "edJRE_Text", "java -cp");
    EXPECT_TRUE(store.KeyExists("TfmQuillrunMain"));
    EXPECT_TRUE(store.KeyExists("tfmquillrunmain")); // names ignore letter case, as in the registry
}

TEST(IniRegistryStore, ValuesRoundTripByteForByte)
{
    TTempDir dir;
    const std::string path = dir.File("Quillrun.ini");
    // Each value but the first holds something a plain INI line could lose or misread, such as
    // outer blanks, line breaks, delimiters, quotes or backslashes. The explicit length 8 keeps
    // the text after the zero byte; without it the string would end after "nul".
    const std::string values[] = {
        "", " leading and trailing ", "\r\n---\r\nHash\r\n", "a=b;c#d[e]", "\"quoted\"",
        "back\\slash\\r", std::string("nul\0byte", 8), "\x01\x7f\x80\xff\xe9", "tab\there",
    };
    {
        // The inner scope destroys the writing store, so the values read below can come only from
        // the file.
        IniRegistryStore store(path);
        for (size_t i = 0; i < std::size(values); ++i)
            store.WriteString(i % 2 ? "TfmQuillrunMain.MRUManager1" : "", "v" + std::to_string(i), values[i]);
    }
    IniRegistryStore reread(path);
    for (size_t i = 0; i < std::size(values); ++i) {
        const auto value = reread.ReadString(i % 2 ? "TfmQuillrunMain.MRUManager1" : "", "v" + std::to_string(i));
        // The dereference below needs a value, so a missing one ends the test here and prints its
        // index.
        ASSERT_TRUE(value) << i;
        EXPECT_EQ(*value, values[i]) << i;
    }
    // The program's own key is the [General] section; subkeys are sections of their names.
    const std::string text = ReadBytes(path);
    EXPECT_NE(text.find("[General]\n"), std::string::npos);
    EXPECT_NE(text.find("[TfmQuillrunMain.MRUManager1]\n"), std::string::npos);
}

TEST(IniRegistryStore, ReadsHandWrittenAndDamagedFiles)
{
    TTempDir dir;
    const std::string path = dir.File("Quillrun.ini");
    using namespace std::string_literals;
    WriteBytes(path, "junk before any section\n"
                                 "[General]\r\n"
                                 "  KeyWords =  print \r\n"
                                 "; a comment\n"
                                 "no equals sign here\n"
                                 "=no name\n"
                                 "\xff\xfe\x00binary\n"
                                 "[TfmQuillrunMain]\n"
                                 "Flags=0\n"
                                 "flags=2\n"s);
    IniRegistryStore store(path);
    // Blanks around the name and the value and the carriage return are all dropped, and the junk
    // line before the section does no harm.
    EXPECT_EQ(store.ReadString("", "KeyWords", "?"), "print");
    EXPECT_EQ(store.ReadString("TfmQuillrunMain", "Flags", "?"), "2"); // the last one wins
    // Text that looks like a number still has the type String.
    EXPECT_EQ(store.ValueType("TfmQuillrunMain", "Flags"), TRegValueType::String);
    EXPECT_EQ(store.ValueType("TfmQuillrunMain", "None"), TRegValueType::Missing);
}

TEST(IniRegistryStore, DeletesValuesAndSubkeys)
{
    TTempDir dir;
    IniRegistryStore store(dir.File("Quillrun.ini"));
    store.WriteString("", "KeyWords", "x");
    store.WriteString("TfmQuillrunMain.MRUManager1", "Item_0", "/a");
    EXPECT_TRUE(store.DeleteValue("", "KeyWords"));
    EXPECT_TRUE(store.DeleteValue("", "KeyWords")); // already gone
    EXPECT_FALSE(store.ReadString("", "KeyWords"));
    EXPECT_TRUE(store.DeleteKey("TfmQuillrunMain.MRUManager1"));
    EXPECT_FALSE(store.KeyExists("TfmQuillrunMain.MRUManager1"));
    EXPECT_TRUE(store.KeyExists(""));
}

TEST(IniRegistryStore, FailedWriteNamesTheValueAndKeepsTheFile)
{
    TTempDir dir;
    const std::string path = dir.File("Quillrun.ini");
    IniRegistryStore store(path);
    store.WriteString("TfmQuillrunMain", "edJRE_Text", "java -cp");
    const std::string before = ReadBytes(path);
    ::chmod(path.c_str(), 0444); // a settings file made read-only
    try {
        store.WriteString("TfmQuillrunMain", "Flags", "0");
        FAIL() << "the write went through";
    } catch (const EQuillrunError& e) {
        // The message carries the value's name without its section.
        EXPECT_EQ(std::string(e.what()), "Failed to set data for 'Flags'");
    }
    EXPECT_EQ(ReadBytes(path), before);
    // The same store object must still answer with the earlier value after the failed write.
    EXPECT_EQ(store.ReadString("TfmQuillrunMain", "edJRE_Text", ""), "java -cp");
}

TEST(IniRegistryStore, DefaultPathFollowsXdgConfigHome)
{
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied because setenv may invalidate the pointer from getenv. Afterwards the old pointer
    // only tells an unset variable from an empty one.
    const std::string saved = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", "/tmp/xdg-test", 1);
    EXPECT_EQ(IniRegistryStore::DefaultPath(), "/tmp/xdg-test/Quillrun/Quillrun.ini");
    ::setenv("XDG_CONFIG_HOME", "relative", 1); // not absolute: ignored
    const char* home = std::getenv("HOME");
    EXPECT_EQ(IniRegistryStore::DefaultPath(), std::string(home ? home : "") + "/.config/Quillrun/Quillrun.ini");
    if (old) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
}

} // namespace
