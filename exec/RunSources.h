#pragma once
// The runs shown in the run log and the document each of them ran, so that a position line
// leads only into the script that printed it. A run's lines are those from the line on which
// its output begins to the line before the next run's; each run keeps the file name of its
// temporary copy and the document it was started from.
#include "exec/PositionLine.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The document in the editor: its file (absolute; empty while unnamed) and its number, which
// changes whenever another text takes its place (New, Open, a recovered copy) but not when
// Save As gives it another name.
struct TOpenDocument {
    std::string file;
    unsigned long number = 0;
    bool operator==(const TOpenDocument&) const = default;
};

struct TRunSource {
    std::size_t firstLine = 0; // the log line on which the run's output begins
    std::string copyName;      // the file name of its temporary copy, without the folder
    TOpenDocument document;    // the document it was started from, as it was then
};

class TRunSources {
public:
    // A run whose lines begin at firstLine (not before the previous run's).
    void Add(std::size_t firstLine, std::string_view copyPath, TOpenDocument document);
    void Clear() { FRuns.clear(); }
    // The run that printed the line; none for a line before the first run.
    const TRunSource* RunOfLine(std::size_t line) const;

private:
    std::vector<TRunSource> FRuns; // in the order of their first lines
};

// Whether the run's position lines lead into the open document: it is the document the run was
// started from (also under the name Save As gave it), or the file the run was started from,
// opened again.
bool LeadsInto(const TRunSource& run, const TOpenDocument& open);

// The names that make a line of the run a position line: its copy's, and its document's file
// name: the name the open document has now when the run leads into it, else the name the
// document had at the run's start.
std::vector<std::string> PositionNamesOf(const TRunSource& run, const TOpenDocument& open);

// What a position line that leads elsewhere says: which file it names, at which line.
std::string ElsewhereMessage(const TRunSource& run, const TSourcePosition& position);
