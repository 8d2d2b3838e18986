#include "util/SaveText.h"

#include "util/FileSystem.h"

void SaveTextToFile(std::string_view text, const std::string& fileName, const TSaveErrorReporter& report)
{
    // A new file renamed over the name: a link planted there is replaced, never written
    // through, and a failure leaves the old file whole. Bytes as they are, no line-end
    // translation on Windows.
    if (!ReplaceFileBytes(fileName, text) && report) report("Error saving text to " + fileName);
}
