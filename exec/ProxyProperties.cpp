#include "exec/ProxyProperties.h"

#include "util/StrUtils.h"

#include <utility>

std::string BuildPropertiesText(const TProxySettings& settings)
{
    std::string text;
    for (std::string_view line : shProxyFile) {
        text += line;
        text += "\r\n";
    }
    const std::pair<std::string_view, std::string> values[] = {
        {"%proxySet%", BoolToText(settings.httpProxy)},
        {"%proxyHost%", settings.httpHost},
        {"%proxyPort%", settings.httpPort},
        {"%nonProxyHosts%", settings.httpNonProxyHosts},
        {"%ftpProxySet%", BoolToText(settings.ftpProxy)},
        {"%ftpProxyHost%", settings.ftpHost},
        {"%ftpProxyPort%", settings.ftpPort},
        {"%ftpNonProxyHosts%", settings.ftpNonProxyHosts},
    };
    for (const auto& [placeholder, value] : values) ReplaceAll(text, placeholder, value, false);
    return text;
}

std::string PropertiesFileName(const std::string& weblPath, const TPathRules& rules)
{
    return AddTrailingSeparator(weblPath, rules.separator) + "webl.properties";
}

void WriteProxyPropertiesFile(const TProxySettings& settings, const std::string& weblPath,
                              const TSaveErrorReporter& report)
{
    SaveTextToFile(BuildPropertiesText(settings), PropertiesFileName(weblPath), report);
}
