#pragma once
// General string functions over single-byte text.
#include <string>
#include <string_view>

// ---- ASCII letter case: only 'a'..'z' and 'A'..'Z' change; every other byte, accented
// letters included, is its own case. ----

constexpr char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
constexpr char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
std::string UpperCaseAscii(std::string_view text);
std::string LowerCaseAscii(std::string_view text);
// Compares the texts byte by byte, as unsigned bytes, after upper-casing: -1, 0 or 1 as a
// sorts before, equal to or after b; a text that is a prefix of the other sorts first.
// Upper-casing puts "_" after the letters.
int CompareTextAscii(std::string_view a, std::string_view b);
// Equal apart from the letter case of 'a'..'z'.
bool SameTextAscii(std::string_view a, std::string_view b);

// ---- Blanks ----

// A byte up to 32: the blank or a control character (NUL included).
constexpr bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }
// The text without leading and trailing bytes for which IsBlankOrControl holds.
std::string TrimBlanksAndControls(std::string_view text);

// The text up to its first NUL; all of it when it holds none.
std::string_view UpToNul(std::string_view text);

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
