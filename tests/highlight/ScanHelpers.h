#pragma once
// Scans one line the way the editor does and records every token.
#include "highlight/mwMyGeneralSyn.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

struct ScannedToken {
    TTokenKind kind;
    std::string text;
    int start;
    friend bool operator==(const ScannedToken&, const ScannedToken&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const ScannedToken& t)
{
    out << "{kind " << int(t.kind) << ", \"";
    for (const char c : t.text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 || u >= 127) out << "\\x" << std::hex << int(u) << std::dec;
        else out << c;
    }
    return out << "\", " << t.start << "}";
}

struct ScannedLine {
    std::vector<ScannedToken> tokens;
    std::intptr_t endState = 0;
};

// Restores the state, scans the line to its end and returns the tokens and the state
// in force at the next line. The line-end token is not listed.
inline ScannedLine ScanLine(TmwMyGeneralSyn& syn, std::string_view line, std::intptr_t state = ocNone)
{
    const std::string text(line); // NUL-terminated, alive for the whole scan
    ScannedLine result;
    syn.RestoreRange(state);
    syn.StartLine(text.c_str());
    while (!syn.AtLineEnd()) {
        result.tokens.push_back({syn.CurrentTokenKind(), syn.TokenText(), syn.TokenStart()});
        syn.NextToken();
    }
    result.endState = syn.CurrentRange();
    return result;
}
