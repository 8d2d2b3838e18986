// "webl.properties" next to the engine's jar, from the proxy settings of the Configuration
// page. The run writes it through the script run; the window's command is kept for callers
// that write it on its own.
#include "app/MainFU.h"

#include "app/Application.h"
#include "app/BrowseEdit.h"
#include "app/DialogProvider.h"
#include "exec/ProxyProperties.h"

#include <QCheckBox>
#include <QLineEdit>

TProxySettings TfmQuillrunMain::ProxySettings() const
{
    TProxySettings settings;
    settings.httpProxy = cbHTTPProxy->isChecked();
    settings.httpHost = ToBytes(edHTTPHost->text());
    settings.httpPort = ToBytes(edHTTPPort->text());
    settings.httpNonProxyHosts = ToBytes(edHTTPNonProxyHosts->text());
    settings.ftpProxy = cbFTPProxy->isChecked();
    settings.ftpHost = ToBytes(edFTPHost->text());
    settings.ftpPort = ToBytes(edFTPPort->text());
    settings.ftpNonProxyHosts = ToBytes(edFTPNonProxyHosts->text());
    return settings;
}

void TfmQuillrunMain::WritePropertiesFile()
{
    WriteProxyPropertiesFile(ProxySettings(), ToBytes(edWeblPath->Text()), [this](const std::string& message) {
        Dialogs().MessageBox(this, FromBytes(message), QStringLiteral("Error"), TMsgButtons::Ok, TMsgIcon::Error);
    });
}
