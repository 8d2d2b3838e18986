#pragma once
// General string functions over single-byte text.
#include <string>
#include <string_view>

// 1-based position of the first match of pattern in text at or after |start|, 0 when there
// is none (also for an empty text, an empty pattern or a start of 0). A "?" in the pattern
// matches any character. A negative start folds letter case: a text character from 'A' to
// 'z' also matches with its bit 0x20 flipped.
int ScanText(std::string_view text, std::string_view pattern, int start);

// Replaces every non-overlapping match of pattern (searched left to right in the original
// text, never inside an inserted replacement) and returns the number of replacements. An
// empty pattern, or no match, leaves the text unchanged and returns 0.
int ReplaceAll(std::string& text, std::string_view pattern, std::string_view replacement, bool ignoreCase);

// "True" or "False".
std::string BoolToText(bool value);

// The path ending in the given separator: unchanged when it already ends with it, else the
// separator is appended (so an empty path gives the separator alone).
std::string AddTrailingSeparator(const std::string& path, char separator);
// The same with the platform's separator: "\" on Windows, "/" on POSIX.
std::string AddTrailingBackslash(const std::string& path);
