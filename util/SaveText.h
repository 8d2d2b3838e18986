#pragma once
// Writing a text to a file, with failures reported to the user instead of raised.
#include <functional>
#include <string>
#include <string_view>

// Shows a failure to the user (the window passes one that opens a message dialog).
using TSaveErrorReporter = std::function<void(const std::string& message)>;

// Creates the file or cuts it to zero length, writes all bytes of text in one block and
// closes it (also after a failed write). On a failure of any of these steps report is
// called with "Error saving text to " + fileName and nothing is raised: the caller goes on.
void SaveTextToFile(std::string_view text, const std::string& fileName, const TSaveErrorReporter& report);
