/*
 * Pins the proxy settings file from its text to the disk: the exact bytes built from a
 * configuration, the path made from the folder setting, and the write with its error report. The
 * text and path tests need no files. The last test compares the written file with
 * BuildPropertiesText, so what the earlier tests prove about the text holds for the file too.
 */
#include "exec/ProxyProperties.h"
#include "util/FileSystem.h"

#include "util/TestFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The last line gets its CR LF as well, so a closing " " in the list stands for a final line of
// one blank, not for a text ending without a line break.
std::string Lines(std::initializer_list<const char*> lines)
{
    std::string text;
    for (const char* l : lines) text += std::string(l) + "\r\n";
    return text;
}

TEST(BuildPropertiesText, BothProxiesOffAndFieldsEmpty)
{
    EXPECT_EQ(BuildPropertiesText(TConfiguration {}),
              Lines({"#", "# webl.properties", "#", "",
                     "http.proxySet=False", "http.proxyHost=", "http.proxyPort=", "http.nonProxyHosts=", "",
                     "ftpProxySet=False", "ftpProxyHost=", "ftpProxyPort=", "ftpNonProxyHosts=", " "}));
}

TEST(BuildPropertiesText, ValuesAsTypedAndCheckBoxesAsTrue)
{
    TConfiguration s;
    s.httpProxy = true;
    // Blanks at both ends, the colon, the backslash and the equals sign must come out untrimmed
    // and unescaped.
    s.httpHost = " proxy.example:8080\\x= ";
    s.httpPort = "3128";
    s.httpNonProxyHosts = "localhost|*.lan";
    s.ftpProxy = true;
    // A lone byte E4 is not valid UTF-8; it must pass through as it is.
    s.ftpHost = "ftp\xE4";
    s.ftpPort = "21";
    s.ftpNonProxyHosts = "%ProxySet%";
    EXPECT_EQ(BuildPropertiesText(s),
              Lines({"#", "# webl.properties", "#", "",
                     "http.proxySet=True", "http.proxyHost= proxy.example:8080\\x= ", "http.proxyPort=3128",
                     "http.nonProxyHosts=localhost|*.lan", "",
                     "ftpProxySet=True", "ftpProxyHost=ftp\xE4", "ftpProxyPort=21", "ftpNonProxyHosts=%ProxySet%", " "}));
}

// Each placeholder is replaced over the whole text in turn: a value holding a placeholder
// that comes later is replaced again, one holding an earlier placeholder stays as typed.
TEST(BuildPropertiesText, PlaceholdersInValuesFollowTheReplacementOrder)
{
    TConfiguration s;
    // The port's turn comes after the host's, so the inserted placeholder is still found and
    // becomes 8080.
    s.httpHost = "%proxyPort%";
    s.httpPort = "8080";
    s.httpNonProxyHosts = "%proxySet%";
    // Only the first half is replaced, giving "none/%nonProxyHosts%": the turn of %nonProxyHosts%
    // is over by the time the FTP host is inserted.
    s.ftpHost = "%ftpNonProxyHosts%/%nonProxyHosts%";
    s.ftpNonProxyHosts = "none";
    const std::string text = BuildPropertiesText(s);
    // The line breaks on both sides make this match a whole line, so a longer value such as 80801
    // would fail.
    EXPECT_NE(text.find("\r\nhttp.proxyHost=8080\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nhttp.nonProxyHosts=%proxySet%\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nftpProxyHost=none/%nonProxyHosts%\r\n"), std::string::npos) << text;
}

TEST(PropertiesFileName, WholeSettingIsTheFolder)
{
    // A separator is added only where the folder does not end in one, so an empty setting gives a
    // path from the root. The rules are passed in, so both styles are checked on any platform.
    EXPECT_EQ(PropertiesFileName("c:\\program files\\webl\\", WindowsPathRules), "c:\\program files\\webl\\webl.properties");
    EXPECT_EQ(PropertiesFileName("c:\\webl", WindowsPathRules), "c:\\webl\\webl.properties");
    EXPECT_EQ(PropertiesFileName("", WindowsPathRules), "\\webl.properties");
    EXPECT_EQ(PropertiesFileName("/opt/webl", PosixPathRules), "/opt/webl/webl.properties");
    EXPECT_EQ(PropertiesFileName("/opt/webl/", PosixPathRules), "/opt/webl/webl.properties");
}

TEST(WriteProxyPropertiesFile, WritesIntoTheSettingFolderOrReports)
{
    TestFolder folder;
    TConfiguration s;
    s.httpHost = "h";
    std::vector<std::string> reports;
    const TSaveErrorReporter report = [&reports](const std::string& m) { reports.push_back(m); };

    s.weblPath = folder.path();
    WriteProxyPropertiesFile(s, report);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(ReadFileBytes(folder / "webl.properties"), BuildPropertiesText(s));

    // A setting naming the jar file itself cannot be a folder.
    SaveFileBytes(folder / "WebL.jar", "jar");
    s.weblPath = folder / "WebL.jar";
    WriteProxyPropertiesFile(s, report);
    // Stops the test here if nothing was reported, as reports[0] would then read past the end.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "Error saving text to " + PropertiesFileName(folder / "WebL.jar"));
}

} // namespace
