#pragma once
// Position lines of the run log: a line that names the script (the run's temporary copy or
// the document's file) followed by a line number, as engines and compilers print them:
//   NAME:LINE   NAME:LINE:COL   NAME(LINE)   NAME(LINE,COL)   NAME, line LINE
// A path may stand before the name ("/tmp/~wl1A2B3.webl:12"); a name that merely ends with
// one of the names ("myscript.webl" for "script.webl") does not count; the name may be quoted.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TSourcePosition {
    int line = 0;   // 1-based
    int column = 0; // 1-based; 0 when the line gives none (or gives column 0)
    bool operator==(const TSourcePosition&) const = default;
};

// A position line is short: only its first this many bytes are looked at, so that a line of
// megabytes is judged as quickly as any other and never copied whole.
inline constexpr std::size_t kPositionLineBytes = 4096;

// The largest line or column number a position line may give.
inline constexpr long long kMaxPositionNumber = 2147483647;

// The first reference in text to one of names (file names without their folder; empty ones
// are skipped) that carries a line number from 1 to kMaxPositionNumber and, where a column is
// given, a column in the same range (after a colon also 0, the first column of tools that
// count from 0, taken as none). Runs in time linear in the text's length.
std::optional<TSourcePosition> FindSourcePosition(std::string_view text, const std::vector<std::string>& names);

// The file name of a path without its folder ('/' or '\' separate folders).
std::string_view FileNamePart(std::string_view path);
