#include "exec/RunnerMessages.h"

#include <gtest/gtest.h>

namespace {

// System texts come with a trailing full stop and line break (FormatMessage) or without.
TEST(RunnerMessages, SystemTextTrimmedAtTheEndOnly)
{
    EXPECT_EQ(TrimSystemText("The system cannot find the file specified.\r\n"),
              "The system cannot find the file specified");
    EXPECT_EQ(TrimSystemText("No such file or directory"), "No such file or directory");
    EXPECT_EQ(TrimSystemText("a. b . \t.\x01"), "a. b");
    EXPECT_EQ(TrimSystemText(" .. "), "");
    EXPECT_EQ(CreateProcessErrorMessage("Access is denied.\r\n"),
              "Error : \"Access is denied\" creating re-directed process");
    EXPECT_EQ(ReadPipeErrorMessage(109), "Error 109 reading from pipe");
}

} // namespace
