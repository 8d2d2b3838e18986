#pragma once
// The "webl.properties" file written next to the engine's jar before every run: a fixed
// template with the HTTP and FTP proxy settings put in place of its placeholders.
#include "exec/CommandLine.h"
#include "util/SaveText.h"

#include <array>
#include <string>
#include <string_view>

// The template's lines.
inline constexpr std::array<std::string_view, 14> shProxyFile {
    "#",
    "# webl.properties",
    "#",
    "",
    "http.proxySet=%proxySet%",
    "http.proxyHost=%proxyHost%",
    "http.proxyPort=%proxyPort%",
    "http.nonProxyHosts=%nonProxyHosts%",
    "",
    "ftpProxySet=%ftpProxySet%",
    "ftpProxyHost=%ftpProxyHost%",
    "ftpProxyPort=%ftpProxyPort%",
    "ftpNonProxyHosts=%ftpNonProxyHosts%",
    " ",
};

// The proxy settings of the Configuration page, as typed.
struct TProxySettings {
    bool httpProxy = false;        // cbHTTPProxy
    std::string httpHost;          // edHTTPHost
    std::string httpPort;          // edHTTPPort
    std::string httpNonProxyHosts; // edHTTPNonProxyHosts
    bool ftpProxy = false;         // cbFTPProxy
    std::string ftpHost;           // edFTPHost
    std::string ftpPort;           // edFTPPort
    std::string ftpNonProxyHosts;  // edFTPNonProxyHosts
};

// The file's bytes: the template's lines each followed by CR LF, with the placeholders
// replaced case-sensitively one after another over the whole text, in the order
// %proxySet%, %proxyHost%, %proxyPort%, %nonProxyHosts%, %ftpProxySet%, %ftpProxyHost%,
// %ftpProxyPort%, %ftpNonProxyHosts% (so a value holding a later placeholder is replaced
// again). Values go in as typed; the check boxes give "True" or "False".
std::string BuildPropertiesText(const TProxySettings& settings);

// The whole jar setting taken as a folder: AddTrailingBackslash(weblPath) + "webl.properties".
std::string PropertiesFileName(const std::string& weblPath, const TPathRules& rules = HostPathRules());

// Writes the file with SaveTextToFile: a failure goes to report and the caller goes on.
void WriteProxyPropertiesFile(const TProxySettings& settings, const std::string& weblPath,
                              const TSaveErrorReporter& report);
