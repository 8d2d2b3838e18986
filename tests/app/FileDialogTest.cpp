// The file dialogs as a user meets them: the real window with the program's own dialog
// provider, so that Qt's file dialog (its own widgets: offscreen has no native one) lists a
// folder of the test and returns what the user picked there.
#include "util/IniRegistryStore.h"
#include "util/ui/Application.h"
#include "util/ui/BrowseEdit.h"
#include "util/ui/DialogProvider.h"
#include "app/ui/MainFU.h"
#include "util/ui/mwCustomEdit.h"
#include "support/TempDir.h"
#include "util/FileSystem.h"
#include "support/MainWindowParts.h"

#include <QAbstractButton>
#include <QMenu>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

// What the user saw while the command ran.
struct TSeen {
    QStringList filters;   // the dialog's filter list
    QString chosenFilter;  // the one the user picked
    QStringList listed;    // the folder's files under it
    QStringList questions; // message boxes that came up (answered No)
};

// Acts as the user on the dialogs of one command: in the file dialog goes to the folder,
// picks the filter that starts with filterStart, waits until the folder is listed, types the
// name and presses Open (or Save). Questions take the answers in order, No when none is
// left; a file dialog that comes back after a question is cancelled.
TSeen Drive(const std::function<void()>& command, const QString& folder, const QString& filterStart,
            const QString& typed, std::deque<QMessageBox::StandardButton> answers = {})
{
    TSeen seen;
    enum { Navigate, Listing, Done } stage = Navigate;
    QStringList lastListing;
    int steadyPolls = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    QTimer driver;
    driver.setInterval(10);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen.questions << box->text();
            const QMessageBox::StandardButton answer = answers.empty() ? QMessageBox::No : answers.front();
            if (!answers.empty()) answers.pop_front();
            if (QAbstractButton* button = box->button(answer)) button->click();
            else box->reject();
            stage = Done;
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) return;
        if (stage == Done || Clock::now() > deadline) {
            dialog->reject();
            return;
        }
        if (stage == Navigate) {
            dialog->setDirectory(folder);
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            for (int i = 0; types && i < types->count(); ++i) seen.filters << types->itemText(i);
            for (const QString& filter : seen.filters)
                if (filter.startsWith(filterStart)) seen.chosenFilter = filter;
            dialog->selectNameFilter(seen.chosenFilter);
            stage = Listing;
            return;
        }
        // The folder is read in the background: wait until its listing stays the same a while.
        auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
        QStringList listing;
        if (view && view->model()) {
            const QModelIndex root = view->rootIndex();
            for (int row = 0; row < view->model()->rowCount(root); ++row) {
                const QModelIndex item = view->model()->index(row, 0, root);
                if (view->model()->flags(item) & Qt::ItemIsEnabled) listing << item.data().toString();
            }
        }
        listing.sort();
        steadyPolls = listing == lastListing && !listing.isEmpty() ? steadyPolls + 1 : 0;
        lastListing = listing;
        if (steadyPolls < 30) return;
        seen.listed = listing;
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(typed);
        stage = Done;
        // As the Open or Save button does; from a fresh event, since the dialog may ask a question
        // (replace?) before it returns, which this timer then answers.
        QMetaObject::invokeMethod(dialog, &QDialog::accept, Qt::QueuedConnection);
    });
    driver.start();
    command();
    driver.stop();
    return seen;
}

class FileDialogs : public ::testing::Test {
protected:
    TTempDir dir;
    TTempDir files; // the folder the user browses
    std::unique_ptr<IniRegistryStore> store;
    TQtDialogProvider dialogs;
    std::unique_ptr<TfmQuillrunMain> window;

    void SetUp() override
    {
        store = std::make_unique<IniRegistryStore>(dir.File("config/Quillrun/Quillrun.ini"));
        TMainServices services;
        services.store = store.get();
        services.dialogs = &dialogs;
        window = std::make_unique<TfmQuillrunMain>(std::move(services));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        for (const char* name : {"a.webl", "nodotscript", "mykeys"}) std::ofstream(files.File(name)) << "zebra\r\n";
    }
    void TearDown() override { window.reset(); }

    QString Folder() const { return QString::fromStdString(files.Path()); }
};

// A file without a dot is one of "All files", and Open takes it as named instead of
// offering to create the name with the default extension.
TEST_F(FileDialogs, AllFilesListsNamesWithoutADotAndOpenTakesThemAsNamed)
{
    struct Case {
        const char* name;
        std::function<void()> command;
        QString typed;
        std::function<std::string()> result;
    } cases[] = {
        {"Open", [&] { Parts(window).LoadFile->trigger(); }, QStringLiteral("nodotscript"),
         [&] { return window->FileName(); }},
        {"Load keywords", [&] { Parts(window).acLoadKeywords->trigger(); }, QStringLiteral("mykeys"),
         [&] { return store->ReadString("", "KeyWords", "?") == "zebra\r\n" ? files.File("mykeys") : "keywords not loaded"; }},
        {"log file browse", [&] { Parts(window).edLogFileName->Button()->click(); }, QStringLiteral("nodotscript"),
         [&] { return Parts(window).edLogFileName->Text().toStdString(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TSeen seen = Drive(c.command, Folder(), QStringLiteral("All files"), c.typed);
        EXPECT_EQ(seen.chosenFilter, QStringLiteral("All files (*)")) << seen.filters.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(seen.listed, (QStringList{"a.webl", "mykeys", "nodotscript"}));
        EXPECT_TRUE(seen.questions.isEmpty()) << seen.questions.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(c.result(), files.File(c.typed.toStdString()));
        EXPECT_FALSE(FileExists(files.File(c.typed.toStdString() + ".webl")));
        EXPECT_FALSE(FileExists(files.File(c.typed.toStdString() + ".keys")));
    }
    EXPECT_EQ(Parts(window).edCode->Line(0), "zebra");
}

TEST_F(FileDialogs, TheScriptFilterListsOnlyScriptsAndSaveAsAddsTheExtension)
{
    Parts(window).edCode->setFocus();
    QTest::keyClicks(Parts(window).edCode, QStringLiteral("PrintLn(1);"));
    ASSERT_TRUE(Parts(window).SaveFileAs->isEnabled());
    const TSeen seen = Drive([&] { Parts(window).SaveFileAs->trigger(); }, Folder(), QStringLiteral("WebL files"),
                             QStringLiteral("newscript"));
    EXPECT_EQ(seen.filters, QStringList{QStringLiteral("WebL files (*.webl)")});
    EXPECT_EQ(seen.listed, QStringList{QStringLiteral("a.webl")});
    EXPECT_TRUE(seen.questions.isEmpty()) << seen.questions.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(window->FileName(), files.File("newscript.webl"));
    EXPECT_EQ(ReadBytes(files.File("newscript.webl")), Parts(window).edCode->FileBytes());
    EXPECT_NE(ReadBytes(files.File("newscript.webl")).find("PrintLn(1);"), std::string::npos);
    EXPECT_FALSE(FileExists(files.File("newscript")));
}

// Open and Load keywords add the default extension to a typed name without a dot that names
// nothing; an existing file without a dot still opens as named (the test above).
TEST_F(FileDialogs, OpenAndLoadKeywordsAddTheDefaultExtensionToANameThatNamesNothing)
{
    WriteBytes(files.File("k.keys"), "yak\r\n");
    struct Case {
        const char* name;
        std::function<void()> command;
        QString typed;
        std::deque<QMessageBox::StandardButton> answers;
        qsizetype questions; // the create prompt, naming the name with the extension
        std::function<std::string()> result;
        std::string expected;
    } cases[] = {
        {"Open of a new name", [&] { Parts(window).LoadFile->trigger(); }, QStringLiteral("newscript"), {QMessageBox::Yes}, 1,
         [&] { return window->FileName(); }, files.File("newscript.webl")},
        {"Open of a name with its script", [&] { Parts(window).LoadFile->trigger(); }, QStringLiteral("a"), {}, 0,
         [&] { return window->FileName() + " " + std::string(Parts(window).edCode->Line(0)); }, files.File("a.webl") + " zebra"},
        {"Load keywords of a name with its list", [&] { Parts(window).acLoadKeywords->trigger(); }, QStringLiteral("k"), {}, 0,
         [&] { return store->ReadString("", "KeyWords", "?"); }, "yak\r\n"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TSeen seen = Drive(c.command, Folder(), QStringLiteral("All files"), c.typed, c.answers);
        ASSERT_EQ(seen.questions.size(), c.questions) << seen.questions.join(QStringLiteral(" | ")).toStdString();
        if (c.questions) {
            EXPECT_TRUE(seen.questions[0].startsWith(Folder() + QStringLiteral("/newscript.webl\n")));
        }
        EXPECT_EQ(c.result(), c.expected);
    }
    EXPECT_EQ(ReadBytes(files.File("newscript.webl")), "");
    EXPECT_FALSE(FileExists(files.File("newscript")));
    EXPECT_FALSE(FileExists(files.File("a")));
    EXPECT_FALSE(FileExists(files.File("k")));
}

// Save As onto the open file that another program changed: "replace?" Yes, then No to the
// overwrite. The document stays unsaved and the other program's version stays on disk.
TEST_F(FileDialogs, SaveAsOntoTheOpenFileRefusedAtTheOverwriteLeavesItUnsaved)
{
    const std::string path = files.File("a.webl");
    window->OpenDocument(path);
    Parts(window).edCode->setFocus();
    QTest::keyClicks(Parts(window).edCode, QStringLiteral("mine "));
    WriteBytes(path, "theirs\r\n");
    const TSeen seen = Drive([&] { Parts(window).SaveFileAs->trigger(); }, Folder(), QStringLiteral("WebL files"),
                             QStringLiteral("a.webl"), {QMessageBox::Yes, QMessageBox::No});
    ASSERT_EQ(seen.questions.size(), 2) << seen.questions.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(seen.questions[0].contains(QStringLiteral("already exists")));
    EXPECT_TRUE(seen.questions[1].contains(QStringLiteral("Do you want to overwrite it with your changes?")));
    EXPECT_EQ(ReadBytes(path), "theirs\r\n");
    EXPECT_EQ(window->FileName(), path);
    EXPECT_FALSE(window->Saved());
    EXPECT_EQ(Parts(window).edCode->FileBytes(), "mine zebra\r\n");
}

// A document whose name is not valid UTF-8 (the recent list hands such a name over as it is,
// the command line as the user typed it, relative to the current folder) saved under the name
// the dialog shows for it: the file itself is written, after the question the dialog could not
// ask, and no namesake with replacement characters appears.
TEST_F(FileDialogs, SaveAsKeepsTheBytesOfANameThatIsNotUtf8)
{
    const std::string name = "caf\xe9.webl"; // Latin-1
    const std::string path = files.File(name);
    for (const bool relative : {false, true}) {
        SCOPED_TRACE(relative ? "opened by a relative name" : "opened from the recent list");
        WriteBytes(path, "old\r\n");
        // The program's folder does not change while it runs.
        const struct TInFolder {
            std::filesystem::path before = std::filesystem::current_path();
            explicit TInFolder(const std::string& folder) { std::filesystem::current_path(folder); }
            ~TInFolder() { std::filesystem::current_path(before); }
        } inFolder(relative ? files.Path() : dir.Path());
        if (relative) {
            window->OpenDocument(name);
        } else {
            window->Recent().Add(path);
            window->RecentChanged();
            Parts(window).Reopen1->actions().constFirst()->trigger();
        }
        ASSERT_EQ(window->FileName(), relative ? name : path);
        Parts(window).edCode->setFocus();
        QTest::keyClicks(Parts(window).edCode, QStringLiteral("new "));
        const TSeen seen = Drive([&] { Parts(window).SaveFileAs->trigger(); }, Folder(), QStringLiteral("WebL files"),
                                 FromBytes(name), {QMessageBox::Yes});
        ASSERT_EQ(seen.questions.size(), 1) << seen.questions.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(seen.questions[0].contains(QStringLiteral("already exists")));
        EXPECT_EQ(window->FileName(), path);
        EXPECT_TRUE(window->Saved());
        EXPECT_EQ(ReadBytes(path), "new old\r\n");
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(files.Path())) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"a.webl", name, "mykeys", "nodotscript"}));
    }
}

// The bytes of a chosen name: the leading parts that read as the initial name's keep its bytes.
TEST(ChosenNameBytes, KeepsTheInitialBytesOfThePartsThatReadTheSame)
{
    struct Case {
        const char* name;
        QString chosen;
        std::string initial;
        std::string bytes;
    } cases[] = {
        {"the same name", QStringLiteral("/d/caf\uFFFD.webl"), "/d/caf\xe9.webl", "/d/caf\xe9.webl"},
        {"a new name in the same folder", QStringLiteral("/d/x\uFFFDy/new.webl"), "/d/x\xffy/old.webl",
         "/d/x\xffy/new.webl"},
        {"its folder", QStringLiteral("/d/x\uFFFDy"), "/d/x\xffy/old.webl", "/d/x\xffy"},
        {"another folder", QStringLiteral("/e/caf\u00E9.webl"), "/d/caf\xe9.webl", "/e/caf\xc3\xa9.webl"},
        {"a part that reads otherwise", QStringLiteral("/d/\uFFFD/a.webl"), "/d/\xfe\xff/a.webl",
         "/d/\xef\xbf\xbd/a.webl"},
        {"no initial name", QStringLiteral("/d/\u00E9.webl"), "", "/d/\xc3\xa9.webl"},
        {"a valid name", QStringLiteral("/d/\u00E9.webl"), "/d/\xc3\xa9.webl", "/d/\xc3\xa9.webl"},
    };
    for (const Case& c : cases) EXPECT_EQ(ChosenNameBytes(c.chosen, c.initial), c.bytes) << c.name;
}

TEST(QtFilterFromPairs, PutsEachPairsPatternInTheEntry)
{
    struct Case { const char* pairs; const char* filter; };
    for (const Case& c : {Case{"WebL files (*.webl)|*.webl|All files (*.*)|*", "WebL files (*.webl);;All files (*)"},
                          Case{"All files (*.*)|*.*", "All files (*.*)"},
                          Case{"Scripts|*.webl;*.txt", "Scripts (*.webl *.txt)"},
                          Case{"Text (old) files (*.txt)|*.txt", "Text (old) files (*.txt)"},
                          Case{"Odd|", "Odd ()"}, Case{"", ""}}) {
        EXPECT_EQ(QtFilterFromPairs(QString::fromUtf8(c.pairs)).toStdString(), c.filter) << c.pairs;
    }
}

} // namespace
