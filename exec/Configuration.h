#pragma once
// The configuration: the seventeen values of the Configuration page as one plain value,
// with their stored names and defaults in one table. The settings storage restores and saves
// it, the page is bound to it, and a run, the properties file and WebL Help read it.
#include <string>
#include <variant>
#include <vector>

struct TConfiguration {
    std::string javaCommand;        // "JAVA engine CMD line" (edJRE)
    std::string logFileName;        // the log file's name (edLogFileName)
    std::string weblPath;           // "WebL JAR path" (edWeblPath)
    bool logFileNameEnabled = true; // whether the log file's name can be edited
    bool backup = false;            // "Create backups" (cbBackup)
    bool debug = false;             // "Debug output" (cbDebug)
    bool log = false;               // "Log file" (cbLog)
    bool perfCount = false;         // "Performance counter" (cbPerfCount)
    bool saveOnRun = false;         // "Save source on run" (cbSaveOnRun)
    bool ftpProxy = false;          // "FTP Proxy" (cbFTPProxy)
    bool httpProxy = false;         // "HTTP Proxy" (cbHTTPProxy)
    std::string ftpHost;            // edFTPHost
    std::string ftpNonProxyHosts;   // edFTPNonProxyHosts
    std::string ftpPort;            // edFTPPort
    std::string httpHost;           // edHTTPHost
    std::string httpNonProxyHosts;  // edHTTPNonProxyHosts
    std::string httpPort;           // edHTTPPort

    bool operator==(const TConfiguration&) const = default;

    // The manual WebL Help opens: the folder text as it stands (no check for a separator
    // already at its end), a separator, "WebL.pdf".
    std::string HelpFilePath() const;
};

// One row per value, in the order the values are restored and saved.
struct TConfigurationField {
    const char* entry; // the control and property as stored: "edJRE.Text"
    std::variant<std::string TConfiguration::*, bool TConfiguration::*> member;
};
const std::vector<TConfigurationField>& ConfigurationFields();

// The values when nothing is stored: the platform's jar folder and Java command, the log
// file's name enabled, everything else empty or off.
TConfiguration DefaultConfiguration();

// Defaults of the two path settings, which differ between platforms.
std::string PlatformDefaultJarFolder();   // "c:\program files\webl\" on Windows, "/opt/webl/" elsewhere
std::string PlatformDefaultJavaCommand(); // "jre -cp" on Windows, "java -cp" elsewhere
