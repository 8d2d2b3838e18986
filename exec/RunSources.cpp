/*
 * Keeps the runs sorted by first line, so that a binary search finds the run of a log line. The
 * free functions then compare that run's document with the open one to choose names and wording.
 */
#include "exec/RunSources.h"

#include <algorithm>

void TRunSources::Add(std::size_t firstLine, std::string_view copyPath, TOpenDocument document)
{
    // A cleared log starts again at line 0: the runs before it are gone with their lines.
    while (!FRuns.empty() && FRuns.back().firstLine > firstLine) FRuns.pop_back();
    // A run with the same first line as the previous one goes after it, and lookups then find the
    // newer.
    FRuns.push_back({firstLine, std::string(FileNamePart(copyPath)), std::move(document)});
}

const TRunSource* TRunSources::RunOfLine(std::size_t line) const
{
    // The last run that begins at or before the line.
    const auto after = std::upper_bound(FRuns.begin(), FRuns.end(), line,
                                        [](std::size_t l, const TRunSource& run) { return l < run.firstLine; });
    return after == FRuns.begin() ? nullptr : &*(after - 1);
}

bool LeadsInto(const TRunSource& run, const TOpenDocument& open)
{
    // Unnamed documents all have an empty file, so only the number can match them.
    return run.document.number == open.number || (!run.document.file.empty() && run.document.file == open.file);
}

std::vector<std::string> PositionNamesOf(const TRunSource& run, const TOpenDocument& open)
{
    const std::string& file = LeadsInto(run, open) ? open.file : run.document.file;
    return {run.copyName, std::string(FileNamePart(file))};
}

std::string ElsewhereMessage(const TRunSource& run, const TSourcePosition& position)
{
    const std::string line = std::to_string(position.line);
    if (run.document.file.empty())
        return "This line refers to line " + line + " of an unnamed script that is no longer open.";
    return "This line refers to line " + line + " of " + run.document.file + ", which is not the open document.";
}
