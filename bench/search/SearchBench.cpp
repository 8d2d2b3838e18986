// FindTextInLines over a 100,000-line script whose only occurrence is on the last line,
// against memmem over the same bytes (exact case, one contiguous buffer) as the anchor.
// Report FindText time / Memmem time for each searched text.
#include "search/TextSearch.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int LineCount = 100000;

// A script of typical WebL lines, one contiguous buffer with a view per line.
struct Script {
    std::string bytes;
    std::vector<std::string_view> lines;

    explicit Script(const std::string& lastLine)
    {
        static const char* const Templates[] = {
            "var page%d = GetURL(\"http://www.example.com/index%d.html\");",
            "  every a in Elem(page%d, \"a\") do PrintLn(a.href) end; // %d",
            "if Size(text) > %d then Print(\"line \", %d) end;",
            "",
            "/* comment %d: fetch the pages and print every anchor %d */",
        };
        std::vector<size_t> starts;
        char buffer[160];
        for (int i = 0; i < LineCount - 1; ++i) {
            std::snprintf(buffer, sizeof buffer, Templates[i % 5], i, i * 7);
            starts.push_back(bytes.size());
            bytes += buffer;
            bytes += '\n';
        }
        starts.push_back(bytes.size());
        bytes += lastLine;
        bytes += '\n';
        for (size_t i = 0; i < starts.size(); ++i) {
            const size_t end = (i + 1 < starts.size() ? starts[i + 1] : bytes.size()) - 1;
            lines.emplace_back(bytes.data() + starts[i], end - starts[i]);
        }
    }
};

class ViewLines final : public TLineSource {
public:
    explicit ViewLines(const std::vector<std::string_view>& lines) : FLines(lines) {}
    int LineCount() const override { return static_cast<int>(FLines.size()); }
    std::string_view Line(int index) const override { return FLines[static_cast<size_t>(index)]; }

private:
    const std::vector<std::string_view>& FLines;
};

// The searched text starts with a letter that is common in the script ('e'), or with one
// that never occurs in it ('Q').
const char* const CommonFirst = "endOfScriptMarker";
const char* const RareFirst = "QuillrunMarker";

void FindText(benchmark::State& state, const char* needle, const char* typed)
{
    const Script script(std::string("PrintLn(\"") + needle + "\");");
    const ViewLines lines(script.lines);
    for (auto _ : state) {
        auto found = FindTextInLines(lines, typed, 1, 0);
        if (!found || found->line != LineCount - 1) state.SkipWithError("not found on the last line");
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(script.bytes.size()));
}

void Memmem(benchmark::State& state, const char* needle)
{
    const Script script(std::string("PrintLn(\"") + needle + "\");");
    const size_t length = std::strlen(needle);
    for (auto _ : state) {
        const void* found = memmem(script.bytes.data(), script.bytes.size(), needle, length);
        if (!found) state.SkipWithError("not found");
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(script.bytes.size()));
}

// For comparison: upper-casing every line into a new string, then an exact find.
void UpperCopyPerLine(benchmark::State& state, const char* needle, const char* typed)
{
    const Script script(std::string("PrintLn(\"") + needle + "\");");
    const std::string pattern = UpperCaseAscii(typed);
    for (auto _ : state) {
        int found = -1;
        for (size_t i = 0; i < script.lines.size() && found < 0; ++i)
            if (UpperCaseAscii(script.lines[i]).find(pattern) != std::string::npos) found = static_cast<int>(i);
        if (found != LineCount - 1) state.SkipWithError("not found on the last line");
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(script.bytes.size()));
}

BENCHMARK_CAPTURE(Memmem, CommonFirstLetter, CommonFirst);
BENCHMARK_CAPTURE(FindText, CommonFirstLetter, CommonFirst, "ENDOFSCRIPTMARKER");
BENCHMARK_CAPTURE(UpperCopyPerLine, CommonFirstLetter, CommonFirst, "ENDOFSCRIPTMARKER");
BENCHMARK_CAPTURE(Memmem, RareFirstLetter, RareFirst);
BENCHMARK_CAPTURE(FindText, RareFirstLetter, RareFirst, "quillrunmarker");

} // namespace

BENCHMARK_MAIN();
