// What Open reads, driven through the real window: only the text the editor shows (a 2 GB
// sparse file opens at once as what comes before its first NUL), and the files a killed save
// left next to the document, which the user is asked about and which are never deleted
// unasked while they hold text the file does not.
#include "support/ForkedChild.h"
#include "support/MainWindowFixture.h"

#include "util/FileSystem.h"
#include "support/MainWindowParts.h"

#include <QAction>

#include <filesystem>
#include <fstream>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class DocumentFiles : public MainWindowFixture {};

std::uint64_t BytesReadSoFar()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return 0;
}

TEST_F(DocumentFiles, ASparseFileOpensAsTheTextBeforeItsFirstNul)
{
    if (!std::filesystem::exists("/proc/self/io")) GTEST_SKIP() << "no count of read bytes here";
    const std::string path = dir.File("sparse.webl");
    WriteBytes(path, "PrintLn(\"start\");\r\n");
    ASSERT_EQ(::truncate(path.c_str(), off_t(2) << 30), 0);
    const std::uint64_t before = BytesReadSoFar();
    window->OpenDocument(path);
    const std::uint64_t read = BytesReadSoFar() - before;
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_EQ(window->FileName(), path);
    EXPECT_EQ(Parts(window).edCode->Text(), "PrintLn(\"start\");");
    EXPECT_TRUE(window->Saved());
    // The settings, the recovery store and the file's first blocks: nowhere near 2 GB.
    EXPECT_LT(read, 16u << 20) << read << " bytes read";
}

// The error box says why a save failed, under the line that names the file, and the file and
// the edits stay as they were.
TEST_F(DocumentFiles, AFailedSaveSaysWhy)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a small file system";
    const std::string disk = dir.File("disk");
    ASSERT_EQ(::mkdir(disk.c_str(), 0755), 0);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
    struct TUnmount {
        std::string folder;
        ~TUnmount() { ::umount2(folder.c_str(), MNT_DETACH); }
    } unmount{disk};
    // The old file fills most of the disk: its new version does not fit beside it.
    const std::string path = disk + "/full.webl";
    std::string old;
    while (old.size() < 40 * 1024) old += "PrintLn(\"a line of the script\");\r\n";
    WriteBytes(path, old);
    window->OpenDocument(path);
    Type("x");
    Parts(window).SaveFile->trigger();
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0], QString::fromStdString("Cannot create file " + path + "\nNo space is left on the disk."));
    EXPECT_TRUE(ReadBytes(path) == old);
    EXPECT_FALSE(window->Saved());
}

// A real save of the document killed with SIGKILL while writing; returns the file it left.
std::string KilledSave(const std::string& path, const std::string& written)
{
    TStoppableChild save([&](const std::function<void()>& reached) {
        SaveFilePieces(path, [&](const std::function<bool(std::string_view)>& put) {
            if (!put(written)) return false;
            reached();
            return put("...");
        });
    });
    if (!save.WaitReached()) return std::string();
    save.Kill();
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
        if (entry.path().filename().string().rfind(std::filesystem::path(path).filename().string() + ".~qr", 0) == 0)
            return entry.path().string();
    return std::string();
}

TEST_F(DocumentFiles, TextLeftByAKilledSaveIsDeletedOnlyWhenTheUserSaysSo)
{
    const std::string path = dir.File("script.webl");
    WriteBytes(path, "old\r\n");
    const std::string left = KilledSave(path, "edits that were being saved\r\n");
    ASSERT_FALSE(left.empty());

    // No keeps it, and it is asked about again at the next open.
    dialogs.messageAnswers = {TMsgResult::No};
    window->OpenDocument(path);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].caption, "Interrupted save");
    EXPECT_EQ(dialogs.boxes[0].buttons, TMsgButtons::YesNo);
    EXPECT_TRUE(dialogs.boxes[0].text.contains(QString::fromStdString(left + " (29 bytes)"))) << dialogs.boxes[0].text.toStdString();
    EXPECT_TRUE(dialogs.boxes[0].text.contains(QString::fromStdString(path)));
    EXPECT_EQ(ReadBytes(left), "edits that were being saved\r\n");
    EXPECT_EQ(Parts(window).edCode->Text(), "old");

    dialogs.messageAnswers = {TMsgResult::Yes};
    window->OpenDocument(path);
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(left));
    EXPECT_EQ(ReadBytes(path), "old\r\n");

    // A left file with nothing the document does not hold goes without a question.
    const std::string same = KilledSave(path, "ol");
    ASSERT_FALSE(same.empty());
    window->OpenDocument(path);
    EXPECT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(same));
}

} // namespace
