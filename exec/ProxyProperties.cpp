/*
 * Fills the proxy template from a TConfiguration and saves the result as a file in the folder
 * named by weblPath. WriteProxyPropertiesFile ties the other two together: one builds the text,
 * the other the path.
 */
#include "exec/ProxyProperties.h"

#include "util/StrUtils.h"

#include <utility>

std::string BuildPropertiesText(const TConfiguration& config)
{
    std::string text;
    for (std::string_view line : shProxyFile) {
        text += line;
        text += "\r\n";
    }
    const std::pair<std::string_view, std::string> values[] = {
        {"%proxySet%", BoolToText(config.httpProxy)},
        {"%proxyHost%", config.httpHost},
        {"%proxyPort%", config.httpPort},
        {"%nonProxyHosts%", config.httpNonProxyHosts},
        {"%ftpProxySet%", BoolToText(config.ftpProxy)},
        {"%ftpProxyHost%", config.ftpHost},
        {"%ftpProxyPort%", config.ftpPort},
        {"%ftpNonProxyHosts%", config.ftpNonProxyHosts},
    };
    // Later passes also see values put in earlier: an httpHost typed as "%ftpProxyPort%" ends up
    // as the FTP port.
    for (const auto& [placeholder, value] : values) ReplaceAll(text, placeholder, value, false);
    return text;
}

std::string PropertiesFileName(const std::string& weblPath, const TPathRules& rules)
{
    return AddTrailingSeparator(weblPath, rules.separator) + "webl.properties";
}

void WriteProxyPropertiesFile(const TConfiguration& config, const TSaveErrorReporter& report)
{
    SaveTextToFile(BuildPropertiesText(config), PropertiesFileName(config.weblPath), report);
}
