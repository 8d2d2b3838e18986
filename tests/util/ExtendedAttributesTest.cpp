// A save keeps the file's extended attributes: the user's own (user.*, as file managers and
// tagging tools write them) and the security labels where the saving user may set them.
// Where a new file cannot be given them all, the file is written in place, which keeps them.
#include "support/ForkedChild.h"
#include "support/TempDir.h"
#include "util/Errors.h"
#include "util/FileSystem.h"
#include "util/SaveText.h"

#include <gtest/gtest.h>

#include <iostream>
#include <map>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

using TAttributes = std::map<std::string, std::string>;

// The attributes of a file that a test set (user.* and security.quillrun.*).
TAttributes AttributesOf(const std::string& path)
{
    TAttributes found;
    char names[4096];
    const ssize_t size = ::listxattr(path.c_str(), names, sizeof names);
    for (ssize_t at = 0; at < size;) {
        const std::string name(names + at);
        at += static_cast<ssize_t>(name.size()) + 1;
        if (name.rfind("user.", 0) != 0 && name.rfind("security.quillrun", 0) != 0) continue;
        char value[4096];
        const ssize_t n = ::getxattr(path.c_str(), name.c_str(), value, sizeof value);
        if (n >= 0) found[name] = std::string(value, static_cast<size_t>(n));
    }
    return found;
}

bool SetAttributes(const std::string& path, const TAttributes& attributes)
{
    for (const auto& [name, value] : attributes)
        if (::setxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0) != 0) return false;
    return true;
}

ino_t InodeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

const TAttributes UserTags{{"user.xdg.tags", "work,urgent"}, {"user.checksum", std::string("\x01\x00\xff", 3)}};

TEST(ExtendedAttributes, AreKeptByEverySave)
{
    TTempDir probe;
    WriteBytes(probe.File("probe"), "");
    if (::setxattr(probe.File("probe").c_str(), "user.probe", "1", 1, 0) != 0)
        GTEST_SKIP() << "the temporary folder's file system keeps no user attributes";

    struct TCase {
        const char* name;
        TAttributes attributes;
        bool securityLabel;    // adds a security.* attribute, which only root may set
        bool asNobody;         // the file is nobody's and nobody saves it
        bool backup;
        bool expectSameInode;  // written in place: the new file could not carry the attributes
    };
    const TCase cases[] = {
        {"user_attributes_by_rename", UserTags, false, false, false, false},
        {"user_attributes_with_backup", UserTags, false, false, true, false},
        {"security_label_copied_by_root", UserTags, true, false, false, false},
        {"user_attributes_saved_by_their_owner", UserTags, false, true, false, false},
        {"security_label_nobody_may_not_copy_is_kept_in_place", UserTags, true, true, false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        if ((c.securityLabel || c.asNobody) && !CanSwitchToNobody()) {
            std::cout << "[ SKIPPED  ] row " << c.name << ": needs root\n";
            continue;
        }
        TTempDir dir;
        const std::string path = dir.File("tagged.webl");
        WriteBytes(path, "old text\r\n");
        TAttributes expected = c.attributes;
        ASSERT_TRUE(SetAttributes(path, expected));
        if (c.securityLabel) {
            expected["security.quillrun"] = "label";
            if (!SetAttributes(path, expected)) {
                std::cout << "[ SKIPPED  ] row " << c.name << ": security attributes cannot be set here\n";
                continue;
            }
        }
        if (c.asNobody) {
            ASSERT_EQ(::chown(dir.Path().c_str(), NobodyUid, NobodyGid), 0);
            ASSERT_EQ(::chown(path.c_str(), NobodyUid, NobodyGid), 0);
        }
        const ino_t before = InodeOf(path);
        const std::string backup = c.backup ? BackupPathFor(path) : std::string();
        TChildSetup setup;
        setup.asNobody = c.asNobody;
        EXPECT_EQ(InChild(setup, [&] {
                      SaveFileBytes(path, "new text\r\n", backup);
                      return std::string("saved");
                  }),
                  "saved");
        EXPECT_EQ(ReadBytes(path), "new text\r\n");
        EXPECT_EQ(AttributesOf(path), expected);
        EXPECT_EQ(InodeOf(path) == before, c.expectSameInode);
        if (c.backup) {
            EXPECT_EQ(ReadBytes(backup), "old text\r\n");
        }
    }
}

// Files the program rewrites whole (the properties file, the settings) keep the user's
// attributes too.
TEST(ExtendedAttributes, AreKeptWhenATextFileIsReplaced)
{
    TTempDir dir;
    const std::string path = dir.File("webl.properties");
    WriteBytes(path, "old\r\n");
    if (!SetAttributes(path, UserTags)) GTEST_SKIP() << "the temporary folder's file system keeps no user attributes";
    SaveTextToFile("new\r\n", path, [](const std::string& message) { ADD_FAILURE() << message; });
    EXPECT_EQ(ReadBytes(path), "new\r\n");
    EXPECT_EQ(AttributesOf(path), UserTags);
}

} // namespace
