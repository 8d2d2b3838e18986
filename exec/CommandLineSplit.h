#pragma once
// Splitting a command line into program arguments by the Windows rules, so that a line built
// for CreateProcessA means the same when it is started directly (posix_spawnp, no shell):
// - blanks and tabs outside double quotes separate arguments;
// - a double quote toggles quoting and is removed; "" gives an empty argument;
// - 2n backslashes before a double quote give n backslashes, and the quote toggles;
// - 2n+1 backslashes before a double quote give n backslashes and a literal quote;
// - backslashes not before a double quote are literal.
#include <string>
#include <string_view>
#include <vector>

std::vector<std::string> SplitCommandLine(std::string_view commandLine);
