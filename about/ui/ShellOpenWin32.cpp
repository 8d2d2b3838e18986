#include "about/ui/ShellOpen.h"

#include <windows.h>
#include <shellapi.h>

void ShellOpen(const std::string& path)
{
    // The shell's default verb for the file type, window hidden; the result is not examined.
    (void)ShellExecuteA(nullptr, nullptr, path.c_str(), nullptr, nullptr, SW_HIDE);
}
