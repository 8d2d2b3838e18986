// Writes to a real scratch file on the writer's thread: a failing write (a file size limit,
// as on a full disk) drops the writes queued after it and refuses new ones until the failure
// is taken, so that what reached the file is always a run from the first write without a gap.
#include "util/ScratchWriter.h"

#include "support/ScratchFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

off_t FileSize(const std::string& folder)
{
    const std::vector<int> fds = ScratchDescriptorsIn(folder);
    EXPECT_EQ(fds.size(), 1u);
    struct stat info {};
    if (fds.size() != 1 || ::fstat(fds[0], &info) != 0) return -1;
    return info.st_size;
}

TEST(ScratchWriter, AFailedWriteDropsTheLaterOnesUntilItIsTaken)
{
    TTempDir dir;
    const char* old = std::getenv("TMPDIR");
    const std::string kept = old ? old : "";
    ::setenv("TMPDIR", dir.Path().c_str(), 1);
    TScratchFile file;
    const bool opened = file.Open();
    if (old) ::setenv("TMPDIR", kept.c_str(), 1);
    else ::unsetenv("TMPDIR");
    ASSERT_TRUE(opened);

    const std::string first(32, 'a'), far(16, 'b'), after(8, 'c');
    {
        TFileSizeLimit limit(128);
        TScratchWriter writer(file);
        writer.Write(0, first.data(), first.size());
        writer.Write(4096, far.data(), far.size()); // past the limit: fails
        writer.Write(64, after.data(), after.size()); // would fit, but after the failure
        TScratchWriter::TResult result = writer.Finish();
        EXPECT_EQ(result.written, 1u);
        EXPECT_TRUE(result.failed);
        EXPECT_EQ(result.error, std::strerror(EFBIG));
        EXPECT_EQ(FileSize(dir.Path()), 32) << "a write after the failed one reached the file";

        // Taken: the writer writes again, in order.
        writer.Write(64, after.data(), after.size());
        writer.Write(72, first.data(), first.size());
        result = writer.Finish();
        EXPECT_EQ(result.written, 2u);
        EXPECT_FALSE(result.failed);
        EXPECT_TRUE(result.error.empty());
        EXPECT_EQ(FileSize(dir.Path()), 104);
    }
    std::string back(104, '\0');
    ASSERT_TRUE(file.ReadAt(0, back.data(), back.size()));
    EXPECT_EQ(back.substr(0, 32), first);
    EXPECT_EQ(back.substr(32, 32), std::string(32, '\0'));
    EXPECT_EQ(back.substr(64, 8), after);
    EXPECT_EQ(back.substr(72), first);
}

} // namespace
