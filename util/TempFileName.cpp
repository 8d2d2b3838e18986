/*
 * Builds a file name from a folder, a prefix, a drawn number and an extension, and redraws until
 * no file has it. Seeding, drawing and the optional reservation form one attempt, repeated when
 * the reservation fails; the clock comes in as a function, so a fixed one makes the draws
 * repeatable.
 */
#include "util/TempFileName.h"

#include "util/Errors.h"
#include "util/FileSystem.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <set>

namespace {

constexpr int kCreateAttempts = 100;
constexpr std::uint32_t kNumberLimit = 2147483646; // the largest number drawn

} // namespace

std::uint32_t CurrentTimeOfDayMs()
{
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    // The remainder stays below 86,400,000, so it fits 32 bits.
    return static_cast<std::uint32_t>(ms % (24LL * 60 * 60 * 1000));
}

std::string FormatTempFileName(const std::string& folder, const std::string& prefix,
                               std::uint32_t number, const std::string& extension)
{
    char digits[16];
    // Pads to five digits: 10 gives "0000A", while the largest drawn number gives the eight digits
    // "7FFFFFFE".
    std::snprintf(digits, sizeof digits, "%.5X", static_cast<unsigned>(number));
    return folder + prefix + digits + "." + extension;
}

std::string MakeTempFileName(const std::string& prefix, const std::string& extension,
                             const std::string& folder, bool create, const TTimeOfDayMs& timeOfDayMs)
{
    // substr also accepts a shorter or empty prefix.
    const std::string shortPrefix = prefix.substr(0, 3);
    std::string dir;
    // Names whose reservation failed: a new attempt seeded in the same millisecond would draw
    // them again, so they are passed over like taken names.
    std::set<std::string> failed;
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        dir = folder.empty() ? SystemTempFolder() : folder;
        std::mt19937 generator(timeOfDayMs());
        std::uniform_int_distribution<std::uint32_t> draw(0, kNumberLimit);
        std::string name = FormatTempFileName(dir, shortPrefix, draw(generator), extension);
        while (FileExists(name) || failed.count(name) != 0)
            name = FormatTempFileName(dir, shortPrefix, draw(generator), extension);
        // Without create nothing holds the name, which was merely free when checked.
        if (!create || CreateNewFile(name)) return name;
        failed.insert(name);
    }
    throw EQuillrunError("Cannot create a temporary file in " + dir);
}

std::string MakeTempFileName(const std::string& prefix, const std::string& extension,
                             const std::string& folder, bool create)
{
    return MakeTempFileName(prefix, extension, folder, create, CurrentTimeOfDayMs);
}
