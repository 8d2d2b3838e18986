// WebL Help (F1): the manual's path made from the jar folder as typed, handed to the
// desktop; nothing is reported when the manual is missing.
#include "support/MainWindowFixture.h"

#include "util/ui/BrowseEdit.h"

#include <QAction>
#include <QLineEdit>
#include <QDesktopServices>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace {

class WebLHelp : public MainWindowFixture {
protected:
    std::vector<std::string> opened;
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        window->OnShellOpen = [this](const std::string& path) { opened.push_back(path); };
    }
};

// The folder text is used unchanged: a separator at its end gives two in a row.
TEST_F(WebLHelp, PathIsTheFolderTextThenTheManual)
{
    struct TCase {
        const char* folder;
        const char* path;
    };
    const TCase cases[] = {
        {"/opt/webl/", "/opt/webl//WebL.pdf"},
        {"/data/webl", "/data/webl/WebL.pdf"},
        {"", "/WebL.pdf"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.folder);
        opened.clear();
        Parts(window).edWeblPath->SetText(c.folder);
        Parts(window).OpenWebLHelp->trigger();
        EXPECT_EQ(opened, std::vector<std::string>{c.path});
    }
    EXPECT_TRUE(dialogs.errors.empty());
}

// The default folder, with F1 from the Code page and with its tool button.
TEST_F(WebLHelp, F1AndTheToolButtonOpenTheManual)
{
    ASSERT_EQ(Parts(window).edWeblPath->Text(), "/opt/webl/");
    Parts(window).Pages->setCurrentWidget(Parts(window).tsCode);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    Parts(window).edParams->setFocus();
    QTest::keyClick(Parts(window).edParams, Qt::Key_F1);
    EXPECT_EQ(opened, std::vector<std::string>{"/opt/webl//WebL.pdf"});

    auto* button = Parts(window).ToolBar3->findChild<QToolButton*>(QStringLiteral("ToolButton7"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(opened.size(), 2u);
}

// A receiver for the desktop's "file" links, standing in for the PDF viewer.
class TFileOpener : public QObject {
    Q_OBJECT
public:
    std::vector<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.push_back(url); }
};

// Without the test's replacement the path reaches the desktop as a local file; a missing
// manual is no error.
TEST(WebLHelpDesktop, TheManualGoesToTheDesktopAsALocalFile)
{
    TTempDir dir;
    TScriptedDialogs dialogs;
    IniRegistryStore store(dir.File("Quillrun.ini"));
    TMainServices services;
    services.store = &store;
    services.dialogs = &dialogs;
    TfmQuillrunMain window(std::move(services));
    TFileOpener viewer;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &viewer, "open");
    Parts(window).edWeblPath->SetText(QString::fromStdString(dir.Path() + "/"));
    Parts(window).OpenWebLHelp->trigger();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(viewer.urls.size(), 1u);
    EXPECT_TRUE(viewer.urls[0].isLocalFile());
    EXPECT_EQ(viewer.urls[0].toLocalFile().toStdString(), dir.Path() + "//WebL.pdf");
    EXPECT_TRUE(dialogs.errors.empty());
}

} // namespace

#include "HelpCommandTest.moc"
#include "support/MainWindowParts.h"
