// The names a screen reader announces for the window's controls: each focusable control is
// named after the label a sighted user reads beside it (Qt finds no label by itself where
// the caption is a group's, a check box's or a panel's).
#include "app/ui/MainFU.h"
#include "util/ui/BrowseEdit.h"
#include "util/ui/mwCustomEdit.h"

#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>

void TfmQuillrunMain::NameControlsForScreenReaders()
{
    edCode->setAccessibleName(QStringLiteral("Code"));
    edParams->setAccessibleName(QStringLiteral("Program Parameters"));
    Pages->setAccessibleName(QStringLiteral("Pages"));
    Pages->tabBar()->setAccessibleName(QStringLiteral("Pages"));

    edWeblPath->SetLabel(QStringLiteral("WebL JAR path"));
    edJRE->SetLabel(QStringLiteral("JAVA engine CMD line"));
    edLogFileName->SetLabel(QStringLiteral("Log file"));

    const struct {
        QLineEdit* edit;
        const char* name;
    } edits[] = {
        {edHTTPHost, "HTTP Proxy Host"},
        {edHTTPPort, "HTTP Proxy Port"},
        {edHTTPNonProxyHosts, "HTTP hosts that bypass the proxy"},
        {edFTPHost, "FTP Proxy Host"},
        {edFTPPort, "FTP Proxy Port"},
        {edFTPNonProxyHosts, "FTP hosts that bypass the proxy"},
    };
    for (const auto& e : edits) e.edit->setAccessibleName(QString::fromLatin1(e.name));
}
