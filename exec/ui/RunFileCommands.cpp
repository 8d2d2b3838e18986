// "webl.properties" next to the engine's jar, from the proxy settings of the configuration.
// A run writes it through the script run; the window's command writes it on its own.
#include "app/ui/MainFU.h"

#include "util/ui/Application.h"
#include "util/ui/DialogProvider.h"
#include "exec/ProxyProperties.h"

TProxySettings TfmQuillrunMain::ProxySettings() const
{
    TProxySettings settings;
    settings.httpProxy = FConfig.httpProxy;
    settings.httpHost = FConfig.httpHost;
    settings.httpPort = FConfig.httpPort;
    settings.httpNonProxyHosts = FConfig.httpNonProxyHosts;
    settings.ftpProxy = FConfig.ftpProxy;
    settings.ftpHost = FConfig.ftpHost;
    settings.ftpPort = FConfig.ftpPort;
    settings.ftpNonProxyHosts = FConfig.ftpNonProxyHosts;
    return settings;
}

void TfmQuillrunMain::WritePropertiesFile()
{
    WriteProxyPropertiesFile(ProxySettings(), FConfig.weblPath, [this](const std::string& message) {
        Dialogs().MessageBox(this, FromBytes(message), QStringLiteral("Error"), TMsgButtons::Ok, TMsgIcon::Error);
    });
}
