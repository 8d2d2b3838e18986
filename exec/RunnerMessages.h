#pragma once
// Texts of the runner's errors, shared by its backends.
#include <string>

// The system's message text without its trailing blanks, control characters and full stops.
std::string TrimSystemText(std::string text);
// "Error : \"" + text + "\" creating re-directed process", the text trimmed as above.
std::string CreateProcessErrorMessage(const std::string& systemText);
// "Error " + code + " reading from pipe".
std::string ReadPipeErrorMessage(long code);
