// A Windows console stand-in for the WebL engine, for the program's runs under Wine, where a
// Linux java cannot be started. Configured as the Java command "<path>\win_engine.exe -cp",
// it is started as the engine is:
//   win_engine.exe -cp <jar> WebL [-D] [-L <logfile>] [-C] <script> [args...]
// The script is read as bytes and split into lines at CR LF, CR or LF. Lines starting with
// "#!" are directives, run in order; every other line is ignored:
//   #!out <text>    <text> and LF to standard output
//   #!err <text>    <text> and LF to standard error
//   #!nonl <text>   <text> to standard output, no line break
//   #!exit <code>   ends at once with that exit code
// A script that cannot be read gives "WebL: cannot read <path>" on standard error, code 2;
// a command line of another shape gives "WebL: usage ..." and code 3.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

void Write(DWORD which, const std::string& text)
{
    const HANDLE h = GetStdHandle(which);
    size_t done = 0;
    while (done < text.size()) {
        DWORD n = 0;
        if (!WriteFile(h, text.data() + done, static_cast<DWORD>(text.size() - done), &n, nullptr)) ExitProcess(90);
        done += n;
    }
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t k = 0; k < text.size(); ++k) {
        if (text[k] != '\r' && text[k] != '\n') continue;
        lines.push_back(text.substr(start, k - start));
        if (text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n') ++k;
        start = k + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

void Run(const std::string& directive)
{
    const size_t blank = directive.find(' ');
    const std::string name = directive.substr(0, blank);
    const std::string value = blank == std::string::npos ? std::string() : directive.substr(blank + 1);
    if (name == "out") Write(STD_OUTPUT_HANDLE, value + "\n");
    else if (name == "err") Write(STD_ERROR_HANDLE, value + "\n");
    else if (name == "nonl") Write(STD_OUTPUT_HANDLE, value);
    else if (name == "exit") ExitProcess(static_cast<UINT>(std::atoi(value.c_str())));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4 || std::strcmp(argv[1], "-cp") != 0 || std::strcmp(argv[3], "WebL") != 0) {
        Write(STD_ERROR_HANDLE, "WebL: usage: -cp <jar> WebL [-D] [-L <logfile>] [-C] <script> [args...]\n");
        return 3;
    }
    int i = 4;
    while (i < argc) {
        if (std::strcmp(argv[i], "-D") == 0 || std::strcmp(argv[i], "-C") == 0) ++i;
        else if (std::strcmp(argv[i], "-L") == 0 && i + 1 < argc) i += 2;
        else break;
    }
    if (i >= argc) {
        Write(STD_ERROR_HANDLE, "WebL: no script given\n");
        return 2;
    }
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
        Write(STD_ERROR_HANDLE, std::string("WebL: cannot read ") + argv[i] + "\n");
        return 2;
    }
    const std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const std::string& line : SplitLines(script))
        if (line.rfind("#!", 0) == 0) Run(line.substr(2));
    return 0;
}
