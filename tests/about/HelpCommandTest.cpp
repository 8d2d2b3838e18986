// WebL Help (F1): the manual's path made from the jar folder as typed, handed to the
// desktop; a missing manual is named in a box.
#include "support/MainWindowFixture.h"

#include "util/FileSystem.h"
#include "util/ui/BrowseEdit.h"

#include <QAction>
#include <QLineEdit>
#include <QDesktopServices>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <filesystem>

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
    const std::string folder = dir.File("webl");
    std::filesystem::create_directories(folder);
    SaveFileBytes(folder + "/WebL.pdf", "%PDF-1.4\n");
    struct TCase {
        std::string folder, path;
    };
    const TCase cases[] = {
        {folder + "/", folder + "//WebL.pdf"},
        {folder, folder + "/WebL.pdf"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.folder);
        opened.clear();
        Parts(window).edWeblPath->SetText(QString::fromStdString(c.folder));
        Parts(window).OpenWebLHelp->trigger();
        EXPECT_EQ(opened, std::vector<std::string>{c.path});
    }
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_TRUE(dialogs.errors.empty());
}

// Without the manual nothing goes to the desktop; one box names the file looked for and the
// setting that places it, and the settings stay as typed.
TEST_F(WebLHelp, AMissingManualIsNamedInABox)
{
    const std::string empty = dir.File("empty");
    std::filesystem::create_directories(empty);
    // A folder named like the manual is no manual.
    std::filesystem::create_directories(dir.File("folder") + "/WebL.pdf");
    struct TCase {
        const char* name;
        std::string folder, path;
    } cases[] = {
        {"folder without the manual", empty + "/", empty + "//WebL.pdf"},
        {"missing folder", dir.File("missing"), dir.File("missing") + "/WebL.pdf"},
        {"empty setting", "", "/WebL.pdf"},
        {"a folder where the manual should be", dir.File("folder"), dir.File("folder") + "/WebL.pdf"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.boxes.clear();
        Parts(window).edWeblPath->SetText(QString::fromStdString(c.folder));
        Parts(window).OpenWebLHelp->trigger();
        EXPECT_TRUE(opened.empty());
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.boxes[0].text.toStdString(),
                  "Cannot find the WebL manual \"" + c.path
                      + "\".\nIt is looked for in the folder of \"WebL JAR path\" on the Configuration page.");
        EXPECT_EQ(dialogs.boxes[0].caption, QStringLiteral("WebL Help"));
        EXPECT_EQ(dialogs.boxes[0].buttons, TMsgButtons::Ok);
        EXPECT_EQ(Parts(window).edWeblPath->Text(), QString::fromStdString(c.folder));
    }
    EXPECT_TRUE(dialogs.errors.empty());
}

// F1 from the Code page and the tool button.
TEST_F(WebLHelp, F1AndTheToolButtonOpenTheManual)
{
    SaveFileBytes(dir.File("WebL.pdf"), "%PDF-1.4\n");
    Parts(window).edWeblPath->SetText(QString::fromStdString(dir.Path() + "/"));
    Parts(window).Pages->setCurrentWidget(Parts(window).tsCode);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    Parts(window).edParams->setFocus();
    QTest::keyClick(Parts(window).edParams, Qt::Key_F1);
    EXPECT_EQ(opened, std::vector<std::string>{dir.Path() + "//WebL.pdf"});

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

// Without the test's replacement the path reaches the desktop as a local file.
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
    SaveFileBytes(dir.File("WebL.pdf"), "%PDF-1.4\n");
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
