#pragma once
// The engine's command line and the jar's location, built from a run request: a plain value
// read from the Configuration and Code pages before anything is started.
#include "exec/Configuration.h"

#include <string>
#include <string_view>

// How paths are written on a platform.
struct TPathRules {
    char separator;                      // appended by AddTrailingBackslash
    bool colonEndsFolder;                // a drive letter's colon also ends the folder part
    std::string_view jarNameInCommandLine; // the jar's file name as the command line gives it
    bool quoteInFileNames;               // a double quote can be part of a file name
};
// Windows: "\" and ":" end the folder part; the check looks for "WebL.jar", the command
// line says "webl.jar" (file names ignore letter case there). No file name holds a double
// quote or a tab, so a double quote at a path's end is the user's own quoting.
inline constexpr TPathRules WindowsPathRules {'\\', true, "webl.jar", false};
// POSIX: only "/" ends the folder part, and file names are case-sensitive, so the command
// line names the same "WebL.jar" that the check looks for. Any byte but NUL may be in a name.
inline constexpr TPathRules PosixPathRules {'/', false, "WebL.jar", true};
// The rules of the platform the program runs on.
const TPathRules& HostPathRules();

// The jar's file name as the check looks for it.
inline constexpr std::string_view kJarFileName = "WebL.jar";

struct TRunRequest {
    // The Configuration page: the Java command ("JAVA engine CMD line"), the jar setting
    // ("WebL JAR path", the whole text) and the switches: debug "-D ", log file "-L " + the
    // quoted log file name + " ", performance counter "-C ".
    TConfiguration configuration;
    std::string tempSource;   // the run's temporary copy of the script (FTempSource)
    std::string params;       // "Program Parameters:" (edParams), as typed
};

// The argument in double quotes when it contains a blank (character 32 only); a quote that
// is already its first or last character is not doubled at that end.
std::string QuoteIfSpaced(const std::string& argument);
// A path as one argument of the command line, so that SplitCommandLine gives it back as it
// is: QuoteIfSpaced where no file name holds a double quote, otherwise in double quotes
// (when it holds a blank, a tab or a double quote) with every double quote and the
// backslashes before it escaped.
std::string QuotePath(const std::string& path, const TPathRules& rules = HostPathRules());

// The folder part of the jar setting: the text up to and including its last separator (or
// colon, on Windows); empty when there is none.
std::string JarFolderPart(const std::string& weblPath, const TPathRules& rules = HostPathRules());
// The jar folder: the folder part with a trailing separator ("\" or "/" alone when empty).
std::string JarFolder(const std::string& weblPath, const TPathRules& rules = HostPathRules());
// The file whose existence the Run command checks: jar folder + "WebL.jar".
std::string JarPathForCheck(const std::string& weblPath, const TPathRules& rules = HostPathRules());
// The run log's line when that file is missing:
// "Quillrun: Cannot find WebL.jar file. Path \"" + path + "\" is incorrect."
std::string MissingJarMessage(const std::string& jarPath);
// The line after it: the setting that places the jar.
std::string MissingJarHint();
// The line added to a failed start's error: the program the command line names (its first
// argument) and the setting that holds it.
std::string EngineStartHint(const std::string& commandLine);

// Java command, " ", the quoted jar path, " WebL ", "-D ", "-L " quoted log file " ", "-C ",
// the quoted temporary copy, " ", the parameters (switches only when on). The two paths are
// quoted with QuotePath, the log file name as typed with QuoteIfSpaced.
std::string BuildCommandLine(const TRunRequest& request, const TPathRules& rules = HostPathRules());
