// A file error tells the user why: the first line names the file as always, the second gives
// the reason, so that a full disk, a read-only file system, a missing folder and a
// permission error can be told apart.
#include "support/ForkedChild.h"
#include "support/TempDir.h"
#include "util/Errors.h"
#include "util/FileSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A small tmpfs mounted on a folder for the length of a test (needs root), removed at the end.
struct TMountedDisk {
    std::string folder;
    bool mounted = false;
    TMountedDisk(const std::string& at, const char* options) : folder(at)
    {
        ::mkdir(folder.c_str(), 0755);
        mounted = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options) == 0;
    }
    bool MakeReadOnly() { return ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0; }
    ~TMountedDisk()
    {
        if (mounted) ::umount2(folder.c_str(), MNT_DETACH);
    }
};

// The message of the error an operation raised in a child (as nobody when asked), or "done".
std::string ErrorOf(bool asNobody, const std::function<void()>& operation)
{
    TChildSetup setup;
    setup.asNobody = asNobody;
    return InChild(setup, [&] {
        try {
            operation();
        } catch (const EQuillrunError& e) {
            return std::string(e.what());
        }
        return std::string("done");
    });
}

struct TReasonCase {
    const char* name;
    bool needsRoot;      // mounts a file system, or runs the operation as nobody
    bool asNobody;
    // Prepares the files in the test folder; returns the path to work on, empty to skip.
    std::function<std::string(const TTempDir& dir, std::vector<std::unique_ptr<TMountedDisk>>& disks)> setup;
    bool save;           // a save (of 256 KiB), else an open
    std::function<std::string(const TTempDir& dir)> reason;
};

const std::string Big(256 * 1024, 'b');

const TReasonCase ReasonCases[] = {
    {"save_into_a_missing_folder", false, false,
     [](const TTempDir& d, auto&) { return d.File("missing/x.webl"); }, true,
     [](const TTempDir& d) { return "The folder " + d.File("missing") + " does not exist."; }},
    {"save_over_a_read_only_file", false, false,
     [](const TTempDir& d, auto&) {
         WriteBytes(d.File("ro.webl"), "keep");
         ::chmod(d.File("ro.webl").c_str(), 0444);
         return d.File("ro.webl");
     },
     true, [](const TTempDir&) { return std::string("The file is read-only."); }},
    {"save_over_a_file_of_another_user", true, true,
     [](const TTempDir& d, auto&) {
         ::chmod(d.Path().c_str(), 0777);
         WriteBytes(d.File("root.webl"), "keep");
         ::chmod(d.File("root.webl").c_str(), 0644);
         return d.File("root.webl");
     },
     true, [](const TTempDir&) { return std::string("Permission denied."); }},
    {"save_a_new_file_into_a_folder_of_another_user", true, true,
     [](const TTempDir& d, auto&) {
         ::chmod(d.Path().c_str(), 0755);
         return d.File("new.webl");
     },
     true, [](const TTempDir&) { return std::string("Permission denied."); }},
    {"save_on_a_read_only_file_system", true, false,
     [](const TTempDir& d, auto& disks) {
         disks.push_back(std::make_unique<TMountedDisk>(d.File("disk"), "size=64k"));
         if (!disks.back()->mounted) return std::string();
         WriteBytes(d.File("disk/x.webl"), "keep");
         return disks.back()->MakeReadOnly() ? d.File("disk/x.webl") : std::string();
     },
     true, [](const TTempDir&) { return std::string("The file system is read-only."); }},
    {"save_a_new_file_on_a_read_only_file_system", true, false,
     [](const TTempDir& d, auto& disks) {
         disks.push_back(std::make_unique<TMountedDisk>(d.File("disk"), "size=64k"));
         return disks.back()->mounted && disks.back()->MakeReadOnly() ? d.File("disk/new.webl") : std::string();
     },
     true, [](const TTempDir&) { return std::string("The file system is read-only."); }},
    {"save_a_new_file_on_a_full_disk", true, false,
     [](const TTempDir& d, auto& disks) {
         disks.push_back(std::make_unique<TMountedDisk>(d.File("disk"), "size=64k"));
         return disks.back()->mounted ? d.File("disk/new.webl") : std::string();
     },
     true, [](const TTempDir&) { return std::string("No space is left on the disk."); }},
    {"open_a_missing_file", false, false, [](const TTempDir& d, auto&) { return d.File("none.webl"); }, false,
     [](const TTempDir&) { return std::string("No such file or folder."); }},
    {"open_below_a_file", false, false,
     [](const TTempDir& d, auto&) {
         WriteBytes(d.File("plain"), "x");
         return d.File("plain/x.webl");
     },
     false, [](const TTempDir&) { return std::string("A part of the path is not a folder."); }},
    {"open_a_file_of_another_user", true, true,
     [](const TTempDir& d, auto&) {
         ::chmod(d.Path().c_str(), 0755);
         WriteBytes(d.File("private.webl"), "secret");
         ::chmod(d.File("private.webl").c_str(), 0600);
         return d.File("private.webl");
     },
     false, [](const TTempDir&) { return std::string("Permission denied."); }},
};

class FileErrorReason : public ::testing::TestWithParam<TReasonCase> {};

TEST_P(FileErrorReason, IsTheSecondLineOfTheMessage)
{
    const TReasonCase& c = GetParam();
    // Root passes every permission check, and only root can mount: those rows need it.
    if (c.needsRoot && !CanSwitchToNobody()) GTEST_SKIP() << "needs root (to mount, or to act as another user)";
    TTempDir dir;
    std::vector<std::unique_ptr<TMountedDisk>> disks;
    const std::string path = c.setup(dir, disks);
    if (path.empty()) GTEST_SKIP() << "cannot mount a tmpfs here";
    const bool existed = ::access(path.c_str(), F_OK) == 0;
    const std::string before = existed ? ReadBytes(path) : std::string();
    const std::string message = ErrorOf(c.asNobody, [&] {
        if (c.save) SaveFileBytes(path, Big);
        else ReadFileBytes(path);
    });
    EXPECT_EQ(message, (c.save ? "Cannot create file " : "Cannot open file ") + path + "\n" + c.reason(dir));
    // The user's file is as it was, and nothing of the save is left.
    EXPECT_EQ(::access(path.c_str(), F_OK) == 0, existed);
    if (existed) {
        EXPECT_EQ(ReadBytes(path), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FileErrorReason, ::testing::ValuesIn(ReasonCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
