#include "highlight/DefaultKeywords.h"

#include <string_view>

extern const char kShDefaultsText[]; // generated from resources/shDefaults.txt

const std::vector<std::string>& DefaultKeywordLines()
{
    static const std::vector<std::string> lines = [] {
        // Every line of the data file ends with LF, the last one included.
        std::vector<std::string> result;
        const std::string_view text(kShDefaultsText);
        size_t start = 0;
        for (size_t lf = text.find('\n'); lf != std::string_view::npos; lf = text.find('\n', start)) {
            result.emplace_back(text.substr(start, lf - start));
            start = lf + 1;
        }
        if (start < text.size()) result.emplace_back(text.substr(start));
        return result;
    }();
    return lines;
}
