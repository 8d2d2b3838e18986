// The document as a user meets it: caption, action states, the save prompt, Open, New,
// Save with backups and failed saves, driven through the real window offscreen.
#include "support/MainWindowFixture.h"

#include "util/FileSystem.h"
#include "support/MainWindowParts.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using namespace std::string_literals;

class Document : public MainWindowFixture {
protected:
    struct TStates {
        bool run, save, saveAs;
        bool operator==(const TStates&) const = default;
    };
    TStates States() const
    {
        return {Parts(window).RunProg->isEnabled(), Parts(window).SaveFile->isEnabled(), Parts(window).SaveFileAs->isEnabled()};
    }
};

TEST_F(Document, StartsUnnamedAndSavedOnTheRunPage)
{
    EXPECT_EQ(window->windowTitle(), "WebL Editor - (unnamed)");
    EXPECT_EQ(ApplicationTitle(), "WebL Editor - (unnamed)");
    EXPECT_EQ(Parts(window).Pages->currentWidget(), Parts(window).tsRun);
    EXPECT_EQ(States(), (TStates{false, false, false}));
    EXPECT_FALSE(Parts(window).StopProg->isEnabled());
    EXPECT_FALSE(Parts(window).Reopen1->isEnabled());
    EXPECT_EQ(Parts(window).edCode->LineCount(), 1);
    EXPECT_TRUE(window->ConfirmSave());
    EXPECT_TRUE(dialogs.boxes.empty()); // nothing to confirm
}

TEST_F(Document, TypingEnablesSaveAsAndRunButNotSave)
{
    Type("x");
    EXPECT_EQ(States(), (TStates{true, false, true}));
    EXPECT_FALSE(window->Saved());
    dialogs.messageAnswers.push_back(TMsgResult::Cancel);
    EXPECT_FALSE(window->ConfirmSave());
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, "This file has been modified. Do you want to save it before proceeding ?");
    EXPECT_EQ(dialogs.boxes[0].caption, "Save confirmation");
    EXPECT_EQ(dialogs.boxes[0].buttons, TMsgButtons::YesNoCancel);
    EXPECT_EQ(dialogs.boxes[0].icon, TMsgIcon::Question);
}

TEST_F(Document, RunNeedsTextWithinTwentyLinesAndAnythingBeyond)
{
    Parts(window).edCode->setFocus();
    for (int i = 0; i < 19; ++i) QTest::keyClick(Parts(window).edCode, Qt::Key_Return);
    QTest::keyClicks(Parts(window).edCode, "  \t ");
    EXPECT_EQ(Parts(window).edCode->LineCount(), 20);
    EXPECT_FALSE(Parts(window).RunProg->isEnabled()); // blanks and line breaks only
    QTest::keyClick(Parts(window).edCode, Qt::Key_Return);
    EXPECT_EQ(Parts(window).edCode->LineCount(), 21);
    EXPECT_TRUE(Parts(window).RunProg->isEnabled());  // more than 20 lines, whatever they hold
}

TEST_F(Document, NewAfterNewAsksNothingAndLeavesOneEmptyLine)
{
    Type("abc");
    dialogs.messageAnswers.push_back(TMsgResult::No);
    window->NewFileExecute();
    window->NewFileExecute();
    EXPECT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(Parts(window).edCode->LineCount(), 1);
    EXPECT_EQ(Parts(window).edCode->Text(), "");
    EXPECT_EQ(Parts(window).edCode->CaretY(), 1);
    EXPECT_EQ(Parts(window).edCode->CaretX(), 1);
    EXPECT_EQ(window->windowTitle(), "WebL Editor - (unnamed)");
    EXPECT_EQ(States(), (TStates{false, false, true}));
    EXPECT_TRUE(window->Saved());
}

TEST_F(Document, OpeningAnExistingScript)
{
    const std::string path = dir.File("hello.webl");
    WriteBytes(path, "PrintLn(\"hi\");\n");
    window->OpenDocument(path);
    EXPECT_EQ(window->windowTitle(), QString::fromStdString("WebL Editor - " + path));
    EXPECT_EQ(ApplicationTitle(), window->windowTitle());
    EXPECT_EQ(Parts(window).Pages->currentWidget(), Parts(window).tsCode);
    EXPECT_EQ(States(), (TStates{true, true, true}));
    EXPECT_TRUE(window->Saved()); // loading is no edit
    ASSERT_FALSE(window->Recent().Items().empty());
    EXPECT_EQ(window->Recent().Items().front(), path);
    ASSERT_EQ(Parts(window).Reopen1->actions().size(), 1);
    EXPECT_TRUE(Parts(window).Reopen1->isEnabled());
    EXPECT_EQ(Parts(window).Reopen1->actions()[0]->text(), QString::fromStdString("&1\t" + path));
}

// Real files whose names differ only in letter case are two entries on a case-sensitive file
// system; an ampersand in a name is shown, not taken as an accelerator.
TEST_F(Document, TheRecentMenuListsEachFileOnceAndShowsItsNameAsTyped)
{
    const std::string upper = dir.File("Case.webl");
    const std::string lower = dir.File("case.webl");
    const std::string ampersand = dir.File("tom & jerry.webl");
    WriteBytes(upper, "1\n");
    WriteBytes(lower, "2\n");
    WriteBytes(ampersand, "3\n");
    ASSERT_EQ(ReadBytes(upper), "1\n") << "this test needs a case-sensitive file system";
    for (const std::string& path : {upper, lower, ampersand, upper}) window->OpenDocument(path);
    EXPECT_EQ(window->Recent().Items(), (std::vector<std::string>{upper, ampersand, lower}));
    const QList<QAction*> items = Parts(window).Reopen1->actions();
    ASSERT_EQ(items.size(), 3);
    // The text a menu shows: accelerator marks taken out, "&&" shown as "&".
    EXPECT_EQ(items[1]->iconText(), QString::fromStdString("2\t" + ampersand));
    EXPECT_EQ(items[1]->toolTip(), QString::fromStdString(ampersand));
    items[2]->trigger();
    EXPECT_EQ(window->FileName(), lower);
    EXPECT_EQ(Parts(window).edCode->Line(0), "2");
}

TEST_F(Document, OpeningAMissingNameCreatesAnEmptyFile)
{
    const std::string path = dir.File("new.webl");
    window->OpenDocument(path);
    EXPECT_TRUE(FileExists(path));
    EXPECT_EQ(ReadBytes(path), "");
    EXPECT_EQ(Parts(window).edCode->LineCount(), 0);
    EXPECT_EQ(States(), (TStates{false, false, false}));
    EXPECT_TRUE(window->Recent().Empty());
    EXPECT_FALSE(Parts(window).Reopen1->isEnabled());
    Type("a"); // the first edit gives the document its first line
    EXPECT_EQ(States(), (TStates{true, true, true}));
}

TEST_F(Document, SaveConfirmationAnswers)
{
    const std::string other = dir.File("other.webl");
    WriteBytes(other, "other\r\n");
    struct TCase {
        const char* name;
        TMsgResult answer;
        std::optional<std::string> saveAs; // the Save As dialog's answer for the unnamed script
        bool opened;
    };
    const TCase cases[] = {
        {"no_discards", TMsgResult::No, std::nullopt, true},
        {"cancel_keeps", TMsgResult::Cancel, std::nullopt, false},
        {"yes_then_save_as_cancelled_keeps", TMsgResult::Yes, std::nullopt, false},
        {"yes_saves_then_opens", TMsgResult::Yes, dir.File("saved.webl"), true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        window->NewFileExecute();
        Type("edited");
        dialogs.messageAnswers = {c.answer};
        dialogs.fileAnswers = {c.saveAs};
        window->OpenDocument(other);
        EXPECT_EQ(window->FileName() == other, c.opened);
        EXPECT_EQ(Parts(window).edCode->Text() == "other", c.opened);
        if (c.saveAs) {
            EXPECT_EQ(ReadBytes(*c.saveAs), "edited\r\n");
        }
        if (!c.opened) {
            EXPECT_EQ(Parts(window).edCode->Text(), "edited");
            EXPECT_FALSE(window->Saved());
        }
        dialogs.messageAnswers = {TMsgResult::No};
        window->NewFileExecute();
    }
}

TEST_F(Document, SavingTwiceWithBackupsKeepsTheFirstSaveInTheBackup)
{
    const std::string path = dir.File("x.webl");
    const std::string backup = dir.File("x.bak");
    WriteBytes(path, "original\n");
    WriteBytes(backup, "ancient");
    Parts(window).cbBackup->setChecked(true);
    window->OpenDocument(path);
    Type("1");
    window->SaveFileExecute();
    EXPECT_EQ(ReadBytes(backup), "original\n"); // the file as it was, byte for byte
    EXPECT_EQ(ReadBytes(path), "1original\r\n");
    Type("2");
    window->SaveFileExecute();
    EXPECT_EQ(ReadBytes(backup), "1original\r\n");
    EXPECT_EQ(ReadBytes(path), "12original\r\n");
    EXPECT_TRUE(window->Saved());
    EXPECT_EQ(window->windowTitle(), QString::fromStdString("WebL Editor - " + path)); // no mark
}

// Saving keeps the file's identity, backups on or off: every hard link shows the new text and
// the backup is a copy of its own; a link stays a link, also one whose file is still missing.
TEST_F(Document, SavingKeepsHardLinksAndSymbolicLinks)
{
    struct TCase {
        const char* name;
        bool backups;
        bool dangling; // the document is a link to a file that does not exist yet
    };
    const TCase cases[] = {
        {"hard_link", false, false},
        {"hard_link_with_backups", true, false},
        {"dangling_link", false, true},
        {"dangling_link_with_backups", true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TTempDir folder;
        const std::string path = folder.File("x.webl");
        const std::string other = folder.File("other.webl");
        const std::string real = folder.File("real.webl");
        if (c.dangling) {
            ASSERT_EQ(::symlink("real.webl", path.c_str()), 0);
        } else {
            WriteBytes(path, "old\r\n");
            ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
        }
        struct stat before {};
        ASSERT_EQ(::lstat(path.c_str(), &before), 0);
        Parts(window).cbBackup->setChecked(c.backups);
        window->OpenDocument(path);
        ASSERT_EQ(window->FileName(), path);
        Type("new ");
        Parts(window).SaveFile->trigger();
        EXPECT_TRUE(dialogs.errors.empty());
        EXPECT_TRUE(window->Saved());
        struct stat after {};
        ASSERT_EQ(::lstat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
        if (c.dangling) {
            EXPECT_TRUE(S_ISLNK(after.st_mode));
            EXPECT_EQ(ReadBytes(real), "new \r\n");
            EXPECT_EQ(FileExists(folder.File("x.bak")), c.backups) << "the empty file made by Open is backed up";
        } else {
            EXPECT_EQ(ReadBytes(path), "new old\r\n");
            EXPECT_EQ(ReadBytes(other), "new old\r\n");
            EXPECT_EQ(after.st_nlink, 2u);
            if (c.backups) {
                EXPECT_EQ(ReadBytes(folder.File("x.bak")), "old\r\n");
            }
        }
        dialogs.messageAnswers = {TMsgResult::No};
        window->NewFileExecute();
    }
}

TEST_F(Document, SaveAsThroughTheDialogWithoutBackupOfANewName)
{
    Type("new text");
    const std::string path = dir.File("chosen.webl");
    Parts(window).cbBackup->setChecked(true);
    dialogs.fileAnswers = {path};
    Parts(window).SaveFile->setEnabled(true);
    window->SaveFileExecute(); // unnamed: goes on to Save As
    ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
    EXPECT_EQ(dialogs.fileDialogs[0].title, "Save File as...");
    EXPECT_EQ(dialogs.fileDialogs[0].filter, "WebL files (*.webl)|*.webl");
    EXPECT_EQ(dialogs.fileDialogs[0].defaultExtension, ".webl");
    EXPECT_TRUE(dialogs.fileDialogs[0].overwritePrompt);
    EXPECT_EQ(ReadBytes(path), "new text\r\n");
    EXPECT_FALSE(FileExists(dir.File("chosen.bak"))); // nothing was there to back up
    EXPECT_EQ(window->FileName(), path);
    EXPECT_TRUE(window->Saved());
}

TEST_F(Document, AFailedSaveKeepsTheOldFileAndTheEdits)
{
    const std::string path = dir.File("locked.webl");
    WriteBytes(path, "keep me\r\n");
    window->OpenDocument(path);
    ::chmod(path.c_str(), 0444);
    Type("lost? ");
    Parts(window).SaveFile->trigger(); // through the action, so the error box shows the failure
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0], QString::fromStdString("Cannot create file " + path + "\nThe file is read-only."));
    EXPECT_EQ(dialogs.errorCaptions[0], window->windowTitle());
    EXPECT_EQ(ReadBytes(path), "keep me\r\n");
    EXPECT_FALSE(window->Saved());
    EXPECT_EQ(Parts(window).edCode->Text(), "lost? keep me");
}

TEST_F(Document, ScriptBytesRoundTripExceptLineEnds)
{
    const std::string path = dir.File("bytes.webl");
    std::string high;
    for (int c = 128; c < 256; ++c) high += static_cast<char>(c);
    WriteBytes(path, "a\r\n" + high + "\rb\nc\0ignored"s);
    window->OpenDocument(path);
    EXPECT_EQ(Parts(window).edCode->LineCount(), 4);
    EXPECT_EQ(Parts(window).edCode->Line(1), high);
    // The text ends at the NUL: the load says so, and the save asks before it drops the rest.
    dialogs.messageAnswers.push_back(TMsgResult::Yes);
    EXPECT_TRUE(window->SaveFileExecute());
    EXPECT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(ReadBytes(path), "a\r\n" + high + "\r\nb\r\nc\r\n");
}

TEST_F(Document, AFailedLoadLeavesNoNameThatASaveCouldOverwrite)
{
    const std::string first = dir.File("first.webl");
    WriteBytes(first, "first\r\n");
    window->OpenDocument(first);
    const std::string unreadable = dir.File("folder.webl");
    ASSERT_EQ(::mkdir(unreadable.c_str(), 0700), 0); // a folder cannot be loaded or created
    window->MRUManager1Click(unreadable);
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(window->FileName(), "");
    EXPECT_FALSE(Parts(window).SaveFile->isEnabled());
    dialogs.fileAnswers = {std::nullopt};
    window->SaveFileExecute(); // only Save As can name it now; cancelled
    EXPECT_EQ(ReadBytes(first), "first\r\n");
}

// Ends a test that would otherwise hang: after `soft` it runs the given action (closing the
// writer of a FIFO turns a blocked read into a wrong result), after `hard` it aborts.
class TDeadline {
public:
    TDeadline(std::chrono::seconds soft, std::function<void()> onSoft, std::chrono::seconds hard)
        : FThread([=, this] {
              std::unique_lock lock(FMutex);
              if (FDone.wait_for(lock, soft, [this] { return FFinished; })) return;
              if (onSoft) onSoft();
              if (FDone.wait_for(lock, hard - soft, [this] { return FFinished; })) return;
              std::fprintf(stderr, "the test hung: deadline passed\n");
              std::abort();
          })
    {
    }
    ~TDeadline()
    {
        {
            std::lock_guard lock(FMutex);
            FFinished = true;
        }
        FDone.notify_all();
        FThread.join();
    }

private:
    std::mutex FMutex;
    std::condition_variable FDone;
    bool FFinished = false;
    std::thread FThread;
};

// A listening-free Unix socket bound at path; its descriptor.
int BindSocket(const std::string& path)
{
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (sock < 0 || path.size() >= sizeof address.sun_path) return -1;
    std::copy(path.begin(), path.end(), address.sun_path);
    if (::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return -1;
    return sock;
}

// A FIFO, a device, a folder or a socket is refused at once, from the recent list and from
// the Open dialog alike: the error box says why, the text stays, nothing is created, read
// from or written to, and the window never waits on it.
TEST_F(Document, OpeningWhatIsNoRegularFileIsRefusedWithoutWaiting)
{
    const std::string first = dir.File("first.webl");
    WriteBytes(first, "first\r\n");
    const std::string fifo = dir.File("pipe.webl");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = dir.File("folder.webl");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string socketPath = dir.File("socket.webl");
    const int sock = BindSocket(socketPath);
    ASSERT_GE(sock, 0);
    // A writer held open with bytes waiting: an open() that waited for a writer returns, and
    // a read sees them; the deadline closes it, so a blocked read ends with a wrong result.
    int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, "fifo text", 9), 9);

    struct TWay {
        const char* name;
        std::function<void(const std::string&)> open;
    };
    const TWay ways[] = {
        {"recent_list", [this](const std::string& path) { window->MRUManager1Click(path); }},
        {"open_dialog",
         [this](const std::string& path) {
             dialogs.fileAnswers = {path};
             Parts(window).LoadFile->trigger();
         }},
    };
    for (const std::string& path : {fifo, std::string("/dev/zero"), folder, socketPath}) {
        for (const TWay& way : ways) {
            SCOPED_TRACE(path + " through " + way.name);
            window->OpenDocument(first);
            ASSERT_EQ(window->FileName(), first);
            dialogs.errors.clear();
            {
                TDeadline deadline(std::chrono::seconds(5), [&writer] { ::close(std::exchange(writer, -1)); },
                                   std::chrono::seconds(30));
                way.open(path);
            }
            ASSERT_EQ(dialogs.errors.size(), 1u);
            EXPECT_EQ(dialogs.errors[0], QString::fromStdString("Cannot open file " + path + "\nNot a regular file."));
            EXPECT_EQ(Parts(window).edCode->Text(), "first"); // the text stays
            EXPECT_EQ(window->FileName(), "");          // and carries no name a Save could write to
            EXPECT_TRUE(window->Saved());
            ASSERT_FALSE(window->Recent().Items().empty());
            EXPECT_EQ(window->Recent().Items().front(), first);
            EXPECT_EQ(window->Recent().Items().size(), 1u);
        }
    }
    ASSERT_GE(writer, 0) << "an open waited until the deadline";
    char buffer[16];
    EXPECT_EQ(::read(writer, buffer, sizeof buffer), 9) << "the FIFO was read from or written to";
    ::close(writer);
    ::close(sock);
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(::lstat(socketPath.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(ReadBytes(first), "first\r\n");
}

class StartupFile : public MainWindowFixture {
protected:
    void SetUp() override {}
};

TEST_F(StartupFile, OpensTheFirstArgumentAtTheFirstActivation)
{
    const std::string path = dir.File("with blank.webl");
    WriteBytes(path, "x\r\n");
    Start({path, dir.File("ignored.webl")});
    EXPECT_EQ(window->FileName(), path);
    EXPECT_EQ(Parts(window).Pages->currentWidget(), Parts(window).tsCode);
    EXPECT_FALSE(FileExists(dir.File("ignored.webl")));
    // Activating again opens nothing more.
    window->NewFileExecute();
    window->FormActivate();
    EXPECT_EQ(window->FileName(), "");
}

// The first open after the start, from the command line or from Open, leaves the focus in
// the editor and shows the script from its first line.
TEST_F(StartupFile, TheFirstOpenShowsLineOneWithTheFocusInTheEditor)
{
    const std::string path = dir.File("long.webl");
    std::string text;
    for (int line = 1; line <= 200; ++line) text += "line " + std::to_string(line) + "\r\n";
    WriteBytes(path, text);
    for (const bool fromCommandLine : {true, false}) {
        SCOPED_TRACE(fromCommandLine ? "command line" : "Open");
        if (fromCommandLine) {
            Start({path});
        } else {
            Start();
            Parts(window).Pages->setCurrentWidget(Parts(window).tsRun);
            Parts(window).edParams->setFocus();
            dialogs.fileAnswers.push_back(path);
            Parts(window).LoadFile->trigger();
        }
        QTest::qWait(100); // the deferred layout and resize events of the shown page
        ASSERT_EQ(window->FileName(), path);
        EXPECT_EQ(Parts(window).Pages->currentWidget(), Parts(window).tsCode);
        EXPECT_EQ(window->focusWidget(), Parts(window).edCode);
        EXPECT_EQ(Parts(window).edCode->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE), 0);
        EXPECT_EQ(Parts(window).edCode->CaretY(), 1);
    }
}

TEST_F(StartupFile, AFolderAsArgumentIsReportedOnce)
{
    Start({dir.Path()});
    window->FormActivate();
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0], QString::fromStdString("Cannot open file " + dir.Path() + "\nNot a regular file."));
}

TEST_F(StartupFile, AFifoAsArgumentIsRefusedWithoutWaiting)
{
    const std::string fifo = dir.File("pipe.webl");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    {
        TDeadline deadline(std::chrono::seconds(5), [&writer] { ::close(std::exchange(writer, -1)); },
                           std::chrono::seconds(30));
        Start({fifo});
        window->FormActivate();
    }
    ASSERT_GE(writer, 0) << "the start waited until the deadline";
    ::close(writer);
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0], QString::fromStdString("Cannot open file " + fifo + "\nNot a regular file."));
    EXPECT_EQ(window->FileName(), "");
}

// A script named relative to the folder the program was started in is remembered by its
// absolute path: chosen from the recent list after a start elsewhere, it opens that script
// instead of creating an empty one in the new folder.
TEST_F(StartupFile, ARelativeArgumentIsRecentByItsAbsolutePath)
{
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::create_directories(dir.File("first"));
    std::filesystem::create_directories(dir.File("second"));
    WriteBytes(dir.File("first/lf.webl"), "kept\r\n");
    std::filesystem::current_path(dir.File("first"));
    Start({"lf.webl"});
    EXPECT_EQ(window->FileName(), "lf.webl");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("WebL Editor - lf.webl")) << "the caption shows the path as given";
    ASSERT_FALSE(window->Recent().Items().empty());
    EXPECT_EQ(window->Recent().Items()[0], dir.File("first/lf.webl"));

    window->close(); // stores the recent list
    std::filesystem::current_path(dir.File("second"));
    Start();
    ASSERT_FALSE(window->Recent().Items().empty());
    const std::string recent = window->Recent().Items()[0];
    window->MRUManager1Click(recent);
    std::filesystem::current_path(before);
    EXPECT_EQ(window->FileName(), dir.File("first/lf.webl"));
    EXPECT_EQ(Parts(window).edCode->Text(), "kept");
    EXPECT_FALSE(FileExists(dir.File("second/lf.webl")));
}

TEST_F(Document, ClosingAsksOnlyWithUnsavedEdits)
{
    EXPECT_TRUE(window->FormCloseQuery());
    Type("x");
    dialogs.messageAnswers = {TMsgResult::Cancel};
    EXPECT_FALSE(window->FormCloseQuery());
    dialogs.messageAnswers = {TMsgResult::Yes};
    dialogs.fileAnswers = {std::nullopt}; // Save As cancelled: stays open
    EXPECT_FALSE(window->FormCloseQuery());
    dialogs.messageAnswers = {TMsgResult::No};
    EXPECT_TRUE(window->FormCloseQuery());
}

} // namespace
