// The settings store in the real registry of the current user, under a key of the test's
// own (removed at the end); values of other types are written with the raw registry API.
#include "app/FormStorage.h"
#include "util/Win32RegistryStore.h"
#include "highlight/HighlighterSettings.h"
#include "highlight/KeywordList.h"
#include "highlight/KeywordStore.h"
#include "highlight/mwMyGeneralSyn.h"
#include "util/Errors.h"
#include "support/SettingsWindow.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Runs the action and returns the message of the EQuillrunError it raises. Without an error it
// returns a marker text, so an unexpected success shows up as a readable mismatch. Exceptions of
// other types pass through to the test framework.
std::string ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EQuillrunError& e) {
        return e.what();
    }
    return "<no error>";
}

// Gives each test a registry key of its own and a store on that key. The raw helpers go past the
// store, so a test can plant values of types the store does not write and can check the exact
// bytes it did write.
class Win32Registry : public testing::Test {
protected:
    // Process id and tick count keep the keys of parallel and earlier runs apart. This member must
    // stay above store, which is built from it: members are initialised in the order of their
    // declaration.
    const std::string keyPath = "software\\QuillrunTest-" + std::to_string(GetCurrentProcessId()) + "-"
        + std::to_string(GetTickCount64());
    Win32RegistryStore store {keyPath};

    // Runs after a failed assertion too and removes the key with its subkeys. A test that created
    // no key leaves nothing to delete, so the result is ignored.
    void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, keyPath.c_str()); }

    // An empty subkey means the test's key itself; joining it like the others would leave a
    // backslash at the end.
    std::string Path(const std::string& subkey) const { return subkey.empty() ? keyPath : keyPath + "\\" + subkey; }

    // Writes a value of any type, creating the key if it is missing. A failed ASSERT_EQ leaves
    // only this helper, so the calling test goes on.
    void PutRaw(const std::string& subkey, const std::string& name, DWORD type, const void* data, DWORD size)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, Path(subkey).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExA(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    void PutDword(const std::string& subkey, const std::string& name, DWORD value)
    {
        PutRaw(subkey, name, REG_DWORD, &value, sizeof value);
    }

    // The stored type and bytes, as the registry itself reports them.
    std::pair<DWORD, std::string> GetRaw(const std::string& subkey, const std::string& name) const
    {
        // Stays null unless the open succeeds, and the early return therefore has no handle to
        // close.
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, Path(subkey).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return {REG_NONE, "<no key>"};
        DWORD type = REG_NONE;
        DWORD size = 0;
        std::string data;
        // The first query passes no buffer and only learns the size in bytes; the second one fills
        // the string.
        if (RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
            data.resize(size);
            RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
            // The second query sets size to the bytes delivered, so the string ends up with
            // exactly these.
            data.resize(size);
        } else {
            data = "<no value>";
        }
        RegCloseKey(key);
        return {type, data};
    }
};

TEST_F(Win32Registry, KeysAreCreatedFoundAndDeleted)
{
    // Before the first write the key does not exist. Reading is no error then: it gives no value
    // and the type Missing.
    EXPECT_FALSE(store.KeyExists(""));
    EXPECT_EQ(store.ReadString("", "KeyWords"), std::nullopt);
    EXPECT_EQ(store.ValueType("", "KeyWords"), TRegValueType::Missing);

    ASSERT_TRUE(store.CreateKey("TfmQuillrunMain.MRUManager1"));
    EXPECT_TRUE(store.KeyExists("")) << "creating a subkey creates the program's key";
    EXPECT_TRUE(store.KeyExists("TfmQuillrunMain.MRUManager1"));
    // The dot is part of the one name TfmQuillrunMain.MRUManager1. Only a backslash separates
    // levels, so no key with the shorter name comes into being.
    EXPECT_FALSE(store.KeyExists("TfmQuillrunMain"));

    // The subkey holds a value when it is deleted, so deletion is shown not to depend on an empty
    // key.
    store.WriteString("TfmQuillrunMain.MRUManager1", "Item_0", "C:\\a.webl");
    EXPECT_TRUE(store.DeleteKey("TfmQuillrunMain.MRUManager1"));
    EXPECT_FALSE(store.KeyExists("TfmQuillrunMain.MRUManager1"));
    EXPECT_TRUE(store.DeleteKey("TfmQuillrunMain.MRUManager1")) << "a missing subkey counts as deleted";
    EXPECT_FALSE(store.DeleteKey("")) << "the program's own key is not deleted";
    EXPECT_TRUE(store.KeyExists(""));
}

TEST_F(Win32Registry, StringsRoundTripAsRegSz)
{
    // The rows cover what a store could easily change: empty text, blanks at the ends, line
    // breaks, bytes above 127 and a text of 100000 bytes.
    const struct {
        const char* name;
        std::string value;
    } cases[] = {
        {"empty", ""},
        {"plain", "jre -cp"},
        {"blanks kept by the store", "  c:\\program files\\webl\\ "},
        {"line breaks", "\r\n---\r\nHash\r\nprint\r\n"},
        {"ansi letters", "Z\xFCrich \xE9t\xE9"},
        {"long", std::string(100000, 'k')},
    };
    for (const auto& c : cases) store.WriteString("TfmQuillrunMain", c.name, c.value);

    // A second store on the same path, so that the values must come from the registry and not from
    // anything the first one remembers.
    const Win32RegistryStore reread(keyPath);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reread.ValueType("TfmQuillrunMain", c.name), TRegValueType::String);
        EXPECT_EQ(reread.ReadString("TfmQuillrunMain", c.name), c.value);
        const auto [type, bytes] = GetRaw("TfmQuillrunMain", c.name);
        EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
        EXPECT_EQ(bytes, c.value + '\0') << "a string with its terminating NUL";
    }
    EXPECT_EQ(reread.ReadString("TfmQuillrunMain", "absent", "fallback"), "fallback");
}

TEST_F(Win32Registry, ValueOfAnotherTypeIsReportedByName)
{
    const DWORD dword = 7;
    const unsigned char binary[] = {1, 2, 3};
    // The array has five bytes, as sizeof counts the literal's own NUL: "a", "b" and the empty
    // string that ends a REG_MULTI_SZ list.
    const char multi[] = "a\0b\0";
    const char expand[] = "%TEMP%\\x";
    PutRaw("TfmQuillrunMain", "NormPos", REG_DWORD, &dword, sizeof dword);
    PutRaw("TfmQuillrunMain", "Flags", REG_BINARY, binary, sizeof binary);
    PutRaw("TfmQuillrunMain", "MinMaxPos", REG_MULTI_SZ, multi, sizeof multi);
    PutRaw("TfmQuillrunMain", "edJRE_Text", REG_EXPAND_SZ, expand, sizeof expand);

    for (const char* name : {"NormPos", "Flags", "MinMaxPos"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(store.ValueType("TfmQuillrunMain", name), TRegValueType::Other);
        EXPECT_EQ(ErrorOf([&] { (void)store.ReadString("TfmQuillrunMain", name); }),
                  std::string("Invalid data type for '") + name + "'");
        // The default replaces a missing value only; a value of the wrong type raises the error
        // even when a default is given.
        EXPECT_EQ(ErrorOf([&] { (void)store.ReadString("TfmQuillrunMain", name, "default"); }),
                  std::string("Invalid data type for '") + name + "'");
    }
    // An expandable string is a string; it is read as stored, not expanded.
    EXPECT_EQ(store.ValueType("TfmQuillrunMain", "edJRE_Text"), TRegValueType::String);
    EXPECT_EQ(store.ReadString("TfmQuillrunMain", "edJRE_Text"), "%TEMP%\\x");

    // Writing replaces the value and its type.
    store.WriteString("TfmQuillrunMain", "NormPos", "1,2,3,4");
    // The four bytes of the DWORD have become eight: seven characters and the terminating NUL.
    EXPECT_EQ(GetRaw("TfmQuillrunMain", "NormPos"), (std::pair<DWORD, std::string> {REG_SZ, std::string("1,2,3,4") + '\0'}));
}

TEST_F(Win32Registry, IntegersAreDwords)
{
    // The last two values have the top bit set, so a detour through a signed or narrower type
    // would be noticed.
    const struct {
        const char* name;
        std::uint32_t value;
    } cases[] = {{"zero", 0}, {"red", 0x000000FF}, {"system colour", 0x80000005}, {"all bits", 0xFFFFFFFF}};
    for (const auto& c : cases) store.WriteInteger("H\\comment", c.name, c.value);
    const Win32RegistryStore reread(keyPath);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reread.ReadInteger("H\\comment", c.name), c.value);
        // The comparison is on bytes in the machine's order: on Windows 0x000000FF is stored as FF
        // 00 00 00.
        const DWORD dword = c.value;
        EXPECT_EQ(GetRaw("H\\comment", c.name),
                  (std::pair<DWORD, std::string> {REG_DWORD, std::string(reinterpret_cast<const char*>(&dword), 4)}));
    }
    EXPECT_TRUE(store.TypedIntegers());
    EXPECT_EQ(store.ReadInteger("H\\comment", "absent"), std::nullopt);
    // A missing key reads like a missing value: no result and no error.
    EXPECT_EQ(store.ReadInteger("H\\nowhere", "red"), std::nullopt);

    // A string holding a number is still not an integer value, nor is a binary of four bytes.
    store.WriteString("H\\comment", "text", "255");
    // Four bytes are as long as a DWORD, so only the stored type can tell the two apart.
    const DWORD four = 255;
    PutRaw("H\\comment", "binary", REG_BINARY, &four, sizeof four);
    for (const char* name : {"text", "binary"})
        EXPECT_EQ(ErrorOf([&] { (void)store.ReadInteger("H\\comment", name); }),
                  std::string("Invalid data type for '") + name + "'");
    // A key name may have at most 255 characters, so this key cannot be created and the write has
    // to fail.
    Win32RegistryStore unusable(keyPath + "\\" + std::string(300, 'k'));
    EXPECT_EQ(ErrorOf([&] { unusable.WriteInteger("", "Style", 1); }), "Failed to set data for 'Style'");
}

// The highlighter's colours as DWORD values in the COLORREF layout (red in the low byte),
// and the settings an older version wrote: every number as text, colours red in the high byte.
TEST_F(Win32Registry, HighlighterSettingsStoreColoursAsColorrefDwords)
{
    TmwMyGeneralSyn saved;
    saved.CommentAttri().SetForeground(clRed);
    saved.KeyAttri().SetBackground(TColor::Rgb(0x12, 0x34, 0x56));
    saved.StringAttri().SetStyle(fsUnderline);
    ASSERT_TRUE(SaveHighlighterSettings(store, "Highlighters\\WebL", saved));

    // Builds the pair that GetRaw returns for a DWORD value, so that type and bytes are checked
    // together.
    const auto dword = [](DWORD value) {
        return std::pair<DWORD, std::string> {REG_DWORD, std::string(reinterpret_cast<const char*>(&value), 4)};
    };
    EXPECT_EQ(GetRaw("Highlighters\\WebL\\comment", "Foreground"), dword(0x000000FF));
    // The background was not set above, so this is the attribute's default. The high bit marks a
    // system colour by its index, here 5, and not an RGB value.
    EXPECT_EQ(GetRaw("Highlighters\\WebL\\comment", "Background"), dword(0x80000005)) << "clWindow";
    // Red 0x12 is in the lowest byte and blue 0x56 in the third, which gives 0x00563412.
    EXPECT_EQ(GetRaw("Highlighters\\WebL\\reserved word", "Background"), dword(0x00563412));
    // Bold was not set above either: defaults are written along with the changed settings.
    EXPECT_EQ(GetRaw("Highlighters\\WebL\\reserved word", "Style"), dword(fsBold));
    EXPECT_EQ(GetRaw("Highlighters\\WebL\\string", "Style"), dword(fsUnderline));
    EXPECT_EQ(GetRaw("Highlighters\\WebL", "KeyWords").first, static_cast<DWORD>(REG_SZ));

    TmwMyGeneralSyn loaded;
    ASSERT_TRUE(LoadHighlighterSettings(store, "Highlighters\\WebL", loaded));
    // Comparing all attributes also shows that those left at their defaults come back unchanged.
    for (int i = 0; i < loaded.AttributeCount(); ++i) {
        SCOPED_TRACE(loaded.AttributeAt(i)->Name());
        EXPECT_EQ(loaded.AttributeAt(i)->Foreground(), saved.AttributeAt(i)->Foreground());
        EXPECT_EQ(loaded.AttributeAt(i)->Background(), saved.AttributeAt(i)->Background());
        EXPECT_EQ(loaded.AttributeAt(i)->Style(), saved.AttributeAt(i)->Style());
    }

    // The older form, as text values: 16711680 was red (0xFF0000), 255 was blue.
    store.WriteString("Highlighters\\WebL\\comment", "Foreground", "16711680");
    store.WriteString("Highlighters\\WebL\\comment", "Background", "255");
    // Taken as an unsigned 32-bit number this is 2147483653, or 0x80000005. A system colour keeps
    // its value in the older form; only RGB colours have red and blue exchanged.
    store.WriteString("Highlighters\\WebL\\identifier", "Foreground", "-2147483643");
    store.WriteString("Highlighters\\WebL\\identifier", "Background", "1193046"); // 0x123456
    // Style 6 is italic and underline together, as the check of older's style below spells out.
    store.WriteString("Highlighters\\WebL\\identifier", "Style", "6");
    TmwMyGeneralSyn older;
    ASSERT_TRUE(LoadHighlighterSettings(store, "Highlighters\\WebL", older));
    EXPECT_EQ(older.CommentAttri().Foreground(), clRed);
    EXPECT_EQ(older.CommentAttri().Background(), clBlue);
    EXPECT_EQ(older.IdentifierAttri().Foreground(), clWindow);
    EXPECT_EQ(older.IdentifierAttri().Background(), TColor::Rgb(0x12, 0x34, 0x56));
    EXPECT_EQ(older.IdentifierAttri().Style(), fsItalic | fsUnderline);

    // Saving again turns them into DWORD values.
    ASSERT_TRUE(SaveHighlighterSettings(store, "Highlighters\\WebL", older));
    // The text 16711680 was read as red, so it is now written as 255, with red in the low byte.
    EXPECT_EQ(GetRaw("Highlighters\\WebL\\comment", "Foreground"), dword(0x000000FF));
    EXPECT_EQ(GetRaw("Highlighters\\WebL\\identifier", "Style"), dword(fsItalic | fsUnderline));

    // As long as a DWORD but of binary type: loading must stop with an error and not take the
    // bytes for a colour.
    const unsigned char binary[] = {1, 2, 3, 4};
    PutRaw("Highlighters\\WebL\\comment", "Foreground", REG_BINARY, binary, sizeof binary);
    EXPECT_EQ(ErrorOf([&] { LoadHighlighterSettings(store, "Highlighters\\WebL", older); }),
              "Invalid data type for 'Foreground'");
}

TEST_F(Win32Registry, DeletingValues)
{
    EXPECT_TRUE(store.DeleteValue("", "KeyWords")) << "no key: nothing left to delete";
    store.WriteString("", "KeyWords", "x\r\n");
    // Deletion goes by name alone, so a number is removed just like a string.
    PutDword("", "Other", 1);
    EXPECT_TRUE(store.DeleteValue("", "KeyWords"));
    EXPECT_TRUE(store.DeleteValue("", "Other"));
    EXPECT_TRUE(store.DeleteValue("", "KeyWords")) << "already gone";
    // Asks the registry directly, so the check does not depend on how the store reports missing
    // values.
    EXPECT_EQ(GetRaw("", "KeyWords").second, "<no value>");
    EXPECT_EQ(GetRaw("", "Other").second, "<no value>");
    // Removing the last value leaves the key itself in place.
    EXPECT_TRUE(store.KeyExists(""));
}

TEST_F(Win32Registry, FailedWriteNamesTheValue)
{
    // A key name longer than the registry allows cannot be created.
    Win32RegistryStore unusable(keyPath + "\\" + std::string(300, 'k'));
    EXPECT_EQ(ErrorOf([&] { unusable.WriteString("", "Item_0", "x"); }), "Failed to set data for 'Item_0'");
    // The two calls report failure differently: WriteString raises an error that names the value,
    // while CreateKey returns false.
    EXPECT_FALSE(unusable.CreateKey(""));
}

TEST_F(Win32Registry, UserStoreIsTheProgramsKey)
{
    const auto user = CreateUserRegistryStore();
    // The cast gives null if the store is of another class, and the ASSERT below ends the test
    // before the pointer is used. The test only asks for the path and writes nothing under the
    // user's real key.
    const auto* registry = dynamic_cast<const Win32RegistryStore*>(user.get());
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(registry->KeyPath(), "software\\Quillrun");
}

// ---- The settings storage and the keyword list on the real registry ----

TEST_F(Win32Registry, SettingsRoundTripAndOtherTypesFollowTheirRules)
{
    TSettingsWindow saved;
    // The blank at the end is cut by SaveStoredProperties, as the raw check below shows. The store
    // itself keeps blanks.
    saved.Text("edJRE.Text") = "jre -cp ";
    saved.Checked("cbLog.Checked") = true;
    SaveStoredProperties(store, saved.Properties());
    const TFormPlacement placement {0, 1, {-1, -1}, {-1, -1}, {10, 20, 810, 620}, 96, 1024, 768, true};
    SavePlacement(store, placement, TSaveMoment::Closing);
    TMruList recent;
    // The file added last is listed first, so C:\one.webl becomes Item_0.
    recent.Add("C:\\two.webl");
    recent.Add("C:\\one.webl");
    SaveRecentFiles(store, recent);

    // The dot of the property name turns into an underscore in the value name: edJRE.Text is
    // stored as edJRE_Text.
    EXPECT_EQ(GetRaw(MainFormSection, "edJRE_Text"), (std::pair<DWORD, std::string> {REG_SZ, std::string("jre -cp") + '\0'}));
    // The 1024 and 768 of the placement are part of the value's name, so a placement with other
    // numbers there looks for another value.
    EXPECT_EQ(GetRaw(MainFormSection, "NormPos(1024x768)").second, std::string("10,20,810,620") + '\0');
    EXPECT_EQ(GetRaw(RecentFilesSection, "Item_0").second, std::string("C:\\one.webl") + '\0');

    // A stored property of another type is skipped, the others come back.
    PutDword(MainFormSection, "cbDebug_Checked", 1);
    TSettingsWindow restored;
    // Starts as false while the planted DWORD is 1, so the box would change if the number were
    // taken for a setting.
    restored.Checked("cbDebug.Checked") = false;
    RestoreStoredProperties(store, restored.Properties());
    EXPECT_EQ(restored.Text("edJRE.Text"), "jre -cp");
    EXPECT_TRUE(restored.Checked("cbLog.Checked"));
    EXPECT_FALSE(restored.Checked("cbDebug.Checked"));

    TMruList reread;
    RestoreRecentFiles(store, reread);
    EXPECT_EQ(reread.Items(), (std::vector<std::string> {"C:\\one.webl", "C:\\two.webl"}));
    // Restoring works before the wrong value is planted, so the error below can only come from
    // that value.
    ASSERT_TRUE(RestorePlacement(store, placement).has_value());

    // A placement or recent-file value of another type stops the restore, naming the value.
    PutDword(MainFormSection, "NormPos(1024x768)", 5);
    EXPECT_EQ(ErrorOf([&] { (void)RestorePlacement(store, placement); }), "Invalid data type for 'NormPos(1024x768)'");
    // Item_0 is still a valid string; one wrong entry further down is enough to stop the whole
    // list.
    PutDword(RecentFilesSection, "Item_1", 5);
    EXPECT_EQ(ErrorOf([&] { RestoreRecentFiles(store, reread); }), "Invalid data type for 'Item_1'");
}

TEST_F(Win32Registry, KeywordListIsStoredAsOneString)
{
    TKeywordList list;
    // Without a key loading returns false and raises nothing, so a caller can tell a first start
    // from a damaged value.
    EXPECT_FALSE(LoadKeywords(store, list)) << "no key";
    LoadDefaultKeywords(list);
    ASSERT_TRUE(SaveKeywords(store, list));
    const auto [type, bytes] = GetRaw("", "KeyWords");
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // The whole list is one text with its line breaks, followed by the terminating NUL.
    EXPECT_EQ(bytes, list.Text() + '\0');
    EXPECT_EQ(bytes.substr(0, 6), "\r\n---\r") << "the empty entry comes first";

    TKeywordList loaded;
    EXPECT_TRUE(LoadKeywords(store, loaded));
    EXPECT_EQ(loaded.Items(), list.Items());

    // A KeyWords value of the wrong type is an error and not treated like a missing one.
    PutDword("", "KeyWords", 1);
    EXPECT_EQ(ErrorOf([&] { LoadKeywords(store, loaded); }), "Invalid data type for 'KeyWords'");
    // Going back to the defaults deletes the stored value, whatever its type, and does not write
    // the default list in its place.
    EXPECT_TRUE(RestoreDefaultKeywords(store, loaded));
    EXPECT_EQ(GetRaw("", "KeyWords").second, "<no value>");
}

} // namespace
