// A small Windows console program that the runner tests start as their child. Each argument
// is one step, carried out in order:
//   out:TEXT    TEXT and a line feed to standard output
//   err:TEXT    TEXT and a line feed to standard error
//   bytes:N     N bytes of the pattern 'A'..'Z' repeated, to standard output, in small writes
//   stdin       reads standard input until it ends, then writes "stdin ended" to standard output
//   hold        waits until it is terminated from outside
//   startup     writes the startup record's flags, show-window code and standard handle kinds
//   cmdline     writes the command line the program received
//   exit:N      ends at once with exit code N
// Writes go straight to the handles (no C runtime buffering, no text-mode translation).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

const char* HandleKind(DWORD which)
{
    switch (GetFileType(GetStdHandle(which))) {
    case FILE_TYPE_PIPE: return "pipe";
    case FILE_TYPE_CHAR: return "char";
    case FILE_TYPE_DISK: return "disk";
    default: return "none";
    }
}

void WriteStartup()
{
    STARTUPINFOA info {};
    info.cb = sizeof info;
    GetStartupInfoA(&info);
    char text[200];
    std::snprintf(text, sizeof text, "flags=%lu show=%u stdin=%s stdout=%s stderr=%s same=%s\n",
                  static_cast<unsigned long>(info.dwFlags), static_cast<unsigned>(info.wShowWindow),
                  HandleKind(STD_INPUT_HANDLE), HandleKind(STD_OUTPUT_HANDLE), HandleKind(STD_ERROR_HANDLE),
                  GetStdHandle(STD_OUTPUT_HANDLE) == GetStdHandle(STD_ERROR_HANDLE) ? "yes" : "no");
    Write(STD_OUTPUT_HANDLE, text);
}

void WritePattern(long count)
{
    std::string chunk;
    for (long i = 0; i < count; ++i) {
        chunk += static_cast<char>('A' + i % 26);
        if (chunk.size() == 1000) {
            Write(STD_OUTPUT_HANDLE, chunk);
            chunk.clear();
        }
    }
    Write(STD_OUTPUT_HANDLE, chunk);
}

void ReadInputToEnd()
{
    char buffer[256];
    DWORD n = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &n, nullptr) && n > 0) {}
    Write(STD_OUTPUT_HANDLE, "stdin ended\n");
}

bool Starts(const char* arg, const char* step) { return std::strncmp(arg, step, std::strlen(step)) == 0; }

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (Starts(arg, "out:")) Write(STD_OUTPUT_HANDLE, std::string(arg + 4) + "\n");
        else if (Starts(arg, "err:")) Write(STD_ERROR_HANDLE, std::string(arg + 4) + "\n");
        else if (Starts(arg, "bytes:")) WritePattern(std::atol(arg + 6));
        else if (std::strcmp(arg, "stdin") == 0) ReadInputToEnd();
        else if (std::strcmp(arg, "hold") == 0) Sleep(INFINITE);
        else if (std::strcmp(arg, "startup") == 0) WriteStartup();
        else if (std::strcmp(arg, "cmdline") == 0) Write(STD_OUTPUT_HANDLE, std::string(GetCommandLineA()) + "\n");
        else if (Starts(arg, "exit:")) ExitProcess(static_cast<UINT>(std::atoi(arg + 5)));
        else return 99; // an unknown step
    }
    return 0;
}
