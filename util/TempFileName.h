#pragma once
// Unique names for temporary files: folder + prefix (at most 3 characters) + a random
// number in upper-case hexadecimal of 5 to 8 digits + "." + extension.
#include <cstdint>
#include <functional>
#include <string>

// The name for one drawn number, formatted as "%s%s%.5X.%s" (folder, prefix, number,
// extension); the folder is joined as it is, without adding a separator.
std::string FormatTempFileName(const std::string& folder, const std::string& prefix,
                               std::uint32_t number, const std::string& extension);

// A name not yet taken in folder (empty: the system's temporary folder). The generator is
// seeded from the time of day in milliseconds on every call and draws numbers from 0 to
// 2147483646 until the name is free. With create, the name is reserved by creating the empty
// file (create-new); if that fails the whole step is tried again, up to 100 times, after which
// EQuillrunError "Cannot create a temporary file in " + folder is raised.
std::string MakeTempFileName(const std::string& prefix, const std::string& extension,
                             const std::string& folder, bool create);

// The same with the clock given, so that calls "in the same millisecond" can be made at will.
using TTimeOfDayMs = std::function<std::uint32_t()>;
std::string MakeTempFileName(const std::string& prefix, const std::string& extension,
                             const std::string& folder, bool create, const TTimeOfDayMs& timeOfDayMs);

// Milliseconds since midnight (UTC).
std::uint32_t CurrentTimeOfDayMs();
