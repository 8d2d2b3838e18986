#pragma once
// The "webl.properties" file written next to the engine's jar before every run: a fixed
// template with the HTTP and FTP proxy settings of the configuration put in place of its
// placeholders.
#include "exec/CommandLine.h"
#include "exec/Configuration.h"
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

// The file's bytes: the template's lines each followed by CR LF, with the placeholders
// replaced case-sensitively one after another over the whole text, in the order
// %proxySet%, %proxyHost%, %proxyPort%, %nonProxyHosts%, %ftpProxySet%, %ftpProxyHost%,
// %ftpProxyPort%, %ftpNonProxyHosts% (so a value holding a later placeholder is replaced
// again). The proxy values (httpProxy, httpHost, httpPort, httpNonProxyHosts and the same four
// for FTP) go in as typed; the check boxes give "True" or "False".
std::string BuildPropertiesText(const TConfiguration& config);

// The whole jar setting taken as a folder: AddTrailingBackslash(weblPath) + "webl.properties".
std::string PropertiesFileName(const std::string& weblPath, const TPathRules& rules = HostPathRules());

// Writes the file into the configuration's jar setting (PropertiesFileName(config.weblPath))
// with SaveTextToFile: a failure goes to report and the caller goes on.
void WriteProxyPropertiesFile(const TConfiguration& config, const TSaveErrorReporter& report);
