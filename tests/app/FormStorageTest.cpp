// The settings storage against a real settings file in a temporary folder: what a restart
// brings back, the placement rules, the recent files, the exact file written, and when
// nothing is saved. One in-memory store stands in where a value of another type is needed.
#include "app/FormStorage.h"
#include "util/IniRegistryStore.h"
#include "support/SettingsWindow.h"
#include "support/TempDir.h"
#include "util/Errors.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// TFormRect and not in the unnamed one below. Without it a failed comparison would print the bytes
// of the rectangle instead of its four edges.
void PrintTo(const TFormRect& r, std::ostream* out)
{
    *out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace {

// The entry names in the order of the production table. Tests compare this with the setters the
// window recorded, so the expected restore order follows the table when a property is added; the
// exact file text further down has to be edited by hand.
std::vector<std::string> TableEntries()
{
    std::vector<std::string> entries;
    for (const auto& property : StoredProperties()) entries.push_back(property.entry);
    return entries;
}

class FormStorageFile : public testing::Test {
protected:
    // The order of these three members matters: the path is built from the folder and the store
    // from the path. Destruction runs the other way round, so the store is gone before its folder.
    TTempDir dir;
    std::string path = dir.File("Quillrun.ini");
    IniRegistryStore store {path};

    // Writes through the same store object that the storage under test reads, so the next restore
    // sees the value without a flush or a reload.
    void Put(const std::string& name, const std::string& value) { store.WriteString(MainFormSection, name, value); }
};

// With an empty store there is no placement to apply and no recent file, yet the menu is still
// rebuilt once. The Java command and the jar folder take platform defaults, while the log file
// name stays empty.
TEST_F(FormStorageFile, FirstRunChangesNothing)
{
    TSettingsWindow window;
    TMruList recent;
    TFormStorage storage(store, recent, window.Window());
    storage.Restore();

    EXPECT_TRUE(window.applied.empty());
    EXPECT_TRUE(recent.Empty());
    EXPECT_EQ(window.menuRebuilds, 1);
    EXPECT_EQ(window.Text("edJRE.Text"), PlatformDefaultJavaCommand());
    EXPECT_EQ(window.Text("edWeblPath.Text"), PlatformDefaultJarFolder());
    EXPECT_EQ(window.Text("edLogFileName.Text"), "");
    // The log box does not change during this restore, so the click rule does not run and the name
    // field keeps its enabled state.
    EXPECT_TRUE(window.Checked("edLogFileName.Enabled"));
    for (const char* box : {"cbBackup.Checked", "cbDebug.Checked", "cbLog.Checked", "cbPerfCount.Checked",
                            "cbSaveOnRun.Checked", "cbFTPProxy.Checked", "cbHTTPProxy.Checked"})
        EXPECT_FALSE(window.Checked(box)) << box;
}

TEST_F(FormStorageFile, TextsComeBackTrimmedAfterARestart)
{
    {
        // The scope destroys the first window and its storage before the second pair is built. The
        // store object is shared by both, so the second window reads what the first one wrote into
        // it.
        TSettingsWindow first;
        TMruList recent;
        TFormStorage storage(store, recent, first.Window());
        storage.Restore();
        first.Text("edJRE.Text") = "jre -cp ";
        first.Text("edHTTPHost.Text") = "\t proxy.example.com \r\n";
        first.Text("edHTTPNonProxyHosts.Text") = "a  b|\xA0"; // inner blanks and byte 0xA0 stay
        storage.SaveOnClose();
    }
    // Reading the store directly shows that the blanks are removed when saving. The second window
    // alone could not prove that, because restoring trims too.
    EXPECT_EQ(store.ReadString(MainFormSection, "edJRE_Text"), "jre -cp");

    TSettingsWindow second;
    TMruList recent;
    TFormStorage(store, recent, second.Window()).Restore();
    EXPECT_EQ(second.Text("edJRE.Text"), "jre -cp");
    EXPECT_EQ(second.Text("edHTTPHost.Text"), "proxy.example.com");
    EXPECT_EQ(second.Text("edHTTPNonProxyHosts.Text"), "a  b|\xA0");

    // A value edited by hand with blanks around it is trimmed on the way in as well.
    Put("edFTPPort_Text", " \x01" "2121\t");
    // The stored port is split into two literals because a hex escape takes in all hex digits that
    // follow it; in one literal the digits of 2121 would belong to the escape. The control
    // character 0x01 is trimmed like a blank.
    TSettingsWindow third;
    TFormStorage(store, recent, third.Window()).Restore();
    EXPECT_EQ(third.Text("edFTPPort.Text"), "2121");
}

// The stored False for the name field is applied first. Then the log box goes from false to True,
// and that change enables the field. If the table listed the box before the field, the stored
// False would win and a checked log would have a disabled name field.
TEST_F(FormStorageFile, CheckedLogFileEnablesTheNameFieldBecauseItIsRestoredLast)
{
    Put("edLogFileName_Enabled", "False");
    Put("cbLog_Checked", "True");
    TSettingsWindow window;
    TMruList recent;
    TFormStorage(store, recent, window.Window()).Restore();

    // Only two values are stored here, yet the setter of each table entry is called, in table
    // order, including those that have nothing in the store.
    EXPECT_EQ(window.setCalls, TableEntries());
    EXPECT_TRUE(window.Checked("cbLog.Checked"));
    EXPECT_TRUE(window.Checked("edLogFileName.Enabled"));
}

// The configuration value itself restored and saved: every field by its stored name, the
// click rule of "Log file" applied to the value, and each restored entry announced so that
// the page can show it.
TEST_F(FormStorageFile, AConfigurationValueRoundTripsWithTheLogFileClickRule)
{
    // The rule acts on a change of the log value, not on the value itself. False to True enables
    // the field over a stored False, True to False disables it over a stored True, and False to
    // False leaves the stored False standing.
    const struct {
        const char* name;
        const char *storedEnabled, *storedLog;
        bool logBefore, enabledAfter;
    } cases[] = {
        {"log checked by the restore enables", "False", "True", false, true},
        {"log unchecked by the restore disables", "True", "False", true, false},
        {"log unchanged keeps the stored state", "False", "False", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The store lives through all the cases, and each case ends with a save into it. So every
        // input a case depends on is written again here, or it would start from the result of the
        // case before.
        Put("edLogFileName_Enabled", c.storedEnabled);
        Put("cbLog_Checked", c.storedLog);
        Put("edJRE_Text", "  java -Xmx1g -cp ");
        Put("edHTTPPort_Text", "3128");
        TSettingsWindow window; // the configuration value behind AccessOf
        // Has to be set before the restore, since the click rule compares the restored log value
        // with this one.
        window.config.log = c.logBefore;
        TMruList recent;
        TFormStorage storage(store, recent, window.Window());
        storage.Restore();
        EXPECT_EQ(window.setCalls, TableEntries());
        EXPECT_EQ(window.config.logFileNameEnabled, c.enabledAfter);
        EXPECT_EQ(window.config.javaCommand, "java -Xmx1g -cp");
        EXPECT_EQ(window.config.httpPort, "3128");
        // The test does not put this value in the store itself. The first case gets the platform
        // default, and the later ones get the same text either way, as default or as saved by the
        // case before.
        EXPECT_EQ(window.config.weblPath, PlatformDefaultJarFolder());

        window.config.ftpHost = "ftp.example.org";
        storage.SaveOnClose();
        EXPECT_EQ(store.ReadString(MainFormSection, "edFTPHost_Text"), "ftp.example.org");
        // The state after the click rule is what gets saved, not the state that was read: in the
        // first case the stored False becomes True in the store.
        EXPECT_EQ(store.ReadString(MainFormSection, "edLogFileName_Enabled"), c.enabledAfter ? "True" : "False");
    }
}

// Blanks around the word are ignored, as in " TRUE ". For recognised words the box starts at the
// opposite value, so the restore must really set it. For other text the starting value must
// survive: "yes" must not clear a checked box and "1" must not check a cleared one.
TEST_F(FormStorageFile, BooleansMatchTrueAndFalseInAnyCaseOnly)
{
    const struct {
        const char* entry;
        const char* stored;
        bool before;
        bool after;
    } cases[] = {
        {"cbDebug.Checked", "true", false, true},
        {"cbBackup.Checked", " TRUE ", false, true},
        {"cbPerfCount.Checked", "fALSE\t", true, false},
        {"cbSaveOnRun.Checked", "yes", true, true},   // other text leaves the box as it was
        {"cbFTPProxy.Checked", "1", false, false},
        {"cbHTTPProxy.Checked", "", true, true},
    };
    TSettingsWindow window;
    for (const auto& c : cases) {
        std::string name = c.entry;
        // An entry is named with a dot in the window and with an underscore in the store:
        // cbDebug.Checked is stored as cbDebug_Checked.
        name[name.find('.')] = '_';
        Put(name, c.stored);
        // All the cases share one window and one restore, which works because each uses a
        // different box.
        window.Checked(c.entry) = c.before;
    }
    TMruList recent;
    TFormStorage(store, recent, window.Window()).Restore();
    for (const auto& c : cases) EXPECT_EQ(window.Checked(c.entry), c.after) << c.entry << " '" << c.stored << "'";
}

// The list holds at most ten files with the newest in front. Adding /s/f1 to /s/f10 leaves /s/f10
// first, and the order has to survive a save and a restore before the eleventh file can push out
// the right one.
TEST_F(FormStorageFile, EleventhFilePushesTheOldestOutOfListAndFile)
{
    {
        TSettingsWindow window;
        TMruList recent;
        TFormStorage storage(store, recent, window.Window());
        storage.Restore();
        for (int i = 1; i <= 10; ++i) recent.Add("/s/f" + std::to_string(i));
        storage.SaveOnClose();
    }
    TSettingsWindow window;
    TMruList recent;
    TFormStorage storage(store, recent, window.Window());
    storage.Restore();
    // An assertion that ends the test, because front and back on an empty vector would be
    // undefined behaviour.
    ASSERT_EQ(recent.Items().size(), 10u);
    EXPECT_EQ(recent.Items().front(), "/s/f10");
    EXPECT_EQ(recent.Items().back(), "/s/f1");

    recent.Add("/s/f11");
    storage.SaveOnClose();
    std::vector<std::string> stored;
    // Reads up to Item_10, one index past a full list, so an eleventh entry left in the store
    // would make the result too long. A missing index is passed over, not treated as the end.
    for (int i = 0; i <= 10; ++i)
        if (auto item = store.ReadString(RecentFilesSection, "Item_" + std::to_string(i))) stored.push_back(*item);
    const std::vector<std::string> expected {"/s/f11", "/s/f10", "/s/f9", "/s/f8", "/s/f7",
                                             "/s/f6",  "/s/f5",  "/s/f4", "/s/f3", "/s/f2"};
    EXPECT_EQ(stored, expected);
}

// Neither the empty Item_1 nor the gap at Item_3 and Item_4 ends the reading. The files that
// remain close up and keep their order, with the lowest index in front.
TEST_F(FormStorageFile, RecentFilesSkipEmptyItemsAndShrinkInTheFile)
{
    store.WriteString(RecentFilesSection, "Item_0", "/a");
    store.WriteString(RecentFilesSection, "Item_1", "");
    store.WriteString(RecentFilesSection, "Item_2", "/c");
    store.WriteString(RecentFilesSection, "Item_5", "/f");
    TMruList recent;
    RestoreRecentFiles(store, recent);
    EXPECT_EQ(recent.Items(), (std::vector<std::string> {"/a", "/c", "/f"}));

    // The one-entry list is saved over a section that still has Item_2 and Item_5. Overwriting
    // Item_0 alone would leave those two behind, and the next restore would bring them back.
    TMruList one;
    one.Add("/only");
    SaveRecentFiles(store, one);
    EXPECT_EQ(store.ReadString(RecentFilesSection, "Item_0"), "/only");
    EXPECT_FALSE(store.ReadString(RecentFilesSection, "Item_2")); // the old entries went with the subkey

    // For an empty list the old subkey is removed and no new one is made, so emptying the list
    // also survives a restart.
    SaveRecentFiles(store, TMruList {});
    EXPECT_FALSE(store.KeyExists(RecentFilesSection));
}

// Fixes the file text byte for byte: the placement first, then the properties in table order, then
// the recent files in their own section. A renamed value, a changed order or a new property shows
// up here.
TEST_F(FormStorageFile, SaveWritesExactlyTheseValuesInThisOrder)
{
    TSettingsWindow window;
    TMruList recent;
    TFormStorage storage(store, recent, window.Window());
    storage.Restore();
    window.Text("edJRE.Text") = "jre -cp";
    window.Text("edWeblPath.Text") = "/opt/webl/";
    window.Text("edHTTPPort.Text") = "8080";
    window.Checked("cbDebug.Checked") = true;
    // The show command is saved as the window reports it, although restoring a placement ignores
    // the stored number.
    window.placement.showCmd = 2;
    recent.Add("/home/u/a.webl");
    recent.Add("/home/u/b.webl");
    storage.SaveOnClose();

    // The file is read with no flush by the test, so the save itself must have written it to disk.
    // Both positions appear twice, under a name with the screen size and under the plain name, so
    // that a restore on another resolution still finds one. Visible is 0 because this is the
    // closing save, and Item_0 is the file added last.
    EXPECT_EQ(ReadBytes(path),
              "[TfmQuillrunMain]\n"
              "Flags=0\n"
              "ShowCmd=2\n"
              "PixelsPerInch=96\n"
              "MinMaxPos(1024x768)=-1,-1,-1,-1\n"
              "MinMaxPos=-1,-1,-1,-1\n"
              "NormPos(1024x768)=225,140,937,638\n"
              "NormPos=225,140,937,638\n"
              "Visible=0\n"
              "edJRE_Text=jre -cp\n"
              "edLogFileName_Text=\n"
              "edWeblPath_Text=/opt/webl/\n"
              "edLogFileName_Enabled=True\n"
              "cbBackup_Checked=False\n"
              "cbDebug_Checked=True\n"
              "cbLog_Checked=False\n"
              "cbPerfCount_Checked=False\n"
              "cbSaveOnRun_Checked=False\n"
              "cbFTPProxy_Checked=False\n"
              "cbHTTPProxy_Checked=False\n"
              "edFTPHost_Text=\n"
              "edFTPNonProxyHosts_Text=\n"
              "edFTPPort_Text=\n"
              "edHTTPHost_Text=\n"
              "edHTTPNonProxyHosts_Text=\n"
              "edHTTPPort_Text=8080\n"
              "\n"
              "[TfmQuillrunMain.MRUManager1]\n"
              "Item_0=/home/u/b.webl\n"
              "Item_1=/home/u/a.webl\n");
}

// The three blocks share one store and build on each other: no restore and so no save, a closing
// save that makes the destroying one do nothing, and a destroying save on its own.
TEST_F(FormStorageFile, NothingIsSavedWithoutARestoreAndOnlyOnceWithOne)
{
    {
        TSettingsWindow window;
        TMruList recent;
        TFormStorage storage(store, recent, window.Window());
        storage.SaveOnClose();
        storage.SaveOnDestroy();
        EXPECT_FALSE(storage.Lifecycle().Saved());
    }
    // The empty name stands for the root key, so this covers the placement, the properties and the
    // recent files in one check.
    EXPECT_FALSE(store.KeyExists("")) << "a window that was never shown wrote settings";

    {
        TSettingsWindow window;
        TMruList recent;
        TFormStorage storage(store, recent, window.Window());
        storage.Restore();
        storage.SaveOnClose();
        // Changed between the two saves, so that a second write would be visible in the store.
        window.Text("edJRE.Text") = "changed after closing";
        storage.SaveOnDestroy();
    }
    EXPECT_EQ(store.ReadString(MainFormSection, "Visible"), "0");
    EXPECT_NE(store.ReadString(MainFormSection, "edJRE_Text"), "changed after closing");

    {
        TSettingsWindow window;
        TMruList recent;
        TFormStorage storage(store, recent, window.Window());
        storage.Restore();
        storage.SaveOnDestroy(); // destroyed without the closing save
    }
    // The closing save of the block before left 0 here. A 1 therefore proves that the destroying
    // save wrote, and that it records the other moment.
    EXPECT_EQ(store.ReadString(MainFormSection, "Visible"), "1");
}

// A window can be shown more than once, and a second restore would overwrite what the user has
// typed since. The value stored in between must not reach the field, and the menu is not built
// again.
TEST_F(FormStorageFile, OnlyTheFirstRestoreReadsTheStore)
{
    TSettingsWindow window;
    TMruList recent;
    TFormStorage storage(store, recent, window.Window());
    storage.Restore();
    Put("edJRE_Text", "stored later");
    storage.Restore();
    EXPECT_EQ(window.Text("edJRE.Text"), PlatformDefaultJavaCommand());
    EXPECT_EQ(window.menuRebuilds, 1);
}

// ---- Several programs on one store ----

// The value names and texts of a section as the file holds them now.
std::map<std::string, std::string> FileValues(const std::string& path, const std::string& section)
{
    // Parses the bytes on disk and not a store object, so values that a store has not flushed yet
    // do not count. An absent section gives an empty map, on which at() throws and fails the test.
    std::map<std::string, std::string> values;
    for (const auto& s : IniRegistryStore::Parse(ReadBytes(path)))
        if (s.name == section)
            for (const auto& [name, value] : s.values) values[name] = value;
    return values;
}

// The map sorts by name as text, where Item_10 would come before Item_2. The result is in list
// order because a list has at most ten entries, Item_0 to Item_9.
std::vector<std::string> FileRecentFiles(const std::string& path)
{
    std::vector<std::string> items;
    for (const auto& [name, value] : FileValues(path, RecentFilesSection)) items.push_back(name + "=" + value);
    return items;
}

// Two windows on one settings file, each with its own copy of the store as two processes
// have: each keeps the values the other changed, whichever closes last; the recent files
// each opened are all kept. A first run (no file yet) must not let the later window's
// defaults undo the earlier one's changes either.
TEST(FormStorageInstances, TwoWindowsKeepEachOthersChanges)
{
    const std::string existing = "[TfmQuillrunMain]\nedJRE_Text=java -cp\nedHTTPHost_Text=old-proxy\n"
                                 "edFTPHost_Text=old-ftp\ncbDebug_Checked=False\n\n"
                                 "[TfmQuillrunMain.MRUManager1]\nItem_0=/old.webl\n";
    for (const bool firstRun : {false, true}) {
        SCOPED_TRACE(firstRun ? "first run" : "existing settings");
        TTempDir dir;
        const std::string path = dir.File("Quillrun.ini");
        if (!firstRun) WriteBytes(path, existing);
        // Both stores are opened before either window saves, so the copy held by storeB is out of
        // date once A has closed. With a single shared store the test would prove nothing about
        // two processes.
        IniRegistryStore storeA(path), storeB(path);
        TSettingsWindow windowA, windowB;
        TMruList recentA, recentB;
        TFormStorage a(storeA, recentA, windowA.Window());
        TFormStorage b(storeB, recentB, windowB.Window());
        a.Restore();
        b.Restore();

        windowA.Text("edHTTPHost.Text") = "proxy-of-a";
        windowA.Checked("cbDebug.Checked") = true;
        recentA.Add("/a.webl");
        windowB.Text("edFTPHost.Text") = "ftp-of-b";
        recentB.Add("/b1.webl");
        recentB.Add("/b2.webl");
        // A closes first, so B is the one that could do damage: it still holds the old proxy and
        // an unchecked debug box, and must not write values it has not changed itself.
        a.SaveOnClose();
        b.SaveOnClose();

        const auto values = FileValues(path, MainFormSection);
        EXPECT_EQ(values.at("edHTTPHost_Text"), "proxy-of-a") << "the window that closed last reverted it";
        EXPECT_EQ(values.at("cbDebug_Checked"), "True");
        EXPECT_EQ(values.at("edFTPHost_Text"), "ftp-of-b");
        EXPECT_EQ(values.at("edJRE_Text"), firstRun ? PlatformDefaultJavaCommand() : "java -cp");
        // A saves /a.webl in front of /old.webl. B then puts its own two files in front of that
        // stored list, the last opened first, which gives b2, b1, a, old.
        std::vector<std::string> expected = {"Item_0=/b2.webl", "Item_1=/b1.webl", "Item_2=/a.webl"};
        if (!firstRun) expected.push_back("Item_3=/old.webl");
        EXPECT_EQ(FileRecentFiles(path), expected);
    }
}

// The file edited while the window is open: the edit stays unless the window changed the
// same value. A value the restore had to change (trimmed) is written trimmed while the file
// still holds what was read, and left alone once another program replaced it; a value the
// file lost is filled in.
TEST(FormStorageInstances, EditsMadeToTheFileMeanwhileStay)
{
    TTempDir dir;
    const std::string path = dir.File("Quillrun.ini");
    // The quotes in the file keep the outer blanks as part of the value. Both padded hosts are
    // trimmed by the restore; the program below replaces one of them and leaves the other, which
    // gives the two outcomes for a trimmed value.
    WriteBytes(path, "[TfmQuillrunMain]\nedJRE_Text=java -cp\nedHTTPPort_Text=3128\nedFTPPort_Text=21\n"
                     "edHTTPHost_Text=\"  padded  \"\nedFTPHost_Text=\" padded too \"\n");
    IniRegistryStore store(path);
    TSettingsWindow window;
    TMruList recent;
    TFormStorage storage(store, recent, window.Window());
    storage.Restore();
    ASSERT_EQ(window.Text("edHTTPHost.Text"), "padded");

    // This store is opened after the window has read the file, and its changes reach the file only
    // with the flush. Without that flush the save below would meet the old contents.
    IniRegistryStore editor(path); // another program, saving while the window is open
    editor.WriteString(MainFormSection, "edJRE_Text", "java -Xmx1g -cp");
    editor.WriteString(MainFormSection, "edHTTPPort_Text", "8888");
    editor.WriteString(MainFormSection, "edFTPHost_Text", "theirs");
    editor.DeleteValue(MainFormSection, "edFTPPort_Text");
    editor.Flush();

    // The one value that both sides changed: the file has 8888 by now and the window 8080. The
    // window saves last and its own change wins.
    window.Text("edHTTPPort.Text") = "8080";
    storage.SaveOnClose();
    const auto values = FileValues(path, MainFormSection);
    EXPECT_EQ(values.at("edJRE_Text"), "java -Xmx1g -cp");
    EXPECT_EQ(values.at("edHTTPPort_Text"), "8080");
    EXPECT_EQ(values.at("edHTTPHost_Text"), "padded");
    EXPECT_EQ(values.at("edFTPHost_Text"), "theirs");
    // The other program deleted this value and the window did not change it. A missing value
    // counts as one to fill in, so the 21 that was read at the start returns.
    EXPECT_EQ(values.at("edFTPPort_Text"), "21");
}

// A close asked for during a run saves at once and again at the real close: the second
// save writes what changed since the first, keeps what another program wrote in between,
// and the destruction after it writes nothing.
TEST(FormStorageInstances, ASecondCloseWritesOnlyWhatChangedSinceTheFirst)
{
    TTempDir dir;
    const std::string path = dir.File("Quillrun.ini");
    IniRegistryStore store(path);
    TSettingsWindow window;
    TMruList recent;
    TFormStorage storage(store, recent, window.Window());
    storage.Restore();
    window.Text("edHTTPHost.Text") = "at the request";
    // After this save the comparison starts from what was just written, no longer from what the
    // restore read.
    storage.SaveOnClose();
    EXPECT_EQ(FileValues(path, MainFormSection).at("edHTTPHost_Text"), "at the request");

    IniRegistryStore editor(path);
    editor.WriteString(MainFormSection, "edHTTPHost_Text", "edited while waiting");
    editor.Flush();
    window.Text("edFTPHost.Text") = "typed while waiting";
    recent.Add("/opened.webl");
    // The HTTP host in the window still equals what the first save wrote, so it counts as
    // unchanged and the edit in the file stays. The FTP host and the recent file are new since
    // then and are written.
    storage.SaveOnClose();
    auto values = FileValues(path, MainFormSection);
    EXPECT_EQ(values.at("edHTTPHost_Text"), "edited while waiting");
    EXPECT_EQ(values.at("edFTPHost_Text"), "typed while waiting");
    EXPECT_EQ(FileRecentFiles(path), std::vector<std::string> {"Item_0=/opened.webl"});

    // The whole file is compared, not just one field. A save at destruction would also show in the
    // Visible value, even if the text had stayed the same.
    const std::string bytes = ReadBytes(path);
    window.Text("edFTPHost.Text") = "after closing";
    storage.SaveOnDestroy();
    EXPECT_EQ(ReadBytes(path), bytes);
}

// What this window opened is found by comparing its list now with the list it read. Those entries
// go in front of the stored list in their own order, without duplicates, and the result is cut to
// ten. Entries that were merely read are not brought back when the store has lost them, as in
// stored_list_emptied.
TEST(MergeRecentFiles, AddsThisWindowsEntriesToTheStoredList)
{
    struct TCase {
        const char* name;
        std::vector<std::string> before;  // as the window read it
        std::vector<std::string> opened;  // added in this order
        std::vector<std::string> stored;  // what the store holds now
        std::vector<std::string> expected;
    };
    // The full_list case: the window read /f1 to /f10 and opened /new, while another program put
    // /x in front and so lost /f10. With /new and /x ahead there is room for eight of the old
    // files, so the expected list ends at /f8.
    std::vector<std::string> ten, tenAfterNew = {"/new"};
    for (int i = 1; i <= 10; ++i) ten.push_back("/f" + std::to_string(i));
    tenAfterNew.push_back("/x");
    for (int i = 1; i <= 8; ++i) tenAfterNew.push_back("/f" + std::to_string(i));
    std::vector<std::string> storedTen = {"/x"};
    storedTen.insert(storedTen.end(), ten.begin(), ten.end() - 1);
    // Opening the top entry again leaves the list exactly as it was read, so it cannot be told
    // from opening nothing, and /x stays in front. Opening /c, /d and /c again gives /c before /d,
    // because the last opening decides the place.
    const TCase cases[] = {
        {"nothing_opened", {"/a", "/b"}, {}, {"/x", "/a", "/b"}, {"/x", "/a", "/b"}},
        {"top_entry_opened_again", {"/a", "/b"}, {"/a"}, {"/x", "/a", "/b"}, {"/x", "/a", "/b"}},
        {"one_new", {"/a", "/b"}, {"/c"}, {"/x", "/a", "/b"}, {"/c", "/x", "/a", "/b"}},
        {"one_moved_up", {"/a", "/b", "/c"}, {"/c"}, {"/x", "/a", "/b", "/c"}, {"/c", "/x", "/a", "/b"}},
        {"two_in_their_order", {"/a"}, {"/c", "/d"}, {"/x"}, {"/d", "/c", "/x"}},
        {"opened_twice_counts_once", {"/a"}, {"/c", "/d", "/c"}, {"/x"}, {"/c", "/d", "/x"}},
        {"stored_list_emptied", {"/a"}, {"/b"}, {}, {"/b"}},
        {"full_list", ten, {"/new"}, storedTen, tenAfterNew},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The name comparison is given explicitly and not left to the default, so the cases do not
        // depend on how that default treats upper and lower case.
        TMruList now(TNameCase::Exact), stored(TNameCase::Exact);
        // Add puts each path in front, so a list written newest first has to be added from its
        // end: for /a, /b the loop adds /b and then /a. The opened paths are in time order already
        // and are added forwards.
        for (auto it = c.before.rbegin(); it != c.before.rend(); ++it) now.Add(*it);
        for (const std::string& path : c.opened) now.Add(path);
        for (auto it = c.stored.rbegin(); it != c.stored.rend(); ++it) stored.Add(*it);
        EXPECT_EQ(MergeRecentFiles(stored, c.before, now).Items(), c.expected);
    }
}

TEST(FormStorage, WriteFailureStopsTheSaveAndIsNotRetried)
{
    TTempDir dir;
    // A plain file takes the place of the folder, so no path below it can be created. Unlike
    // removed permissions, this also fails for a privileged user.
    WriteBytes(dir.File("not-a-folder"), "x");
    IniRegistryStore store(dir.File("not-a-folder/Quillrun.ini")); // can never be written
    TSettingsWindow window;
    TMruList recent;
    TFormStorage storage(store, recent, window.Window());
    storage.Restore();
    try {
        storage.SaveOnClose();
        // FAIL records the failure and returns from the test; it does not throw, so the handler
        // below cannot swallow it.
        FAIL() << "the save did not report the failed write";
    } catch (const EQuillrunError& e) {
        // Flags is the first value a save writes. Its name in the message shows that the save
        // stopped there and did not go on to later values.
        EXPECT_STREQ(e.what(), "Failed to set data for 'Flags'");
    }
    // The failed attempt counts as the save. Trying again while the window is being destroyed
    // would meet the same error at a point where an exception must not escape.
    EXPECT_NO_THROW(storage.SaveOnDestroy());
}

// The constructor checks the accessors against the table, so a wiring mistake shows when the
// storage is built and not halfway through a restore.
TEST(FormStorage, MissingAccessorIsRefused)
{
    TSettingsWindow window;
    TFormStorageWindow incomplete = window.Window();
    incomplete.properties.erase("edHTTPPort.Text");
    TTempDir dir;
    IniRegistryStore store(dir.File("Quillrun.ini"));
    TMruList recent;
    EXPECT_THROW((void)TFormStorage(store, recent, incomplete), std::invalid_argument);

    TFormStorageWindow wrongKind = window.Window();
    // The entry exists under the right name but offers text where the table wants a check box, so
    // looking for the name alone would not find the mistake.
    wrongKind.properties["cbLog.Checked"] = TTextAccess {[] { return std::string(); }, [](const std::string&) {}};
    EXPECT_THROW((void)TFormStorage(store, recent, wrongKind), std::invalid_argument);
}

// ---- Placement ----

struct PlacementCase {
    const char* name;
    // Value names and texts, written to the main form section before the restore.
    std::vector<std::pair<std::string, std::string>> stored;
    // False means that no placement is returned at all; the fields below are then not compared.
    bool applied;
    TFormRect rect;                // when applied
    // The defaults here and for the flags equal those of Current, so a case that stores neither
    // expects the window's own values back.
    TFormPoint minPos {-1, -1};
    TFormPoint maxPos {-1, -1};
    int flags = 0;
};

// Lets GoogleTest show the name of a case in its messages instead of the bytes of the structure.
std::ostream& operator<<(std::ostream& out, const PlacementCase& c) { return out << c.name; }

class RestorePlacementTest : public testing::TestWithParam<PlacementCase> {};

// The window's current placement: normal rectangle 10,20 - 110,220 at 96 ppi on 1024x768.
const TFormPlacement Current {0, 1, {-1, -1}, {-1, -1}, {10, 20, 110, 220}, 96, 1024, 768, false};

// A placement comes back when a usable position is stored and the pixels per inch match the
// current 96; a stored 120 refuses it, a missing value counts as a match. The name with the screen
// size goes first, and the plain name serves when the former is missing or empty. A rectangle
// whose left edge is not before its right edge is refused.
TEST_P(RestorePlacementTest, AppliesOnlyWhatTheRulesAllow)
{
    const PlacementCase& c = GetParam();
    TTempDir dir;
    IniRegistryStore store(dir.File("Quillrun.ini"));
    for (const auto& [name, value] : c.stored) store.WriteString(MainFormSection, name, value);

    const auto placement = RestorePlacement(store, Current);
    // Ends the test on a mismatch, so the optional is not read when it is empty. A case that
    // expects no placement is finished after this check.
    ASSERT_EQ(placement.has_value(), c.applied);
    if (!placement) return;
    EXPECT_EQ(placement->normalPosition, c.rect);
    EXPECT_EQ(placement->minPosition, c.minPos);
    EXPECT_EQ(placement->maxPosition, c.maxPos);
    EXPECT_EQ(placement->flags, c.flags);
    EXPECT_EQ(placement->showCmd, 0) << "a window not yet shown must stay hidden";
}

// The two positions treat bad words differently. A word of NormPos that is missing or not a number
// takes the current edge: "5,x" gives 5, 20, 110, 220, and even "abc" yields the current
// rectangle. In MinMaxPos such a word becomes 0: "3,y" gives 3,0 and 0,0. Runs of blanks and
// commas count as one separator, and 5px is not a number.
INSTANTIATE_TEST_SUITE_P(
    Cases, RestorePlacementTest,
    testing::Values(
        PlacementCase {"NothingStored", {}, false, {}},
        PlacementCase {"OnlyPixelsPerInch", {{"PixelsPerInch", "96"}}, false, {}},
        PlacementCase {"PlainNormPos", {{"NormPos", "100,50,900,650"}, {"PixelsPerInch", "96"}}, true,
                       {100, 50, 900, 650}},
        PlacementCase {"PixelsPerInchMissingCountsAsCurrent", {{"NormPos", "100,50,900,650"}}, true,
                       {100, 50, 900, 650}},
        PlacementCase {"PixelsPerInchChanged", {{"NormPos", "100,50,900,650"}, {"PixelsPerInch", "120"}}, false, {}},
        PlacementCase {"SuffixedPreferred",
                       {{"NormPos(1024x768)", "1,2,300,400"}, {"NormPos", "100,50,900,650"}}, true, {1, 2, 300, 400}},
        PlacementCase {"OtherResolutionUsesPlain",
                       {{"NormPos(800x600)", "1,2,300,400"}, {"NormPos", "100,50,900,650"}}, true,
                       {100, 50, 900, 650}},
        PlacementCase {"EmptySuffixedFallsBackToPlain",
                       {{"NormPos(1024x768)", ""}, {"NormPos", "100,50,900,650"}}, true, {100, 50, 900, 650}},
        PlacementCase {"LeftEqualsRightIgnored", {{"NormPos", "500,0,500,300"}}, false, {}},
        PlacementCase {"LeftRightOfRightIgnored", {{"NormPos", "600,0,500,300"}}, false, {}},
        PlacementCase {"GarbageFallsBackToCurrent", {{"NormPos", "abc"}}, true, {10, 20, 110, 220}},
        PlacementCase {"MissingAndBadWordsFallBack", {{"NormPos", "5,x"}}, true, {5, 20, 110, 220}},
        PlacementCase {"BlanksAndCommasSplitWords", {{"NormPos", " 5 ,, 6,   300 400"}}, true, {5, 6, 300, 400}},
        PlacementCase {"NumberWithTrailingJunkIsNotANumber", {{"NormPos", "5px,6,300,400"}}, true, {10, 6, 300, 400}},
        PlacementCase {"NegativeCoordinates", {{"NormPos", "-800,-10,-100,500"}}, true, {-800, -10, -100, 500}},
        PlacementCase {"MinMaxAloneAppliesCurrentRect", {{"MinMaxPos", "3,4,5,6"}}, true, {10, 20, 110, 220},
                       {3, 4}, {5, 6}},
        PlacementCase {"MinMaxMissingWordsAreZero", {{"MinMaxPos", "3,y"}, {"NormPos", "1,2,3,4"}}, true,
                       {1, 2, 3, 4}, {3, 0}, {0, 0}},
        PlacementCase {"MinMaxSuffixedPreferred",
                       {{"MinMaxPos(1024x768)", "7,8,9,10"}, {"MinMaxPos", "3,4,5,6"}}, true, {10, 20, 110, 220},
                       {7, 8}, {9, 10}},
        PlacementCase {"FlagsRead", {{"Flags", "2"}, {"NormPos", "1,2,3,4"}}, true, {1, 2, 3, 4}, {-1, -1},
                       {-1, -1}, 2},
        PlacementCase {"BadFlagsKeepCurrent", {{"Flags", "two"}, {"NormPos", "1,2,3,4"}}, true, {1, 2, 3, 4},
                       {-1, -1}, {-1, -1}, 0}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

// The counterpart to the hidden window above: the result keeps the show command 1 of the current
// placement, although the store says 2.
TEST(RestorePlacement, VisibleWindowKeepsItsShowCommand)
{
    TTempDir dir;
    IniRegistryStore store(dir.File("Quillrun.ini"));
    store.WriteString(MainFormSection, "NormPos", "1,2,300,400");
    store.WriteString(MainFormSection, "ShowCmd", "2"); // written, never read back
    TFormPlacement visible = Current;
    visible.visible = true;
    const auto placement = RestorePlacement(store, visible);
    ASSERT_TRUE(placement);
    EXPECT_EQ(placement->showCmd, 1);
}

TEST(RestorePlacement, SaveThenRestoreRoundTrips)
{
    TTempDir dir;
    IniRegistryStore store(dir.File("Quillrun.ini"));
    // Density and screen size equal those of Current, or the restore would refuse the values or
    // miss the names with the resolution. All the other compared values differ from Current, so
    // falling back to the current placement cannot pass for a round trip.
    const TFormPlacement saved {2, 1, {-32000, -32000}, {-4, -4}, {-1200, 30, -200, 700}, 96, 1024, 768, true};
    SavePlacement(store, saved, TSaveMoment::Destroying);
    EXPECT_EQ(store.ReadString(MainFormSection, "Visible"), "1");
    const auto restored = RestorePlacement(store, Current);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->flags, 2);
    EXPECT_EQ(restored->minPosition, saved.minPosition);
    EXPECT_EQ(restored->maxPosition, saved.maxPosition);
    EXPECT_EQ(restored->normalPosition, saved.normalPosition);
}

// Fitting a window into the available part of a screen: 960x540 at 200 % on a 1920x1080
// display, with a panel of 30 at the top.
TEST(FitIntoArea, MovesThenShrinksButNotBelowTheMinimum)
{
    // The usable area is 960 wide and 510 high, because its top starts at 30.
    const TFormRect area {0, 30, 960, 540};
    struct TCase {
        const char* name;
        // May have its right edge before its left, or corners at the limits of int. The extreme
        // case is 4294967295 wide, which does not fit an int, so the width has to be computed in a
        // wider type.
        TFormRect rect;
        int minWidth;
        int minHeight;
        TFormRect expected;
    };
    // Moving comes first and keeps the size: a bottom of 638 is 98 too low, so the top goes from
    // 140 to 42. Only a side longer than the area shrinks, and not below the minimum: 1500 by 900
    // becomes 1000 by 600 and runs over the right and bottom edges, with its top left corner kept
    // inside. A width of -200 is raised to 400.
    const TCase cases[] = {
        {"inside_stays", {100, 100, 700, 500}, 400, 300, {100, 100, 700, 500}},
        {"filling_the_area_stays", {0, 30, 960, 540}, 400, 300, {0, 30, 960, 540}},
        {"below_the_bottom_moves_up", {225, 140, 937, 638}, 400, 300, {225, 42, 937, 540}},
        {"right_of_the_edge_moves_left", {500, 100, 1212, 400}, 400, 300, {248, 100, 960, 400}},
        {"above_and_left_moves_in", {-300, -50, 300, 250}, 400, 300, {0, 30, 600, 330}},
        {"under_the_panel_moves_down", {100, 10, 500, 400}, 400, 300, {100, 30, 500, 420}},
        {"taller_than_the_area_shrinks", {100, 0, 700, 900}, 400, 300, {100, 30, 700, 540}},
        {"larger_both_ways_fills_the_area", {-10, -10, 3000, 2000}, 400, 300, {0, 30, 960, 540}},
        {"far_away_comes_back", {30000, 30000, 30712, 30498}, 400, 300, {248, 42, 960, 540}},
        {"shrinks_down_to_the_minimum_only", {0, 0, 1500, 900}, 1000, 600, {0, 30, 1000, 630}},
        {"smaller_than_the_minimum_grows_to_it", {50, 50, 150, 100}, 400, 300, {50, 50, 450, 350}},
        {"extreme_coordinates", {-2147483647 - 1, 0, 2147483647, 550}, 400, 300, {0, 30, 960, 540}},
        {"right_before_left_takes_the_minimum", {500, 100, 300, 50}, 400, 300, {500, 100, 900, 400}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FitIntoArea(c.rect, area, c.minWidth, c.minHeight), c.expected);
    }
}

// ---- Values of another type than a string ----

// A store holding some values of another type, which the registry can hold and the
// settings file cannot.
class MixedTypeStore final : public RegistryStore {
public:
    // Keyed by subkey and value name.
    std::map<std::pair<std::string, std::string>, std::string> strings;
    // Names whose value is not a string. They take precedence over the map above, so a name may
    // stand in both and still counts as another type.
    std::vector<std::pair<std::string, std::string>> others;

    // Keys are not modelled: each one exists and can be created, so the values alone decide what a
    // restore finds.
    bool KeyExists(std::string_view) const override { return true; }
    bool CreateKey(std::string_view) override { return true; }
    TRegValueType ValueType(std::string_view subkey, std::string_view name) const override
    {
        if (IsOther(subkey, name)) return TRegValueType::Other;
        return strings.count({std::string(subkey), std::string(name)}) ? TRegValueType::String
                                                                       : TRegValueType::Missing;
    }
    // Throws for a value of another type, while a missing one gives an empty optional; a caller
    // that wants to avoid the exception asks ValueType first. The using-declaration below keeps
    // the other overloads of the base class visible, which this override would otherwise hide.
    std::optional<std::string> ReadString(std::string_view subkey, std::string_view name) const override
    {
        if (IsOther(subkey, name)) throw EQuillrunError("Invalid data type for '" + std::string(name) + "'");
        const auto found = strings.find({std::string(subkey), std::string(name)});
        if (found == strings.end()) return std::nullopt;
        return found->second;
    }
    using RegistryStore::ReadString;
    void WriteString(std::string_view subkey, std::string_view name, std::string_view value) override
    {
        strings[{std::string(subkey), std::string(name)}] = std::string(value);
    }
    // The deletions report success and change nothing, which is enough because the tests on this
    // store only restore.
    bool DeleteValue(std::string_view, std::string_view) override { return true; }
    bool DeleteKey(std::string_view) override { return true; }
    void Flush() override {}

private:
    bool IsOther(std::string_view subkey, std::string_view name) const
    {
        for (const auto& [s, n] : others)
            if (s == subkey && n == name) return true;
        return false;
    }
};

// Gives the message of a failed restore, or a marker that cannot be mistaken for an empty message.
// Exceptions of other types pass through and fail the test.
std::string RestoreError(TFormStorage& storage)
{
    try {
        storage.Restore();
    } catch (const EQuillrunError& e) {
        return e.what();
    }
    return "<no error>";
}

// The placement is read before anything else, so its error leaves the recent list and the
// properties as they were. The value with the screen size is tried first, and its wrong type is an
// error, not a reason to fall back to the good plain NormPos.
TEST(FormStorageTypes, PlacementValueOfAnotherTypeStopsTheRestore)
{
    MixedTypeStore store;
    store.strings[{MainFormSection, "NormPos"}] = "1,2,300,400";
    store.strings[{MainFormSection, "edJRE_Text"}] = "stored";
    store.strings[{RecentFilesSection, "Item_0"}] = "/stored.webl";
    store.others = {{MainFormSection, "NormPos(1024x768)"}};
    TSettingsWindow window;
    TMruList recent;
    recent.Add("/before.webl");
    TFormStorage storage(store, recent, window.Window());

    EXPECT_EQ(RestoreError(storage), "Invalid data type for 'NormPos(1024x768)'");
    EXPECT_TRUE(window.applied.empty());
    EXPECT_EQ(recent.Items(), std::vector<std::string> {"/before.webl"});
    EXPECT_TRUE(window.setCalls.empty());
}

TEST(FormStorageTypes, RecentFileOfAnotherTypeKeepsWhatWasRestoredBefore)
{
    MixedTypeStore store;
    store.strings[{MainFormSection, "NormPos"}] = "1,2,300,400";
    // Item_4 gets a string here as well, but the list of other types below overrides it.
    for (int i = 0; i < 10; ++i) store.strings[{RecentFilesSection, "Item_" + std::to_string(i)}] = "/f" + std::to_string(i);
    store.others = {{RecentFilesSection, "Item_4"}};
    TSettingsWindow window;
    TMruList recent;
    TFormStorage storage(store, recent, window.Window());

    EXPECT_EQ(RestoreError(storage), "Invalid data type for 'Item_4'");
    ASSERT_EQ(window.applied.size(), 1u);
    EXPECT_EQ(window.applied.front().normalPosition, (TFormRect {1, 2, 300, 400}));
    // The items are read from Item_9 downwards, each going in front of the one before. So /f9 to
    // /f5 are in the list when Item_4 throws, and they stay there. The menu is rebuilt all the
    // same, to match the shortened list.
    EXPECT_EQ(recent.Items(), (std::vector<std::string> {"/f5", "/f6", "/f7", "/f8", "/f9"}));
    EXPECT_EQ(window.menuRebuilds, 1);
    // The properties come after the recent files, so the error kept them from being restored.
    EXPECT_TRUE(window.setCalls.empty());
    EXPECT_TRUE(storage.Lifecycle().Restored()) << "a later save must still be able to mend the stored values";
}

// Unlike a placement or a recent file, a property of another type does not stop the restore. It is
// passed over and the rest of the table goes on.
TEST(FormStorageTypes, PropertyOfAnotherTypeIsSkipped)
{
    MixedTypeStore store;
    store.strings[{MainFormSection, "cbLog_Checked"}] = "True";
    store.strings[{MainFormSection, "edHTTPPort_Text"}] = "8080";
    store.others = {{MainFormSection, "cbDebug_Checked"}, {MainFormSection, "edJRE_Text"}};
    TSettingsWindow window;
    TMruList recent;
    TFormStorage storage(store, recent, window.Window());
    EXPECT_EQ(RestoreError(storage), "<no error>");

    std::vector<std::string> expected = TableEntries();
    std::erase(expected, "cbDebug.Checked");
    std::erase(expected, "edJRE.Text");
    // The two skipped entries get no setter call, not even with a default, while entries missing
    // from the store are still announced.
    EXPECT_EQ(window.setCalls, expected);
    EXPECT_TRUE(window.Checked("cbLog.Checked"));
    EXPECT_EQ(window.Text("edHTTPPort.Text"), "8080");
}

} // namespace
