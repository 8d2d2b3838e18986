// The settings store as an INI file: round trips, sections, bad files and failed writes,
// what reaches the disk and when.
#include "app/FormStorage.h"
#include "util/IniRegistryStore.h"
#include "support/SettingsWindow.h"
#include "support/TempDir.h"
#include "util/Errors.h"
#include "util/FileLock.h"
#include "util/StrUtils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/inotify.h>
#endif

namespace {

TEST(IniRegistryStore, KeysAppearWithTheFileAndItsSections)
{
    TTempDir dir;
    IniRegistryStore store(dir.File("cfg/Quillrun/Quillrun.ini"));
    EXPECT_FALSE(store.KeyExists(""));
    EXPECT_FALSE(store.ReadString("", "KeyWords"));
    ASSERT_TRUE(store.CreateKey("")); // in memory: the folders and the file come with the flush
    EXPECT_TRUE(store.KeyExists(""));
    EXPECT_FALSE(std::filesystem::exists(dir.File("cfg")));
    EXPECT_FALSE(store.KeyExists("TfmQuillrunMain"));
    store.WriteString("TfmQuillrunMain", "edJRE_Text", "java -cp");
    EXPECT_TRUE(store.KeyExists("TfmQuillrunMain"));
    EXPECT_TRUE(store.KeyExists("tfmquillrunmain")); // names ignore letter case, as in the registry
}

TEST(IniRegistryStore, ValuesRoundTripByteForByte)
{
    TTempDir dir;
    const std::string path = dir.File("Quillrun.ini");
    const std::string values[] = {
        "", " leading and trailing ", "\r\n---\r\nHash\r\n", "a=b;c#d[e]", "\"quoted\"",
        "back\\slash\\r", std::string("nul\0byte", 8), "\x01\x7f\x80\xff\xe9", "tab\there",
    };
    {
        IniRegistryStore store(path);
        for (size_t i = 0; i < std::size(values); ++i)
            store.WriteString(i % 2 ? "TfmQuillrunMain.MRUManager1" : "", "v" + std::to_string(i), values[i]);
        store.Flush();
    }
    IniRegistryStore reread(path);
    for (size_t i = 0; i < std::size(values); ++i) {
        const auto value = reread.ReadString(i % 2 ? "TfmQuillrunMain.MRUManager1" : "", "v" + std::to_string(i));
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
    EXPECT_EQ(store.ReadString("", "KeyWords", "?"), "print");
    EXPECT_EQ(store.ReadString("TfmQuillrunMain", "Flags", "?"), "2"); // the last one wins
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
    store.Flush();
    const std::string before = ReadBytes(path);
    ::chmod(path.c_str(), 0444); // a settings file made read-only
    try {
        store.WriteString("TfmQuillrunMain", "Flags", "0");
        store.WriteString("TfmQuillrunMain", "ShowCmd", "1");
        store.Flush();
        FAIL() << "the write went through";
    } catch (const EQuillrunError& e) {
        EXPECT_EQ(std::string(e.what()), "Failed to set data for 'Flags'");
    }
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(store.ReadString("TfmQuillrunMain", "edJRE_Text", ""), "java -cp");
}

TEST(IniRegistryStore, DefaultPathFollowsXdgConfigHome)
{
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", "/tmp/xdg-test", 1);
    EXPECT_EQ(IniRegistryStore::DefaultPath(), "/tmp/xdg-test/Quillrun/Quillrun.ini");
    ::setenv("XDG_CONFIG_HOME", "relative", 1); // not absolute: ignored
    const char* home = std::getenv("HOME");
    EXPECT_EQ(IniRegistryStore::DefaultPath(), std::string(home ? home : "") + "/.config/Quillrun/Quillrun.ini");
    if (old) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
}

// ---- Settings files that are damaged, huge or not files at all ----

using TSections = std::map<std::pair<std::string, std::string>, std::string>;

// Every value of an INI text by (section, name), ignoring letter case as the store does.
TSections ValuesOf(const std::string& text)
{
    TSections values;
    for (const auto& section : IniRegistryStore::Parse(text))
        for (const auto& [name, value] : section.values)
            values[{LowerCaseAscii(section.name), LowerCaseAscii(name)}] = value;
    return values;
}

// What stands at a path, to show that nothing there changed: a folder's entries, a link's
// target, or a file's mode and bytes.
std::string Snapshot(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto status = fs::symlink_status(path, ec);
    if (status.type() == fs::file_type::not_found) return "absent";
    if (status.type() == fs::file_type::symlink) return "link to " + fs::read_symlink(path, ec).string();
    if (status.type() == fs::file_type::directory) {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(path, ec)) names.insert(entry.path().filename().string());
        std::string text = "folder:";
        for (const auto& name : names) text += " " + name;
        return text;
    }
    struct stat st {};
    ::stat(path.c_str(), &st);
    return "file " + std::to_string(st.st_mode & 07777) + ":" + ReadBytes(path);
}

// Drives a store over a path that cannot be read as a file, the way a run of the program
// does (restore, then a save at closing, then a keyword change), and describes every way
// it fails to stay empty and to refuse the writes with one report; "" when it behaves.
std::string RefusalProblems(const std::string& path)
{
    std::string problems;
    IniRegistryStore store(path);
    if (!store.ReadFailed()) problems += "the read did not fail; ";
    if (store.KeyExists("")) problems += "the key exists; ";
    store.CreateKey("");
    if (store.ReadString("TfmQuillrunMain", "Flags")) problems += "a value is read; ";
    try {
        store.WriteString("TfmQuillrunMain", "Flags", "0");
        problems += "the first write is not refused; ";
    } catch (const EQuillrunError& e) {
        if (std::string(e.what()) != "Failed to set data for 'Flags'") problems += std::string("error: ") + e.what() + "; ";
    }
    try {
        store.WriteString("TfmQuillrunMain", "ShowCmd", "1");
        if (store.DeleteKey("TfmQuillrunMain.MRUManager1")) problems += "a refused delete reports success; ";
        store.WriteString("", "KeyWords", "print\r\n");
        store.Flush();
        store.DeleteValue("", "KeyWords");
        store.Flush();
    } catch (const EQuillrunError& e) {
        problems += std::string("reported twice: ") + e.what() + "; ";
    }
    if (store.ReadString("", "KeyWords")) problems += "a refused write is read back; ";
    return problems;
}

// Runs body in a forked child as the unprivileged user nobody (65534); its problems come
// back through the exit status and are printed by the child.
int RunAsNobody(const std::function<std::string()>& body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(77);
        const std::string problems = body();
        if (!problems.empty()) std::fprintf(stderr, "%s\n", problems.c_str());
        ::_exit(problems.empty() ? 0 : 1);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(IniRegistryStoreBadFiles, UnreadableSettingsAreNeverWritten)
{
    struct TCase {
        const char* name;
        std::function<void(const TTempDir&, const std::string&)> prepare;
        bool asNobody; // root reads anything: the file's mode only counts for another user
    };
    const std::string settings = "[General]\nKeyWords=print\\r\\nwhile\\r\\n\n\n"
                                 "[TfmQuillrunMain]\nedWeblPath_Text=/srv/webl/\nedHTTPHost_Text=proxy\n";
    const TCase cases[] = {
        {"folder_in_its_place",
         [](const TTempDir&, const std::string& path) {
             std::filesystem::create_directory(path);
             WriteBytes(path + "/inside", "x");
         },
         false},
        {"write_only_file_of_the_user",
         [&](const TTempDir& dir, const std::string& path) {
             WriteBytes(path, settings);
             // The user owns file and folder and may replace the file, but not read it.
             ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
             ASSERT_EQ(::chmod(path.c_str(), 0200), 0);
             ASSERT_EQ(::chown(dir.Path().c_str(), 65534, 65534), 0);
         },
         true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.asNobody && ::geteuid() != 0) {
            std::printf("[  SKIPPED ] %s: switching to nobody needs root\n", c.name);
            continue;
        }
        TTempDir dir;
        const std::string path = dir.File("Quillrun.ini");
        c.prepare(dir, path);
        const std::string before = Snapshot(path);
        if (c.asNobody) EXPECT_EQ(RunAsNobody([&] { return RefusalProblems(path); }), 0);
        else EXPECT_EQ(RefusalProblems(path), "");
        EXPECT_EQ(Snapshot(path), before);
        EXPECT_EQ(Snapshot(dir.File("Quillrun.ini.bak")), "absent");
    }
}

TEST(IniRegistryStoreBadFiles, ReadableSettingsKeepWhatParsedThroughASave)
{
    namespace fs = std::filesystem;
    std::string random(1 << 20, '\0');
    std::mt19937 rng(20240611);
    for (char& c : random) c = static_cast<char>(rng());
    // Lines that are sure to parse among the noise.
    random.insert(random.size() / 2, "\n[TfmQuillrunMain]\nedJRE_Text=inside the noise\n");
    std::string many = "[General]\nKeyWords=print\\r\\n\n";
    for (int section = 0; section < 8; ++section) {
        many += "\n[Section" + std::to_string(section) + "]\n";
        for (int i = 0; i < 10000; ++i) many += "Key" + std::to_string(i) + "=value " + std::to_string(section * i) + "\n";
    }

    struct TCase {
        const char* name;
        std::string bytes;         // the file's content, when there is one
        const char* linkTo;        // the settings path is a link to this, relative to its folder
        const char* flushError;    // "" when the save goes through
        size_t parsedAtLeast;      // values that the file must yield
    };
    const TCase cases[] = {
        {"empty_file", "", nullptr, "", 0},
        {"megabyte_of_random_bytes", random, nullptr, "", 1},
        {"eighty_thousand_keys", many, nullptr, "", 80001},
        {"dangling_link", "", "real/Quillrun.ini", "", 0},
        {"link_into_a_missing_folder", "", "missing/Quillrun.ini", "Failed to set data for 'Flags'", 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TTempDir dir;
        const std::string path = dir.File("Quillrun.ini");
        if (c.linkTo) {
            fs::create_directory(dir.File("real"));
            fs::create_symlink(c.linkTo, path);
        } else {
            WriteBytes(path, c.bytes);
        }
        const TSections before = ValuesOf(c.linkTo ? "" : c.bytes);
        EXPECT_GE(before.size(), c.parsedAtLeast);

        IniRegistryStore store(path);
        EXPECT_FALSE(store.ReadFailed());
        EXPECT_EQ(store.KeyExists(""), !c.linkTo);
        store.CreateKey("");
        for (const auto& [key, value] : before) {
            // Every value that parsed is read back (sampled: every value is compared after the save).
            if (&value != &before.begin()->second && &value != &before.rbegin()->second) continue;
            EXPECT_EQ(store.ReadString(key.first == "general" ? "" : key.first, key.second), value);
        }
        store.WriteString("TfmQuillrunMain", "Flags", "0");
        std::string error;
        try {
            store.Flush();
        } catch (const EQuillrunError& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.flushError);

        if (c.linkTo) {
            EXPECT_TRUE(fs::is_symlink(path)) << "the link stays a link";
            EXPECT_EQ(fs::read_symlink(path).string(), c.linkTo);
            EXPECT_EQ(fs::exists(dir.File(c.linkTo)), error.empty());
            if (!error.empty()) continue;
        }
        TSections expected = before;
        expected[{"tfmquillrunmain", "flags"}] = "0";
        EXPECT_TRUE(ValuesOf(ReadBytes(path)) == expected) << "a value was lost or changed by the save";
    }
}

// ---- What reaches the disk, and when ----

struct TFileIdentity {
    bool exists = false;
    ino_t inode = 0;
    std::int64_t modifiedNs = 0;
    std::string bytes;
    bool operator==(const TFileIdentity&) const = default;
};

TFileIdentity IdentityOf(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return {true, st.st_ino, static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            ReadBytes(path)};
}

TEST(IniRegistryStoreDisk, RestoreAtStartUpWritesNothing)
{
    const std::string stored = "[General]\nKeyWords=print\\r\\n\n\n[TfmQuillrunMain]\nedJRE_Text=stored -cp\n";
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present ? "file present" : "file absent");
        TTempDir dir;
        const std::string path = dir.File("Quillrun/Quillrun.ini");
        if (present) {
            std::filesystem::create_directory(dir.File("Quillrun"));
            WriteBytes(path, stored);
        }
        const TFileIdentity before = IdentityOf(path);
        IniRegistryStore store(path);
        TSettingsWindow window;
        TMruList recent;
        TFormStorage storage(store, recent, window.Window());
        storage.Restore();
        EXPECT_EQ(store.KeyExists(""), true);
        EXPECT_EQ(store.ReadString("", "KeyWords", ""), present ? "print\r\n" : "");
        EXPECT_EQ(window.Text("edJRE.Text"), present ? "stored -cp" : PlatformDefaultJavaCommand());
        EXPECT_TRUE(IdentityOf(path) == before) << "the restore touched the file";
        EXPECT_EQ(std::filesystem::exists(dir.File("Quillrun")), present) << "the restore made the folder";
    }
}

#ifdef __linux__
// Counts the times a finished file lands on a name in a folder: renamed onto it, or
// written and closed there.
class TLandings {
public:
    explicit TLandings(const std::string& folder) : FFd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (FFd >= 0) ::inotify_add_watch(FFd, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~TLandings() { if (FFd >= 0) ::close(FFd); }
    bool Watching() const { return FFd >= 0; }
    int On(const std::string& name)
    {
        alignas(inotify_event) char buffer[1 << 16];
        int count = 0;
        for (;;) {
            const ssize_t n = ::read(FFd, buffer, sizeof buffer);
            if (n <= 0) return count;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && name == event->name) ++count;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int FFd;
};

TEST(IniRegistryStoreDisk, ASaveWritesTheFileOnce)
{
    TTempDir dir;
    const std::string path = dir.File("Quillrun.ini");
    WriteBytes(path, "[General]\nKeyWords=print\\r\\n\n\n[TfmQuillrunMain.MRUManager1]\nItem_0=/old.webl\n");
    IniRegistryStore store(path);
    TSettingsWindow window;
    TMruList recent;
    TFormStorage storage(store, recent, window.Window());
    storage.Restore();
    for (int i = 0; i < 10; ++i) recent.Add("/script" + std::to_string(i) + ".webl");

    TLandings landings(dir.Path());
    ASSERT_TRUE(landings.Watching());
    storage.SaveOnClose();
    EXPECT_EQ(landings.On("Quillrun.ini"), 1);
    const IniRegistryStore reread(path);
    EXPECT_EQ(reread.ReadString("", "KeyWords", ""), "print\r\n");
    EXPECT_EQ(reread.ReadString("TfmQuillrunMain.MRUManager1", "Item_0", ""), "/script9.webl");
    EXPECT_EQ(reread.ReadString("TfmQuillrunMain", "Visible", ""), "0");

    store.Flush(); // nothing changed since
    EXPECT_EQ(landings.On("Quillrun.ini"), 0);
}
#endif

// A second instance saved in between: its values stay, this one's changes go on top.
TEST(IniRegistryStoreDisk, FlushKeepsWhatAnotherInstanceSavedMeanwhile)
{
    TTempDir dir;
    const std::string path = dir.File("Quillrun.ini");
    WriteBytes(path, "[General]\nKeyWords=old\\r\\n\n\n[TfmQuillrunMain]\nFlags=0\n\n"
                     "[TfmQuillrunMain.MRUManager1]\nItem_0=/a.webl\nItem_1=/b.webl\n");
    IniRegistryStore first(path);
    ASSERT_EQ(first.ReadString("", "KeyWords", ""), "old\r\n");

    IniRegistryStore second(path);
    second.WriteString("", "KeyWords", "new keyword list of the other one\r\n");
    second.WriteString("TfmQuillrunMain.MRUManager1", "Item_2", "/c.webl");
    second.Flush();

    first.WriteString("TfmQuillrunMain", "Flags", "2");
    first.DeleteKey("TfmQuillrunMain.MRUManager1");
    first.WriteString("TfmQuillrunMain.MRUManager1", "Item_0", "/mine.webl");
    first.Flush();

    EXPECT_EQ(ReadBytes(path), "[General]\nKeyWords=new keyword list of the other one\\r\\n\n\n"
                               "[TfmQuillrunMain]\nFlags=2\n\n"
                               "[TfmQuillrunMain.MRUManager1]\nItem_0=/mine.webl\n");
    EXPECT_EQ(first.ReadString("", "KeyWords", ""), "new keyword list of the other one\r\n");
}

// Two instances saving at the same moment (a logout ends both): a save that starts while the
// other one is between its read and its write waits for that write and merges with it, so
// neither undoes the other.
TEST(IniRegistryStoreDisk, SavesAtTheSameMomentTakeTurns)
{
    TTempDir dir;
    const std::string path = dir.File("Quillrun.ini");
    WriteBytes(path, "[TfmQuillrunMain]\nFlags=0\n");
    IniRegistryStore mine(path);
    mine.WriteString("TfmQuillrunMain", "edJRE_Text", "mine");

    // The other instance has read the file for its save and holds the lock.
    TFileLock other = TFileLock::TryLock(path + ".lock");
    ASSERT_TRUE(other.Held());
    std::atomic<bool> done {false};
    std::thread save([&] {
        mine.Flush();
        done = true;
    });
    // A save that does not wait is over within this while, and the other's write then undoes it.
    for (int i = 0; i < 100 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    WriteBytes(path, "[TfmQuillrunMain]\nFlags=0\nedHTTPHost_Text=theirs\n");
    other.Release();
    save.join();

    const IniRegistryStore reread(path);
    EXPECT_EQ(reread.ReadString("TfmQuillrunMain", "edJRE_Text", ""), "mine");
    EXPECT_EQ(reread.ReadString("TfmQuillrunMain", "edHTTPHost_Text", ""), "theirs");
}

// The file is the user's too: a save changes the lines of the values it writes or deletes
// and nothing else. Each case is a file as a person or another tool leaves it, one write
// and one deletion, and the exact bytes that must come out.
TEST(IniRegistryStoreDisk, ASaveKeepsCommentsUnknownLinesAndTheFilesOwnForm)
{
    using namespace std::string_literals;
    struct TCase {
        const char* name;
        std::string before;
        std::string after;
    };
    const TCase cases[] = {
        {"comments_and_unknown_lines",
         "; written by hand\n# another comment\n[General]\n; the list below\nKeyWords=old\n\n"
         "[TfmQuillrunMain]\nFlags=0\nno equals sign here\n=no name\n  edJRE_Text = \"java -cp \" \n"
         "; after the values\n\n[Other.Tool]\nsetting=kept\n",
         "; written by hand\n# another comment\n[General]\n; the list below\n\n"
         "[TfmQuillrunMain]\nFlags=2\nno equals sign here\n=no name\n  edJRE_Text = \"java -cp \" \n"
         "NormPos=1,2,3,4\n; after the values\n\n[Other.Tool]\nsetting=kept\n"},
        // A byte-order mark is read past (the first section is found) and written back.
        {"byte_order_mark",
         "\xEF\xBB\xBF[General]\nKeyWords=old\n\n[TfmQuillrunMain]\nFlags=0\n",
         "\xEF\xBB\xBF[General]\n\n[TfmQuillrunMain]\nFlags=2\nNormPos=1,2,3,4\n"},
        // Lines end as the file's do.
        {"crlf_lines",
         "[General]\r\nKeyWords=old\r\n\r\n[TfmQuillrunMain]\r\nFlags=0\r\n; note\r\n",
         "[General]\r\n\r\n[TfmQuillrunMain]\r\nFlags=2\r\nNormPos=1,2,3,4\r\n; note\r\n"},
        // Lines before the first section, even ones that look like values, hold none and stay.
        {"lines_before_any_section",
         "Flags=9\n\n[TfmQuillrunMain]\nFlags=0\n[General]\nKeyWords=old\n",
         "Flags=9\n\n[TfmQuillrunMain]\nFlags=2\nNormPos=1,2,3,4\n[General]\n"},
        // The section is new: it goes at the end, after a blank line.
        {"new_section", "; only a comment\n",
         "; only a comment\n\n[TfmQuillrunMain]\nFlags=2\nNormPos=1,2,3,4\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TTempDir dir;
        const std::string path = dir.File("Quillrun.ini");
        WriteBytes(path, c.before);
        IniRegistryStore store(path);
        if (std::string(c.name) != "new_section") {
            ASSERT_EQ(store.ReadString("", "KeyWords", ""), "old");
            ASSERT_EQ(store.ReadString("TfmQuillrunMain", "Flags", ""), "0");
        }
        store.WriteString("TfmQuillrunMain", "Flags", "2");
        store.WriteString("TfmQuillrunMain", "NormPos", "1,2,3,4");
        store.DeleteValue("", "KeyWords");
        store.Flush();
        EXPECT_EQ(ReadBytes(path), c.after);
        // Written once more unchanged, the file stays as it is.
        IniRegistryStore again(path);
        again.WriteString("TfmQuillrunMain", "Flags", "2");
        again.Flush();
        EXPECT_EQ(ReadBytes(path), c.after);
    }
}

// The recent files' subkey is replaced at every save that changes the list; the comments in
// it stay, and the values come back under its header at their place.
TEST(IniRegistryStoreDisk, AReplacedSubkeyKeepsItsComments)
{
    TTempDir dir;
    const std::string path = dir.File("Quillrun.ini");
    WriteBytes(path, "[TfmQuillrunMain.MRUManager1]\n; my scripts\nItem_0=/a.webl\nItem_1=/b.webl\n; end\n\n"
                     "[TfmQuillrunMain]\nFlags=0\n");
    IniRegistryStore store(path);
    store.DeleteKey("TfmQuillrunMain.MRUManager1");
    EXPECT_FALSE(store.KeyExists("TfmQuillrunMain.MRUManager1"));
    store.WriteString("TfmQuillrunMain.MRUManager1", "Item_0", "/c.webl");
    store.Flush();
    EXPECT_EQ(ReadBytes(path), "[TfmQuillrunMain.MRUManager1]\n; my scripts\nItem_0=/c.webl\n; end\n\n"
                               "[TfmQuillrunMain]\nFlags=0\n");
    // Deleted for good, the header goes; the comments stay where they were.
    store.DeleteKey("TfmQuillrunMain.MRUManager1");
    store.Flush();
    EXPECT_EQ(ReadBytes(path), "; my scripts\n; end\n\n[TfmQuillrunMain]\nFlags=0\n");
    EXPECT_FALSE(IniRegistryStore(path).KeyExists("TfmQuillrunMain.MRUManager1"));
}

// Another program's change is seen at the flush even when the file looks untouched (same
// size, same modification time), and a deletion reaches a value this store never read.
TEST(IniRegistryStoreDisk, FlushMergesWithWhatTheFileHoldsNow)
{
    TTempDir dir;
    const std::string path = dir.File("Quillrun.ini");
    const std::string mineRead = "[General]\n;0123456789\n[TfmQuillrunMain]\nedJRE_Text=aaaa\nFlags=0\n";
    const std::string otherWrote = "[General]\nKeyWords=xy\n[TfmQuillrunMain]\nedJRE_Text=bbbb\nFlags=0\n";
    ASSERT_EQ(mineRead.size(), otherWrote.size());
    WriteBytes(path, mineRead);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    IniRegistryStore mine(path);
    ASSERT_EQ(mine.ReadString("TfmQuillrunMain", "edJRE_Text", ""), "aaaa");
    ASSERT_FALSE(mine.ReadString("", "KeyWords"));

    // Another instance stores a keyword list and a Java command of the same length, and the
    // file keeps its size and time.
    WriteBytes(path, otherWrote);
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

    mine.DeleteValue("", "KeyWords"); // "Restore default keywords" in this instance
    mine.WriteString("TfmQuillrunMain", "Flags", "2");
    mine.Flush();
    const IniRegistryStore reread(path);
    EXPECT_FALSE(reread.ReadString("", "KeyWords")) << "the deletion was lost";
    EXPECT_EQ(reread.ReadString("TfmQuillrunMain", "edJRE_Text", ""), "bbbb") << "another program's value was reverted";
    EXPECT_EQ(reread.ReadString("TfmQuillrunMain", "Flags", ""), "2");
}

// Refresh shows what another program stored since, with this store's unflushed changes on top.
TEST(IniRegistryStoreDisk, RefreshReadsTheFileAgainUnderPendingChanges)
{
    TTempDir dir;
    const std::string path = dir.File("Quillrun.ini");
    IniRegistryStore mine(path);
    EXPECT_FALSE(mine.KeyExists(""));
    mine.WriteString("TfmQuillrunMain", "Flags", "2");

    IniRegistryStore other(path);
    other.WriteString("TfmQuillrunMain", "Flags", "1");
    other.WriteString("TfmQuillrunMain", "edJRE_Text", "other -cp");
    other.Flush();

    mine.Refresh();
    EXPECT_EQ(mine.ReadString("TfmQuillrunMain", "edJRE_Text", ""), "other -cp");
    EXPECT_EQ(mine.ReadString("TfmQuillrunMain", "Flags", ""), "2");
    mine.Flush();
    EXPECT_EQ(ReadBytes(path), "[TfmQuillrunMain]\nFlags=2\nedJRE_Text=other -cp\n");
}

// A hand-edited file naming a section or value twice: one entry at its first place, the
// last value; a save writes it so (the headers as the file has them, without new blank lines).
TEST(IniRegistryStoreDisk, DuplicatesCollapseOnSave)
{
    TTempDir dir;
    const std::string path = dir.File("Quillrun.ini");
    WriteBytes(path, "[A]\nx=1\ny=2\n[B]\nz=3\n[a]\nX=4\nw=5\n");
    IniRegistryStore store(path);
    EXPECT_EQ(store.ReadString("A", "x", ""), "4");
    store.WriteString("b", "Z", "6");
    store.Flush();
    EXPECT_EQ(ReadBytes(path), "[A]\nx=4\ny=2\nw=5\n[B]\nz=6\n");
}

} // namespace
