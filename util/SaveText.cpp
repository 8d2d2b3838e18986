#include "util/SaveText.h"

#include <cstdio>

void SaveTextToFile(std::string_view text, const std::string& fileName, const TSaveErrorReporter& report)
{
    // Binary mode: one byte per character, no line-end translation on Windows.
    std::FILE* file = std::fopen(fileName.c_str(), "wb");
    bool ok = file != nullptr;
    if (file) {
        ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
        ok = std::fclose(file) == 0 && ok;
    }
    if (!ok && report) report("Error saving text to " + fileName);
}
