/*
 * Turns a run request into the engine's command line, and supplies the messages for a missing jar
 * or a failed start. The folder part of the jar setting feeds both the existence check and the jar
 * path in the command. Quoting follows the rules by which SplitCommandLine reads a line, and the
 * start hint uses that same splitter to find the program's name.
 */
#include "exec/CommandLine.h"

#include "exec/CommandLineSplit.h"

#include "util/FileSystem.h"
#include "util/StrUtils.h"

const TPathRules& HostPathRules()
{
    return PathSeparator() == '\\' ? WindowsPathRules : PosixPathRules;
}

std::string QuoteIfSpaced(const std::string& argument)
{
    // Finding a blank also proves the text is not empty, so front() and back() below are valid.
    if (argument.find(' ') == std::string::npos) return argument;
    std::string quoted = argument;
    if (quoted.front() != '"') quoted.insert(quoted.begin(), '"');
    if (quoted.back() != '"') quoted += '"';
    return quoted;
}

std::string QuotePath(const std::string& path, const TPathRules& rules)
{
    if (!rules.quoteInFileNames) return QuoteIfSpaced(path);
    // An empty path is quoted too: as bare text it would vanish from the line and shift the
    // arguments after it.
    if (!path.empty() && path.find_first_of(" \t\"") == std::string::npos) return path;
    // Backslashes are plain except before a double quote: there each is doubled, and one
    // more makes the quote a plain character; before the closing quote they are doubled.
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : path) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // For a\"b one backslash is pending at the quote, so 2 * 1 + 1 = 3 are written before it;
        // in a\b the one is written as it is.
        quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        quoted += c;
        backslashes = 0;
    }
    // Undoubled, a final backslash would make the closing quote a plain character and the argument
    // would run on.
    quoted.append(2 * backslashes, '\\');
    quoted += '"';
    return quoted;
}

std::string JarFolderPart(const std::string& weblPath, const TPathRules& rules)
{
    const std::string ends = rules.colonEndsFolder ? std::string {rules.separator, ':'}
                                                   : std::string {rules.separator};
    const auto last = weblPath.find_last_of(ends);
    // Text after the last separator is dropped as a file name: "/opt/webl/" stays whole,
    // "/opt/webl" gives "/opt/".
    return last == std::string::npos ? std::string() : weblPath.substr(0, last + 1);
}

std::string JarFolder(const std::string& weblPath, const TPathRules& rules)
{
    return AddTrailingSeparator(JarFolderPart(weblPath, rules), rules.separator);
}

std::string JarPathForCheck(const std::string& weblPath, const TPathRules& rules)
{
    return JarFolder(weblPath, rules) + std::string(kJarFileName);
}

std::string MissingJarMessage(const std::string& jarPath)
{
    return "Quillrun: Cannot find WebL.jar file. Path \"" + jarPath + "\" is incorrect.";
}

std::string MissingJarHint()
{
    return "Set \"WebL JAR path\" on the Configuration page to the folder that holds WebL.jar.";
}

std::string EngineStartHint(const std::string& commandLine)
{
    const std::vector<std::string> args = SplitCommandLine(commandLine);
    const std::string program = args.empty() ? std::string() : args.front();
    return "The engine command \"" + program
        + "\" could not be started. Check \"JAVA engine CMD line\" on the Configuration page.";
}

std::string BuildCommandLine(const TRunRequest& request, const TPathRules& rules)
{
    const TConfiguration& config = request.configuration;
    // The Java command goes in unquoted because it carries switches of its own, as in "java -cp",
    // which takes the jar path that follows.
    std::string line = config.javaCommand;
    line += ' ';
    line += QuotePath(JarFolder(config.weblPath, rules) + std::string(rules.jarNameInCommandLine), rules);
    line += " WebL ";
    if (config.debug) line += "-D ";
    if (config.log) line += "-L " + QuoteIfSpaced(config.logFileName) + " ";
    if (config.perfCount) line += "-C ";
    line += QuotePath(request.tempSource, rules);
    line += ' ';
    // The parameters stay unquoted so that they split into separate arguments; when empty, the
    // line ends in a blank.
    line += request.params;
    return line;
}
