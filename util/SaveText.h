#pragma once
// Writing a text to a file, with failures reported to the user instead of raised.
#include <functional>
#include <string>
#include <string_view>

// Shows a failure to the user (the window passes one that opens a message dialog).
using TSaveErrorReporter = std::function<void(const std::string& message)>;

// Writes all bytes of text to a new file in the same folder, flushes it and renames it over
// fileName (ReplaceFileBytes): the file is whole or unchanged, and a symbolic link with that
// name is replaced rather than followed. On a failure report is called with
// "Error saving text to " + fileName and nothing is raised: the caller goes on.
void SaveTextToFile(std::string_view text, const std::string& fileName, const TSaveErrorReporter& report);
