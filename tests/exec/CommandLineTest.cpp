/*
 * Checks the command line that starts the engine in two ways: as exact text, and by splitting it
 * again with SplitCommandLine to see that the paths survive. The path rules are handed in as an
 * argument, so one run covers both Windows and POSIX rows. Paths and the log file's name are
 * quoted where needed, while the Java command and the parameters go in as they are, since they may
 * hold several arguments. The small builders further down make the requests that the last table
 * turns into lines.
 */
#include "exec/CommandLine.h"

#include "exec/CommandLineSplit.h"

#include <gtest/gtest.h>

namespace {

// Only a blank calls for quotes; a tab does not. A quote is added just at the end that lacks one,
// so "a b gains a closing quote and "a b" stays as it is.
TEST(QuoteIfSpaced, QuotesOnlyArgumentsWithABlank)
{
    struct Case { const char* in; const char* out; };
    for (const Case& c : {Case{"", ""}, Case{"c:\\webl\\webl.jar", "c:\\webl\\webl.jar"},
                          Case{"a\tb", "a\tb"},
                          Case{"c:\\program files\\webl.jar", "\"c:\\program files\\webl.jar\""},
                          Case{"\"a b", "\"a b\""}, Case{"a b\"", "\"a b\""},
                          Case{"\"a b\"", "\"a b\""}, Case{" ", "\" \""}, Case{"\" ", "\" \""}}) {
        EXPECT_EQ(QuoteIfSpaced(c.in), c.out) << "[" << c.in << "]";
    }
}

// A path goes into the command line so that the splitter gives it back as it is: on POSIX
// whatever bytes it holds, on Windows (where no file name holds a double quote or a tab)
// with its blanks. Each row is built into a real command line and split again.
TEST(QuotePath, SplitsBackToItself)
{
    const struct {
        const TPathRules* rules;
        std::string path;
    } rows[] = {
        {&PosixPathRules, "/tmp/plain"},
        {&PosixPathRules, "/tmp/a b/x.webl"},
        {&PosixPathRules, "/tmp/a\"b/x.webl"},
        {&PosixPathRules, "/tmp/\"quoted\"/x.webl"},
        {&PosixPathRules, "\"/opt/my webl/WebL.jar"},
        {&PosixPathRules, "/tmp/x\\\"y/z"},
        {&PosixPathRules, "/tmp/x\\\\\"y z"},
        {&PosixPathRules, "/tmp/back\\"},
        {&PosixPathRules, "/tmp/back\\ slash\\\\"},
        {&PosixPathRules, "/tmp/tab\there"},
        {&PosixPathRules, "/tmp/two\"\"quotes"},
        {&PosixPathRules, "\""},
        {&PosixPathRules, " "},
        {&WindowsPathRules, "c:\\program files\\webl\\webl.jar"},
        {&WindowsPathRules, "C:\\TEMP\\~wl1F3A9.webl"},
        {&WindowsPathRules, "\\\\srv\\share name\\x.webl"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        const std::string quoted = QuotePath(row.path, *row.rules);
        // The path stands between two plain words. The first keeps it from being read by the rules
        // for the program's name, and the last shows that its quoting has ended: a quote left open
        // would swallow it.
        EXPECT_EQ(SplitCommandLine("p " + quoted + " next"), (std::vector<std::string> {"p", row.path, "next"})) << quoted;
    }
    // Paths with nothing to protect stay as they are.
    EXPECT_EQ(QuotePath("/tmp/~wl1.webl", PosixPathRules), "/tmp/~wl1.webl");
    // A backslash alone is no reason to quote, since it is literal unless a quote follows.
    EXPECT_EQ(QuotePath("c:\\x\\webl.jar", WindowsPathRules), "c:\\x\\webl.jar");
}

// The whole line split again: the engine gets the jar and the copy as they are named, also
// when a folder holds a double quote, a backslash before one, or a tab.
TEST(BuildCommandLine, PathsSplitBackToThemselves)
{
    // Each folder ends with a slash, because only the part up to the last separator is used for
    // the jar; without it the last name would be dropped.
    for (const std::string folder : {"/opt/we\"bl/", "/opt/\"webl\"/", "/opt/a\\\"b c/", "/opt/t\tab\\/"}) {
        SCOPED_TRACE(folder);
        TRunRequest r;
        r.configuration.javaCommand = "java -cp";
        r.configuration.weblPath = folder;
        r.tempSource = folder + "tmp\"/~wl1.webl";
        // Already command line text: the quotes group x y into one argument, and z is another.
        // Quoting the whole would turn them into a single argument.
        r.params = "\"x y\" z";
        // No switch is set in the request, so the expected list also relies on debug, log and
        // perfCount being off by default.
        EXPECT_EQ(SplitCommandLine(BuildCommandLine(r, PosixPathRules)),
                  (std::vector<std::string> {"java", "-cp", folder + "WebL.jar", "WebL", r.tempSource, "x y", "z"}));
    }
}

struct JarCase {
    const char* name;
    const TPathRules* rules;
    // The folder as configured, which may lack its last separator or be empty.
    const char* setting;
    const char* checkPath;
};

class JarLocation : public ::testing::TestWithParam<JarCase> {};

// The jar check takes only the folder part of the setting (up to its last separator).
TEST_P(JarLocation, CheckUsesFolderPart)
{
    const JarCase& c = GetParam();
    // With c:\webl the last separator is the one after the colon, so webl is dropped and the
    // result is c:\WebL.jar. A colon also ends the folder part under Windows rules, and a
    // backslash is then added: d: gives d:\WebL.jar. Under POSIX rules only the slash separates,
    // so /opt/a:b gives /opt/WebL.jar. With no separator at all the folder part is empty and the
    // jar is looked for at the root.
    EXPECT_EQ(JarPathForCheck(c.setting, *c.rules), c.checkPath);
}

INSTANTIATE_TEST_SUITE_P(Cases, JarLocation, ::testing::Values(
    JarCase{"windows_default", &WindowsPathRules, "c:\\program files\\webl\\", "c:\\program files\\webl\\WebL.jar"},
    JarCase{"windows_no_trailing_backslash", &WindowsPathRules, "c:\\webl", "c:\\WebL.jar"},
    JarCase{"windows_drive_only", &WindowsPathRules, "d:", "d:\\WebL.jar"},
    JarCase{"windows_colon_after_backslash", &WindowsPathRules, "\\\\srv\\x:y", "\\\\srv\\x:\\WebL.jar"},
    JarCase{"windows_empty", &WindowsPathRules, "", "\\WebL.jar"},
    JarCase{"windows_no_separator", &WindowsPathRules, "webl", "\\WebL.jar"},
    JarCase{"posix_default", &PosixPathRules, "/opt/webl/", "/opt/webl/WebL.jar"},
    JarCase{"posix_no_trailing_slash", &PosixPathRules, "/opt/webl", "/opt/WebL.jar"},
    JarCase{"posix_colon_is_ordinary", &PosixPathRules, "/opt/a:b", "/opt/WebL.jar"},
    JarCase{"posix_backslash_is_ordinary", &PosixPathRules, "/opt/a\\", "/opt/WebL.jar"},
    JarCase{"posix_empty", &PosixPathRules, "", "/WebL.jar"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MissingJarMessage, NamesThePath)
{
    // The path stands between quotes with its backslashes single, as it is meant for reading and
    // not for the splitter.
    EXPECT_EQ(MissingJarMessage("c:\\WebL.jar"), "Quillrun: Cannot find WebL.jar file. Path \"c:\\WebL.jar\" is incorrect.");
}

struct LineCase {
    const char* name;
    const TPathRules* rules;
    TRunRequest request;
    // The exact text, including the blank that stays after the source file when there are no
    // parameters.
    const char* line;
};

class BuildCommandLineTable : public ::testing::TestWithParam<LineCase> {};

TEST_P(BuildCommandLineTable, PiecesInOrder)
{
    // The order is the Java command, the jar, WebL, then -D, -L with its file and -C, then the
    // source file and the parameters. The switches must come before the source file, since what
    // follows it is passed on as parameters.
    EXPECT_EQ(BuildCommandLine(GetParam().request, *GetParam().rules), GetParam().line);
}

// A request with Windows paths: the jar's folder holds a blank and so gets quotes, the source file
// has none and stays bare.
TRunRequest Request(bool debug, bool log, bool perf, std::string params = "")
{
    TRunRequest r;
    r.configuration.javaCommand = "jre -cp";
    r.configuration.weblPath = "c:\\program files\\webl\\";
    r.configuration.debug = debug;
    r.configuration.log = log;
    // Set even when log is false, so the rows without -L show that a file name alone does not turn
    // logging on.
    r.configuration.logFileName = "c:\\log.txt";
    r.configuration.perfCount = perf;
    r.tempSource = "C:\\TEMP\\~wl1F3A9.webl";
    r.params = std::move(params);
    return r;
}

// Takes the request by value and returns the changed copy, so it can wrap the result of either
// builder inside a table row.
TRunRequest WithLogFile(TRunRequest r, std::string logFileName)
{
    r.configuration.log = true;
    r.configuration.logFileName = std::move(logFileName);
    return r;
}

// Leaves the switches at their defaults. Despite the name it also serves Windows rows: the rules
// come from the row, and the paths are used as given.
TRunRequest Posix(std::string weblPath, std::string temp, std::string params, std::string java = "java -cp")
{
    TRunRequest r;
    r.configuration.javaCommand = std::move(java);
    r.configuration.weblPath = std::move(weblPath);
    r.tempSource = std::move(temp);
    r.params = std::move(params);
    return r;
}

// The jar is webl.jar under Windows rules but WebL.jar under POSIX ones, where case matters and
// the name must match the one JarPathForCheck gives. Quotes inside a path differ too: under POSIX
// rules they belong to the name and are escaped, while under Windows rules a quote already at one
// end is kept and only the missing one added. The log file's name is treated in that second way
// under both rules.
INSTANTIATE_TEST_SUITE_P(Cases, BuildCommandLineTable, ::testing::Values(
    LineCase{"no_switches_trailing_blank", &WindowsPathRules, Request(false, false, false),
             "jre -cp \"c:\\program files\\webl\\webl.jar\" WebL C:\\TEMP\\~wl1F3A9.webl "},
    LineCase{"debug_only", &WindowsPathRules, Request(true, false, false),
             "jre -cp \"c:\\program files\\webl\\webl.jar\" WebL -D C:\\TEMP\\~wl1F3A9.webl "},
    LineCase{"log_file_unquoted_then_blank", &WindowsPathRules, Request(false, true, false),
             "jre -cp \"c:\\program files\\webl\\webl.jar\" WebL -L c:\\log.txt C:\\TEMP\\~wl1F3A9.webl "},
    LineCase{"all_switches_in_order", &WindowsPathRules, Request(true, true, true, "a b"),
             "jre -cp \"c:\\program files\\webl\\webl.jar\" WebL -D -L c:\\log.txt -C C:\\TEMP\\~wl1F3A9.webl a b"},
    LineCase{"perf_only", &WindowsPathRules, Request(false, false, true, "x"),
             "jre -cp \"c:\\program files\\webl\\webl.jar\" WebL -C C:\\TEMP\\~wl1F3A9.webl x"},
    LineCase{"windows_jar_name_lower_case_folder_part", &WindowsPathRules,
             Posix("c:\\webl", "C:\\t.webl", "", "jre -cp"), "jre -cp c:\\webl.jar WebL C:\\t.webl "},
    LineCase{"posix_quotes_in_paths_escaped", &PosixPathRules, Posix("\"/opt/my webl/", "/tmp/a b/t.webl\"", ""),
             "java -cp \"\\\"/opt/my webl/WebL.jar\" WebL \"/tmp/a b/t.webl\\\"\" "},
    LineCase{"posix_jar_name_as_checked", &PosixPathRules, Posix("/opt/webl/", "/tmp/~wl000FF.webl", ""),
             "java -cp /opt/webl/WebL.jar WebL /tmp/~wl000FF.webl "},
    LineCase{"spaced_paths_quoted_params_not", &PosixPathRules,
             Posix("/opt/my webl/", "/tmp/a b/~wl1.webl", "\"x y\" z", "\"/usr/my java\" -cp"),
             "\"/usr/my java\" -cp \"/opt/my webl/WebL.jar\" WebL \"/tmp/a b/~wl1.webl\" \"x y\" z"},
    LineCase{"windows_log_file_with_blank_one_argument", &WindowsPathRules,
             WithLogFile(Request(false, false, false), "c:\\my logs\\run log.txt"),
             "jre -cp \"c:\\program files\\webl\\webl.jar\" WebL -L \"c:\\my logs\\run log.txt\" C:\\TEMP\\~wl1F3A9.webl "},
    LineCase{"posix_log_file_with_blank_one_argument", &PosixPathRules,
             WithLogFile(Posix("/opt/webl/", "/tmp/t.webl", "p"), "my log.txt"),
             "java -cp /opt/webl/WebL.jar WebL -L \"my log.txt\" /tmp/t.webl p"},
    LineCase{"log_file_already_quoted_not_doubled", &PosixPathRules,
             WithLogFile(Posix("/opt/webl/", "/tmp/t.webl", ""), "\"my log.txt\""),
             "java -cp /opt/webl/WebL.jar WebL -L \"my log.txt\" /tmp/t.webl "},
    LineCase{"windows_existing_quotes_not_doubled", &WindowsPathRules,
             Posix("\"c:\\my webl\\", "c:\\a b\\t.webl\"", "", "jre -cp"),
             "jre -cp \"c:\\my webl\\webl.jar\" WebL \"c:\\a b\\t.webl\" "}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
