#pragma once
// Splitting a command line into program arguments by the rules of the Windows C runtime
// (those of CommandLineToArgvW), so that a line built for CreateProcessA means the same when
// it is started directly (posix_spawnp, no shell) as for the program Windows would start:
// - the first argument, the program: from a double quote at its start up to the next double
//   quote (the next argument may follow at once), otherwise up to a blank or tab; nothing
//   else in it is special;
// - after it, blanks and tabs outside double quotes separate arguments;
// - a double quote starts or ends quoting and is removed ("" gives an empty argument); inside
//   quotes two double quotes in a row give one double quote and end the quoting
//   ("a""b" is a"b, "a""b c" is a"b and c);
// - 2n backslashes before a double quote give n backslashes, and the quote is read as above;
// - 2n+1 backslashes before a double quote give n backslashes and a plain double quote;
// - backslashes not before a double quote are plain.
// Blanks before the program are skipped.
#include <string>
#include <string_view>
#include <vector>

std::vector<std::string> SplitCommandLine(std::string_view commandLine);
