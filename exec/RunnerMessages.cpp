/*
 * Builds the error texts by plain concatenation, trimming only the system's wording.
 */
#include "exec/RunnerMessages.h"

std::string TrimSystemText(std::string text)
{
    while (!text.empty()) {
        // Unsigned, so that bytes from 128 up are not taken for control characters.
        const auto c = static_cast<unsigned char>(text.back());
        if (c > ' ' && c != '.' && c != 127) break;
        text.pop_back();
    }
    return text;
}

std::string CreateProcessErrorMessage(const std::string& systemText)
{
    return "Error : \"" + TrimSystemText(systemText) + "\" creating re-directed process";
}

std::string ReadPipeErrorMessage(long code)
{
    return "Error " + std::to_string(code) + " reading from pipe";
}
