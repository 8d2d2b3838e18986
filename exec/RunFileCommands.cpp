// The two files a run prepares: "webl.properties" next to the engine's jar, and the
// temporary copy of the editor text that the engine is given.
#include "app/MainFU.h"

#include "app/Application.h"
#include "app/BrowseEdit.h"
#include "app/DialogProvider.h"
#include "app/mwCustomEdit.h"
#include "exec/ProxyProperties.h"
#include "util/FileSystem.h"
#include "util/TempFileName.h"

#include <QCheckBox>
#include <QLineEdit>

void TfmQuillrunMain::WritePropertiesFile()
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
    WriteProxyPropertiesFile(settings, ToBytes(edWeblPath->Text()), [this](const std::string& message) {
        Dialogs().MessageBox(this, FromBytes(message), QStringLiteral("Error"), TMsgButtons::Ok, TMsgIcon::Error);
    });
}

void TfmQuillrunMain::WriteTempSource()
{
    FTempSource = MakeTempFileName("~wl", "webl", "", true);
    try {
        edCode->SaveToFile(FTempSource);
    } catch (...) {
        DeleteFileIfExists(FTempSource); // the empty reservation
        throw;
    }
}

void TfmQuillrunMain::DeleteTempSource()
{
    if (!FTempSource.empty()) (void)DeleteFileIfExists(FTempSource);
}
