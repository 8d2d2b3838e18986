#include "app/ui/AccessibleNames.h"

#include "app/ui/MainFU.h"
#include "util/ui/BrowseEdit.h"
#include "util/ui/mwCustomEdit.h"

#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>

void NameControlsForScreenReaders(TfmQuillrunMain& w)
{
    w.edCode->setAccessibleName(QStringLiteral("Code"));
    w.edParams->setAccessibleName(QStringLiteral("Program Parameters"));
    w.Pages->setAccessibleName(QStringLiteral("Pages"));
    w.Pages->tabBar()->setAccessibleName(QStringLiteral("Pages"));

    w.edWeblPath->SetLabel(QStringLiteral("WebL JAR path"));
    w.edJRE->SetLabel(QStringLiteral("JAVA engine CMD line"));
    w.edLogFileName->SetLabel(QStringLiteral("Log file"));

    const struct {
        QLineEdit* edit;
        const char* name;
    } edits[] = {
        {w.edHTTPHost, "HTTP Proxy Host"},
        {w.edHTTPPort, "HTTP Proxy Port"},
        {w.edHTTPNonProxyHosts, "HTTP hosts that bypass the proxy"},
        {w.edFTPHost, "FTP Proxy Host"},
        {w.edFTPPort, "FTP Proxy Port"},
        {w.edFTPNonProxyHosts, "FTP hosts that bypass the proxy"},
    };
    for (const auto& e : edits) e.edit->setAccessibleName(QString::fromLatin1(e.name));
}
