#pragma once
// The version data of any file with a version resource (Windows).
#include "about/VersionInfo.h"

#include <string>

// The fixed information, the translation list and the strings of the table that the first
// translation names; the empty record when the file has no version resource.
TVersionRecord ReadVersionRecord(const std::string& path);
