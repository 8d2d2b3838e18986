// The Win32 file operations: the system's temporary folder, the create-new reservation of
// temporary names, and saves that never destroy the file they replace.
#include "support/TempDir.h"
#include "util/Errors.h"
#include "util/FileSystem.h"
#include "util/TempFileName.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <regex>
#include <set>

namespace {

std::string TempPathA()
{
    char buffer[MAX_PATH] = {};
    // The returned count leaves out the terminating null, so the string holds exactly the path. A
    // failing call returns 0 and gives an empty string, which the caller's check for an empty
    // folder then catches.
    const DWORD n = GetTempPathA(MAX_PATH, buffer);
    return std::string(buffer, n);
}

// Counts the direct entries without descending into subfolders. The iterator is built without an
// error code, so an unreadable folder throws rather than counting as 0.
int EntriesIn(const std::string& folder)
{
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++entries;
    return entries;
}

TEST(Win32TempFolder, IsTheSystemsAnswerEndingWithABackslash)
{
    const std::string folder = SystemTempFolder();
    EXPECT_EQ(folder, TempPathA());
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '\\');
    EXPECT_TRUE(DirectoryExists(folder));
    EXPECT_EQ(PathSeparator(), '\\');
}

TEST(Win32TempFileName, ScriptCopyIsReservedInTheSystemsTemporaryFolder)
{
    // The prefix is longer than the three characters that may appear in the name: the pattern
    // below accepts "~wl" followed at once by hexadecimal digits, so "~wlong" has to be cut.
    const std::string name = MakeTempFileName("~wlong", "webl", "", true);
    const std::string folder = TempPathA();
    // A search limited to position 0 is a "starts with" test. It must stop the test on failure,
    // because the next line cuts off folder.size() characters as the prefix.
    ASSERT_EQ(name.rfind(folder, 0), 0u) << name;
    EXPECT_TRUE(std::regex_match(name.substr(folder.size()), std::regex("~wl[0-9A-F]{5,8}\\.webl"))) << name;
    ASSERT_TRUE(FileExists(name));
    EXPECT_EQ(ReadFileBytes(name), "") << "the reservation is an empty file";
    const DWORD attributes = GetFileAttributesA(name.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit included, so this check keeps a
    // failed query from being taken for a folder below.
    EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(attributes & FILE_ATTRIBUTE_DIRECTORY);
    // The reservation lies in the system's real temporary folder, outside any TTempDir, so the
    // test has to delete it itself.
    EXPECT_TRUE(DeleteFileIfExists(name));
    EXPECT_FALSE(FileExists(name));

    const std::string unreserved = MakeTempFileName("~wl", "webl", "", false);
    EXPECT_FALSE(FileExists(unreserved)) << "without create the name is only chosen";
}

TEST(Win32TempFileName, SameMillisecondGivesDistinctReservedFiles)
{
    TTempDir dir;
    const std::string folder = dir.Path() + "\\";
    // A frozen clock gives every call the same starting value. The names can then differ only
    // because each call finds the files reserved before it, which is why create is true and
    // nothing is deleted in between.
    const auto sameMillisecond = [] { return std::uint32_t {43210}; };
    std::set<std::string> names;
    for (int i = 0; i < 5; ++i) names.insert(MakeTempFileName("~wl", "webl", folder, true, sameMillisecond));
    EXPECT_EQ(names.size(), 5u);
    for (const auto& name : names) EXPECT_TRUE(FileExists(name)) << name;
    // The set proves five different names; this count proves that no further file was created
    // while looking for a free one.
    EXPECT_EQ(EntriesIn(dir.Path()), 5);
}

TEST(Win32CreateNewFile, RefusesAnExistingFileAndKeepsItsContent)
{
    TTempDir dir;
    const std::string path = dir.File("~wl000FF.webl");
    ASSERT_TRUE(CreateNewFile(path));
    WriteBytes(path, "taken");
    // The refusal must come from the creation itself and must not truncate: the file still holds
    // "taken" afterwards.
    EXPECT_FALSE(CreateNewFile(path));
    EXPECT_EQ(ReadBytes(path), "taken");
    EXPECT_FALSE(CreateNewFile(dir.Path())) << "a folder is taken too";
    // False also covers a missing parent folder, so a caller can't conclude from it that the name
    // is taken.
    EXPECT_FALSE(CreateNewFile(dir.File("missing\\x.webl")));
}

TEST(Win32TempFileName, GivesUpWhenTheFolderIsMissing)
{
    TTempDir dir;
    // No name can be created here, however many are tried, so a search that simply went on after
    // each refusal would not end. The error names the folder with its trailing backslash.
    const std::string missing = dir.File("missing") + "\\";
    try {
        MakeTempFileName("~wl", "webl", missing, true);
        FAIL() << "no error raised";
    } catch (const EQuillrunError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create a temporary file in " + missing);
    }
}

TEST(Win32Files, BytesRoundTripWithoutTextTranslation)
{
    TTempDir dir;
    const std::string path = dir.File("x.webl");
    // The explicit length 12 is needed because the text holds a null byte; without it the string
    // would end after the 8 bytes before it. Text mode would alter the line ends and take 0x1A for
    // the end of the file.
    const std::string bytes = std::string("a\r\nb\nc\rd\0e\x1A\xFF", 12);
    SaveFileBytes(path, bytes);
    EXPECT_EQ(ReadFileBytes(path), bytes);
    // Saving nothing over 12 bytes must leave a file of length 0, with no rest of the old content.
    SaveFileBytes(path, "");
    EXPECT_EQ(ReadFileBytes(path), "");
    EXPECT_EQ(EntriesIn(dir.Path()), 1) << "no file of the save is left beside it";
}

TEST(Win32Files, FailedSavesLeaveTheOldFile)
{
    TTempDir dir;
    const std::string readOnly = dir.File("ro.webl");
    WriteBytes(readOnly, "precious");
    ASSERT_TRUE(SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
    try {
        SaveFileBytes(readOnly, "overwritten");
        FAIL() << "a read-only file was replaced";
    } catch (const EQuillrunError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create file " + readOnly + "\nThe file is read-only.");
    }
    EXPECT_EQ(ReadBytes(readOnly), "precious");
    // DeleteFile refuses a file with the read-only attribute, so it is cleared once the content
    // has been checked.
    SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);

    // The reason follows on a second line.
    const std::pair<std::string, std::string> refused[] = {
        {dir.File("missing\\x.webl"), "The folder " + dir.File("missing") + " does not exist."},
        {dir.Path(), "Not a regular file."},
    };
    for (const auto& [path, reason] : refused) {
        try {
            SaveFileBytes(path, "x");
            // Records the failure without leaving the test, so the remaining row is still tried;
            // FAIL would return at once.
            ADD_FAILURE() << path << " was saved";
        } catch (const EQuillrunError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot create file " + path + "\n" + reason);
        }
    }
    // The one entry is ro.webl: the refused saves left no temporary file and did not create the
    // missing folder.
    EXPECT_EQ(EntriesIn(dir.Path()), 1);

    try {
        ReadFileBytes(dir.File("none.webl"));
        FAIL();
    } catch (const EQuillrunError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file " + dir.File("none.webl") + "\nNo such file or folder.");
    }
}

TEST(Win32Files, BackupKeepsThePreviousContent)
{
    TTempDir dir;
    const std::string path = dir.File("x.webl");
    const std::string backup = BackupPathFor(path);
    EXPECT_EQ(backup, dir.File("x.bak"));
    WriteBytes(backup, "older backup");
    WriteBytes(path, "first");
    MakeBackup(path, backup);
    // No backup name is passed, so this save must leave the backup at "first". A backup sharing
    // its data with the file could show "second" here if the save wrote in place.
    SaveFileBytes(path, "second");
    EXPECT_EQ(ReadBytes(backup), "first");
    EXPECT_EQ(ReadBytes(path), "second");
    // The last dot belongs to the folder "a.dir", before the last backslash, so ".bak" is appended
    // to "x" instead of replacing an extension.
    EXPECT_EQ(BackupPathFor("C:\\a.dir\\x"), "C:\\a.dir\\x.bak");
}

TEST(Win32Files, SaveKeepsTheOldContentInTheBackupItNames)
{
    TTempDir dir;
    const std::string path = dir.File("x.webl");
    const std::string backup = BackupPathFor(path);
    WriteBytes(backup, "older backup");
    WriteBytes(path, "first");
    SaveFileBytes(path, "second", backup);
    EXPECT_EQ(ReadBytes(backup), "first");
    EXPECT_EQ(ReadBytes(path), "second");
    // One generation is kept: the file goes from "second" to "third", and the backup from "first"
    // to "second".
    SaveFileBytes(path, "third", backup);
    EXPECT_EQ(ReadBytes(backup), "second");
    EXPECT_EQ(EntriesIn(dir.Path()), 2);
    EXPECT_FALSE(MakeBackup(path, path)) << "a file is never its own backup";
}

// Only files on disk are read: a folder or a device is refused with the reason.
TEST(Win32Files, ReadingWhatIsNoFileIsRefused)
{
    TTempDir dir;
    // NUL can be opened and reads as empty, so without a check of the file type it would pass for
    // an empty file.
    for (const std::string& path : {dir.Path(), std::string("NUL")}) {
        try {
            ReadFileBytes(path);
            ADD_FAILURE() << path << " was read";
        } catch (const EQuillrunError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot open file " + path + "\nNot a regular file.");
        }
    }
}

// The properties file's seam: a new file moved over the name, nothing left beside it.
TEST(Win32Files, ReplaceFileBytesPutsAWholeNewFile)
{
    TTempDir dir;
    const std::string path = dir.File("webl.properties");
    // The old content is far longer than the 4 new bytes, so a write over it without truncation
    // would leave a tail of z's.
    WriteBytes(path, std::string(5000, 'z'));
    EXPECT_TRUE(ReplaceFileBytes(path, "a\r\nb"));
    EXPECT_EQ(ReadBytes(path), "a\r\nb");
    // Failure is reported by the return value here, where SaveFileBytes throws an EQuillrunError.
    EXPECT_FALSE(ReplaceFileBytes(dir.File("missing\\webl.properties"), "x"));
    EXPECT_FALSE(ReplaceFileBytes(dir.Path(), "x")) << "a folder is not replaced";
    EXPECT_EQ(EntriesIn(dir.Path()), 1);
}

TEST(Win32Files, FoldersAreCreatedWithTheirParents)
{
    TTempDir dir;
    // Mixes both separators on purpose; a, b and c are all missing, so three folders have to be
    // made in one call.
    const std::string nested = dir.File("a") + "\\b/c";
    EXPECT_TRUE(CreateFolders(nested));
    EXPECT_TRUE(DirectoryExists(nested));
    EXPECT_TRUE(CreateFolders(nested)) << "an existing folder is fine";
    WriteBytes(dir.File("file"), "x");
    // A file already has this name, so the call must fail, and below it as well, without replacing
    // the file by a folder.
    EXPECT_FALSE(CreateFolders(dir.File("file")));
    EXPECT_FALSE(CreateFolders(dir.File("file") + "\\sub"));
    EXPECT_TRUE(FileExists(dir.File("file")));
    EXPECT_FALSE(DirectoryExists(dir.File("file")));
}

} // namespace

namespace {

// Files named as a save's new text next to the file: deleted when they hold nothing the file
// does not hold and nobody has them open, offered when they hold other text, left alone while
// a save still has them open.
TEST(Win32LeftSaveFiles, AreTidiedOnlyWhenNobodyHoldsThemAndNothingIsLost)
{
    TTempDir dir;
    const std::string path = dir.File("x.webl");
    WriteBytes(path, "same start, then more\r\n");
    WriteBytes(dir.File("x.webl.~qr00000001"), "");
    // These 10 bytes equal the first 10 of x.webl, so deleting this file loses nothing; the empty
    // one before it is likewise a beginning of any content.
    WriteBytes(dir.File("x.webl.~qr00000002"), "same start");
    WriteBytes(dir.File("x.webl.~qr00000003"), "other text");
    WriteBytes(dir.File("x.webl.~qr00000004"), "held by a save");
    WriteBytes(dir.File("x.webl.~qr1234abcd"), "not ours: lower-case digits");
    // Share mode 0 makes every other attempt to open or delete the file fail until the handle is
    // closed, as during a running save.
    const HANDLE held = CreateFileA(dir.File("x.webl.~qr00000004").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const std::vector<TLeftSaveFile> offered = TidyLeftSaveFiles(path);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].path, dir.File("x.webl.~qr00000003"));
    EXPECT_EQ(offered[0].size, 10u);
    // 14 is the true length of "held by a save", so the refusal is due to the open handle and not
    // to a wrong size.
    EXPECT_FALSE(DeleteLeftSaveFile({dir.File("x.webl.~qr00000004"), 14}));
    CloseHandle(held);
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) names.insert(entry.path().filename().string());
    // 00000001 and 00000002 are gone. 00000003 was offered but not deleted, 00000004 was held
    // during the tidying, and the lower-case name did not match the pattern.
    EXPECT_EQ(names, (std::set<std::string>{"x.webl", "x.webl.~qr00000003", "x.webl.~qr00000004", "x.webl.~qr1234abcd"}));
    EXPECT_TRUE(DeleteLeftSaveFile(offered[0]));
    EXPECT_FALSE(std::filesystem::exists(offered[0].path));
    EXPECT_EQ(ReadBytes(path), "same start, then more\r\n");
}

} // namespace
