#include "exec/CommandLineSplit.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The program's name, from i on: quoted up to the next double quote, or up to a blank.
std::string ProgramName(std::string_view line, std::size_t& i)
{
    std::string name;
    if (line[i] == '"') {
        const std::size_t close = line.find('"', i + 1);
        const std::size_t end = close == std::string_view::npos ? line.size() : close;
        name = line.substr(i + 1, end - i - 1);
        i = close == std::string_view::npos ? end : close + 1;
        return name;
    }
    while (i < line.size() && !IsBlank(line[i])) name += line[i++];
    return name;
}

// One argument after the program's name, from i (not a blank) on.
std::string Argument(std::string_view line, std::size_t& i)
{
    std::string arg;
    bool quoted = false;
    while (i < line.size()) {
        std::size_t backslashes = 0;
        while (i < line.size() && line[i] == '\\') {
            ++backslashes;
            ++i;
        }
        if (i < line.size() && line[i] == '"') {
            arg.append(backslashes / 2, '\\');
            if (backslashes % 2 == 1) {
                arg += '"';
            } else if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                arg += '"'; // a doubled quote inside quotes: one quote, and the quoting ends
                quoted = false;
                ++i;
            } else {
                quoted = !quoted;
            }
            ++i;
            continue;
        }
        arg.append(backslashes, '\\');
        if (i == line.size() || (!quoted && IsBlank(line[i]))) break;
        arg += line[i++];
    }
    return arg;
}

} // namespace

std::vector<std::string> SplitCommandLine(std::string_view line)
{
    std::vector<std::string> args;
    std::size_t i = 0;
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i == line.size()) return args;
    args.push_back(ProgramName(line, i));
    for (;;) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        if (i == line.size()) break;
        args.push_back(Argument(line, i));
    }
    return args;
}
