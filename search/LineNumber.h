#pragma once
// Reading a line number typed by the user.
#include <optional>
#include <string_view>

// The line number that text gives for a script of lineCount lines: decimal digits only,
// blanks around them allowed, from 1 to lineCount. Anything else gives nothing.
std::optional<int> ParseLineNumber(std::string_view text, int lineCount);
