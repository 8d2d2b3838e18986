// What protects unsaved work beyond the save rules, in the real window: recovery copies that
// follow the edits and go with Save, New, Open and a normal close; copies of a crashed
// instance offered at the next start (a real child process killed with SIGKILL); a file
// changed by another program; files dropped on the window.
#include "support/MainWindowFixture.h"

#include "app/Recovery.h"
#include "util/SlicedCopy.h"
#include "app/ui/DocumentSafety.h"
#include "util/DiskState.h"
#include "util/FileSystem.h"
#include "support/MainWindowParts.h"

#include <QAction>
#include <QDialog>
#include <QPushButton>
#include <QTreeWidget>
#include <QLabel>
#include <QDropEvent>
#include <QMimeData>
#include <QTabWidget>
#include <QUrl>

#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// The recovery copies in a folder (not the lock files).
std::vector<std::string> Copies(const std::string& folder)
{
    std::vector<std::string> copies;
    std::error_code error;
    for (const auto& e : fs::directory_iterator(folder, error))
        if (e.path().extension() == ".recovery") copies.push_back(e.path().string());
    return copies;
}

class DocumentSafety : public MainWindowFixture {
protected:
    std::string folder; // the recovery folder under the test's state folder

    void SetUp() override
    {
        // Never the user's own folders.
        ::setenv("XDG_STATE_HOME", dir.File("state").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", dir.File("config").c_str(), 1);
        folder = dir.File("state/Quillrun/recovery");
        StartFast();
    }

    void StartFast(std::vector<std::string> arguments = {})
    {
        Start(std::move(arguments));
        window->SetRecoveryDelay(50);
    }

    // The single copy once it holds the editor's current text.
    std::optional<TRecoveryRecord> WaitForCopy()
    {
        const std::string expected = Parts(window).edCode->FileBytes();
        std::optional<TRecoveryRecord> record;
        for (int i = 0; i < 200; ++i) {
            QTest::qWait(20);
            window->FlushRecovery();
            const auto copies = Copies(folder);
            if (copies.size() == 1) record = ParseRecoveryFile(ReadBytes(copies[0]));
            if (record && record->bytes == expected) return record;
        }
        ADD_FAILURE() << "no recovery copy with the editor's text in " << folder;
        return record;
    }

    bool NoCopyLeft()
    {
        window->FlushRecovery();
        return Copies(folder).empty();
    }

    // A copy as an instance killed after an edit leaves it: the copy and its lock file, unlocked.
    std::string LeaveCopy(const std::string& id, const std::string& documentPath, const std::string& bytes,
                          std::int64_t savedAt = 1765800000)
    {
        fs::create_directories(folder);
        TRecoveryRecord record;
        record.documentPath = documentPath;
        record.savedAt = savedAt;
        record.disk = DiskStateAfter(documentPath, ReadBytes(documentPath));
        record.bytes = bytes;
        const std::string file = folder + "/" + id + ".recovery";
        WriteBytes(file, FormatRecoveryFile(record));
        WriteBytes(folder + "/" + id + ".lock", "");
        return file;
    }
};

TEST_F(DocumentSafety, AnEditLeavesAPrivateCopyWithNameTimeAndText)
{
    const std::string path = dir.File("a.webl");
    WriteBytes(path, "line one\r\nline two\r\n");
    window->OpenDocument(path);
    EXPECT_TRUE(NoCopyLeft()); // loading is no edit
    const auto before = std::time(nullptr);
    Type("new ");
    const auto record = WaitForCopy();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->documentPath, path);
    EXPECT_EQ(record->bytes, "new line one\r\nline two\r\n");
    EXPECT_GE(record->savedAt, before);
    EXPECT_LE(record->savedAt, std::time(nullptr));
    struct stat st {};
    ASSERT_EQ(::stat(Copies(folder)[0].c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Later edits replace the copy.
    Type("more ");
    const auto later = WaitForCopy();
    ASSERT_TRUE(later);
    EXPECT_EQ(later->bytes, "new more line one\r\nline two\r\n");
    // A shorter text after a longer one: the buffers the copies reuse keep nothing of before.
    Parts(window).edCode->selectAll();
    Type("x");
    const auto shorter = WaitForCopy();
    ASSERT_TRUE(shorter);
    EXPECT_EQ(shorter->bytes, "x\r\n");
}

// Every way of ending the edits without a crash removes the copy.
struct TEndCase {
    const char* name;
    std::function<void(DocumentSafety&, TfmQuillrunMain&, TScriptedDialogs&)> end;
};

const TEndCase EndCases[] = {
    {"Save", [](DocumentSafety&, TfmQuillrunMain& w, TScriptedDialogs&) { w.SaveFileExecute(); }},
    {"NewWithNo",
     [](DocumentSafety&, TfmQuillrunMain& w, TScriptedDialogs& d) {
         d.messageAnswers.push_back(TMsgResult::No);
         w.NewFileExecute();
     }},
    {"OpenWithNo",
     [](DocumentSafety&, TfmQuillrunMain& w, TScriptedDialogs& d) {
         const std::string other = fs::path(w.FileName()).parent_path().string() + "/other.webl";
         WriteBytes(other, "other\r\n");
         d.messageAnswers.push_back(TMsgResult::No);
         w.OpenDocument(other);
     }},
    {"CloseWithNo",
     [](DocumentSafety&, TfmQuillrunMain& w, TScriptedDialogs& d) {
         d.messageAnswers.push_back(TMsgResult::No);
         EXPECT_TRUE(w.close());
     }},
    {"CloseWithYes",
     [](DocumentSafety&, TfmQuillrunMain& w, TScriptedDialogs& d) {
         d.messageAnswers.push_back(TMsgResult::Yes);
         EXPECT_TRUE(w.close());
     }},
};

class RecoveryCopy : public DocumentSafety, public ::testing::WithParamInterface<TEndCase> {};

TEST_P(RecoveryCopy, GoesWhenTheEditsAreSavedOrDiscarded)
{
    const std::string path = dir.File("doc.webl");
    WriteBytes(path, "text\r\n");
    window->OpenDocument(path);
    Type("x");
    ASSERT_TRUE(WaitForCopy());
    GetParam().end(*this, *window, dialogs);
    EXPECT_TRUE(NoCopyLeft());
    // The lock stays while the window lives; nothing else is left.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(fs::path(names[0]).extension(), ".lock");
}

INSTANTIATE_TEST_SUITE_P(Table, RecoveryCopy, ::testing::ValuesIn(EndCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A cancelled close keeps the edits, and so their copy; the window's end (the program's end)
// removes it with the lock.
// A large script's copy is taken a slice per pass of the event loop, and the user edits in
// between: the copy written is the editor's text after the edit, never the bytes before it
// joined to those after; a save or another file opened meanwhile leaves no copy behind.
TEST_F(DocumentSafety, EditsDuringASlicedCopyNeverGiveAMixedCopy)
{
    // Four slices: the copy is under way after the three passes below (the first starts it).
    std::string text;
    for (int i = 0; text.size() < 4 * TSlicedCopy::kDefaultSliceBytes; ++i)
        text += "var line" + std::to_string(i) + " = PrintLn(\"text of the script\"); // note\r\n";
    const std::string path = dir.File("big.webl");
    const std::string other = dir.File("other.webl");
    WriteBytes(other, "other\r\n");
    const struct {
        const char* name;
        std::function<void(TfmQuillrunMain&, TScriptedDialogs&)> edit;
        bool copyLeft; // else the copy under way goes with the edits
    } cases[] = {
        {"a key typed at the start", [](TfmQuillrunMain& w, TScriptedDialogs&) {
             Parts(w).edCode->SetCaretXY(1, 1);
             QTest::keyClick(Parts(w).edCode, Qt::Key_X);
         }, true},
        {"most lines selected and deleted", [](TfmQuillrunMain& w, TScriptedDialogs&) {
             Parts(w).edCode->setSelection(2, 3, Parts(w).edCode->lines() - 3, 0);
             QTest::keyClick(Parts(w).edCode, Qt::Key_Delete);
         }, true},
        {"the key that started the copy undone", [](TfmQuillrunMain& w, TScriptedDialogs&) {
             QTest::keyClick(Parts(w).edCode, Qt::Key_Z, Qt::ControlModifier);
         }, true},
        {"saved", [](TfmQuillrunMain& w, TScriptedDialogs&) { w.SaveFileExecute(); }, false},
        {"another file opened, the edits dropped", [&other](TfmQuillrunMain& w, TScriptedDialogs& d) {
             d.messageAnswers.push_back(TMsgResult::No);
             w.OpenDocument(other);
         }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(path, text);
        StartFast();
        window->OpenDocument(path);
        window->SetRecoveryDelay(0);
        Parts(window).edCode->setFocus();
        Parts(window).edCode->SetCaretXY(1, Parts(window).edCode->LineCount());
        QTest::keyClick(Parts(window).edCode, Qt::Key_Q); // the edit whose copy is taken
        const std::string before = Parts(window).edCode->FileBytes();
        for (int pass = 0; pass < 3; ++pass) QApplication::processEvents();
        ASSERT_TRUE(Copies(folder).empty()) << "the copy was done before the edit";
        window->SetRecoveryDelay(3600 * 1000); // no later copy: the one under way takes the edit
        c.edit(*window, dialogs);
        const std::string after = Parts(window).edCode->FileBytes();
        if (c.copyLeft) {
            ASSERT_FALSE(after == before) << "the edit changed nothing";
        }
        QApplication::processEvents();
        window->FlushRecovery();
        const std::vector<std::string> copies = Copies(folder);
        if (!c.copyLeft) {
            EXPECT_TRUE(copies.empty()) << "a copy of edits that are saved or dropped";
            continue;
        }
        ASSERT_EQ(copies.size(), 1u);
        const std::optional<TRecoveryRecord> record = ParseRecoveryFile(ReadBytes(copies[0]));
        ASSERT_TRUE(record);
        EXPECT_EQ(record->documentPath, path);
        EXPECT_TRUE(record->bytes == after) << "a mixed copy of " << record->bytes.size() << " bytes; the text has "
                                            << after.size() << (record->bytes == before ? ", the copy is from before the edit" : "");
    }
}

TEST_F(DocumentSafety, ACancelledCloseKeepsTheCopyAndTheEndRemovesIt)
{
    Type("unnamed work");
    ASSERT_TRUE(WaitForCopy());
    dialogs.messageAnswers.push_back(TMsgResult::Cancel);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(Copies(folder).size(), 1u);
    Stop();
    EXPECT_TRUE(fs::is_empty(folder));
}

struct TOfferCase {
    const char* name;
    TRecoveryAction answer;
};

const TOfferCase OfferCases[] = {
    {"Recover", TRecoveryAction::Recover}, {"Discard", TRecoveryAction::Discard}, {"Later", TRecoveryAction::Later}};

class RecoveryOffer : public DocumentSafety, public ::testing::WithParamInterface<TOfferCase> {};

TEST_P(RecoveryOffer, ACopyOfAGoneInstanceIsOfferedAtStart)
{
    const std::string path = dir.File("script.webl");
    WriteBytes(path, "on disk\r\n");
    const std::string copy = LeaveCopy("qdead0001", path, "recovered text\r\nsecond line\r\n");
    const auto size = fs::file_size(copy);
    dialogs.recoveryAnswers.push_back({GetParam().answer, {0}});
    StartFast();
    window->FormActivate(); // activations after the first offer nothing again
    ASSERT_EQ(dialogs.recoveryLists.size(), 1u);
    ASSERT_EQ(dialogs.recoveryLists[0].size(), 1u);
    const TRecoveryEntry& shown = dialogs.recoveryLists[0][0];
    EXPECT_EQ(shown.file, QString::fromStdString(path));
    EXPECT_EQ(shown.time, QDateTime::fromSecsSinceEpoch(1765800000).toString("yyyy-MM-dd HH:mm:ss"));
    EXPECT_EQ(shown.size, QStringLiteral("%1 bytes").arg(size));
    switch (GetParam().answer) {
    case TRecoveryAction::Recover:
        EXPECT_EQ(Parts(window).edCode->FileBytes(), "recovered text\r\nsecond line\r\n");
        EXPECT_EQ(window->FileName(), path);
        EXPECT_EQ(window->windowTitle(), QString::fromStdString("WebL Editor - " + path));
        EXPECT_FALSE(window->Saved());
        EXPECT_TRUE(Parts(window).SaveFile->isEnabled());
        EXPECT_EQ(Parts(window).Pages->currentWidget(), Parts(window).tsCode);
        EXPECT_TRUE(FileExists(copy)); // until its text is saved
        EXPECT_EQ(ReadBytes(path), "on disk\r\n"); // nothing written until the user saves
        window->SaveFileExecute();
        EXPECT_EQ(ReadBytes(path), "recovered text\r\nsecond line\r\n");
        EXPECT_TRUE(dialogs.boxes.empty()); // the file is as it was at the crash: no question
        EXPECT_FALSE(FileExists(copy));
        break;
    case TRecoveryAction::Discard:
        EXPECT_FALSE(FileExists(copy));
        EXPECT_TRUE(window->Saved());
        EXPECT_EQ(window->FileName(), "");
        break;
    default:
        EXPECT_TRUE(FileExists(copy));
        EXPECT_TRUE(window->Saved());
        StartFast(); // the next start offers it again
        EXPECT_EQ(dialogs.recoveryLists.size(), 2u);
        EXPECT_TRUE(FileExists(copy));
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RecoveryOffer, ::testing::ValuesIn(OfferCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Many left copies: one dialog lists them all, oldest first; Discard takes the chosen ones
// and shows the rest again; Recover takes one, and the others stay for the next start.
TEST_F(DocumentSafety, AllLeftCopiesAreOfferedInOneList)
{
    std::vector<std::string> copies;
    for (int i = 0; i < 30; ++i) {
        const std::string path = dir.File("doc" + std::to_string(i) + ".webl");
        WriteBytes(path, "");
        copies.push_back(LeaveCopy("qdead" + std::to_string(100 + i), path, "text " + std::to_string(i) + "\r\n",
                                   1765800000 + i));
    }
    dialogs.recoveryAnswers.push_back({TRecoveryAction::Discard, {0, 2}});
    dialogs.recoveryAnswers.push_back({TRecoveryAction::Recover, {1}}); // doc3: after the discard, the second row
    StartFast();
    ASSERT_EQ(dialogs.recoveryLists.size(), 2u);
    ASSERT_EQ(dialogs.recoveryLists[0].size(), 30u);
    EXPECT_EQ(dialogs.recoveryLists[0][0].file, QString::fromStdString(dir.File("doc0.webl")));
    EXPECT_EQ(dialogs.recoveryLists[0][29].file, QString::fromStdString(dir.File("doc29.webl")));
    ASSERT_EQ(dialogs.recoveryLists[1].size(), 28u);
    EXPECT_EQ(dialogs.recoveryLists[1][1].file, QString::fromStdString(dir.File("doc3.webl")));
    EXPECT_TRUE(dialogs.choices.empty());
    EXPECT_EQ(window->FileName(), dir.File("doc3.webl"));
    EXPECT_EQ(Parts(window).edCode->FileBytes(), "text 3\r\n");
    EXPECT_FALSE(FileExists(copies[0]));
    EXPECT_FALSE(FileExists(copies[2]));
    for (int i : {1, 3, 4, 29}) EXPECT_TRUE(FileExists(copies[static_cast<size_t>(i)])) << i;

    // The next start: doc3's copy stays with the 27 others, as its text was not saved.
    Stop();
    StartFast();
    ASSERT_EQ(dialogs.recoveryLists.size(), 3u);
    EXPECT_EQ(dialogs.recoveryLists[2].size(), 28u) << "doc3 was not saved: its copy stays too";
}

// The dialog itself, clicked: Recover takes exactly one row, Discard any chosen rows, and
// Escape is Later with nothing chosen.
struct TDialogCase {
    const char* name;
    std::vector<int> select;
    const char* button; // its caption; nullptr: Escape
    bool recoverEnabled;
    TRecoveryAction action;
};

const TDialogCase DialogCases[] = {
    {"RecoverOne", {1}, "&Recover", true, TRecoveryAction::Recover},
    {"DiscardTwo", {0, 2}, "&Discard", false, TRecoveryAction::Discard},
    {"LaterWithEscape", {2}, nullptr, true, TRecoveryAction::Later},
};

class RecoveryDialogClicks : public DocumentSafety, public ::testing::WithParamInterface<TDialogCase> {};

TEST_P(RecoveryDialogClicks, GiveTheActionAndTheChosenRows)
{
    const TDialogCase& c = GetParam();
    const std::vector<TRecoveryEntry> entries = {RecoveryEntry("/a/one.webl", 1765800000, 120, false),
                                                 RecoveryEntry("", 1765800100, 20480, false),
                                                 RecoveryEntry("/a/three.webl", 1765800200, 5, true)};
    std::unique_ptr<QDialog> dialog(NewRecoveryDialog(window.get(), entries));
    dialog->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("RecoveryList"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(1)->text(0), "(unnamed)");
    EXPECT_EQ(list->topLevelItem(1)->text(2), "20 KB");
    EXPECT_TRUE(list->topLevelItem(2)->text(0).startsWith("/a/three.webl (damaged copy"));
    list->clearSelection();
    for (int row : c.select) list->topLevelItem(row)->setSelected(true);
    QPushButton* recover = nullptr;
    QPushButton* pressed = nullptr;
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
        if (b->text() == "&Recover") recover = b;
        if (c.button && b->text() == c.button) pressed = b;
    }
    ASSERT_NE(recover, nullptr);
    EXPECT_EQ(recover->isEnabled(), c.recoverEnabled);
    if (pressed) QTest::mouseClick(pressed, Qt::LeftButton);
    else QTest::keyClick(dialog.get(), Qt::Key_Escape);
    ASSERT_FALSE(dialog->isVisible());
    const TRecoveryAnswer answer = RecoveryDialogAnswer(*dialog);
    EXPECT_EQ(answer.action, c.action);
    EXPECT_EQ(answer.chosen, c.action == TRecoveryAction::Later ? std::vector<int>() : c.select);
}

INSTANTIATE_TEST_SUITE_P(Table, RecoveryDialogClicks, ::testing::ValuesIn(DialogCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A copy recovered while the file changed on disk after the crash: the save asks first.
TEST_F(DocumentSafety, ARecoveredCopyDoesNotOverwriteALaterChangeUnasked)
{
    const std::string path = dir.File("script.webl");
    WriteBytes(path, "at the crash\r\n");
    LeaveCopy("qdead0002", path, "unsaved\r\n");
    WriteBytes(path, "changed after the crash\r\n");
    dialogs.recoveryAnswers.push_back({TRecoveryAction::Recover, {0}});
    StartFast();
    dialogs.messageAnswers.push_back(TMsgResult::No);
    window->SaveFileExecute();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes[0].text.contains("changed by another program"));
    EXPECT_EQ(ReadBytes(path), "changed after the crash\r\n");
    EXPECT_FALSE(window->Saved());
}

// A real instance of the window in a child process, killed with SIGKILL after an edit.
class RecoveryAfterKill : public DocumentSafety {
protected:
    pid_t child = -1;
    int fromChild = -1;

    void TearDown() override
    {
        if (child > 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
        if (fromChild >= 0) ::close(fromChild);
        DocumentSafety::TearDown();
    }

    // Starts the child on the script; it types text at the start, waits for its copy and says
    // "ready".
    void StartChild(const std::string& script, const std::string& text, const std::string& cwd = std::string())
    {
        const std::string config = dir.File("child-config");
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::dup2(fds[1], STDOUT_FILENO);
            ::close(fds[0]);
            if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
            ::execl(QUILLRUN_RECOVERY_CHILD, QUILLRUN_RECOVERY_CHILD, script.c_str(), text.c_str(),
                    config.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        fromChild = fds[0];
        std::string said;
        pollfd p {fromChild, POLLIN, 0};
        char c = 0;
        while (::poll(&p, 1, 60000) == 1 && ::read(fromChild, &c, 1) == 1 && c != '\n') said += c;
        ASSERT_EQ(said, "ready");
    }
};

TEST_F(RecoveryAfterKill, TheNextStartOffersTheCopyAndRecoverGivesBackTheBytes)
{
    const std::string path = dir.File("killed.webl");
    WriteBytes(path, "PrintLn(\"one\");\r\n\r\n  tabs\tand blanks  \r\nlast");
    StartChild(path, "var x = 1; ");
    const std::string expected = "var x = 1; PrintLn(\"one\");\r\n\r\n  tabs\tand blanks  \r\nlast\r\n";

    // Two instances: while the child runs, a start here does not take its copy.
    StartFast();
    EXPECT_TRUE(dialogs.recoveryLists.empty());
    ASSERT_EQ(Copies(folder).size(), 1u);

    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    child = -1;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(ReadBytes(path), "PrintLn(\"one\");\r\n\r\n  tabs\tand blanks  \r\nlast"); // nothing saved
    ASSERT_EQ(Copies(folder).size(), 1u);

    dialogs.recoveryAnswers.push_back({TRecoveryAction::Recover, {0}});
    StartFast();
    ASSERT_EQ(dialogs.recoveryLists.size(), 1u);
    ASSERT_EQ(dialogs.recoveryLists[0].size(), 1u);
    EXPECT_EQ(dialogs.recoveryLists[0][0].file, QString::fromStdString(path));
    EXPECT_EQ(Parts(window).edCode->FileBytes(), expected);
    EXPECT_EQ(window->FileName(), path);
    EXPECT_FALSE(window->Saved());
    window->SaveFileExecute();
    EXPECT_EQ(ReadBytes(path), expected);
    EXPECT_TRUE(NoCopyLeft());
}

// The current folder of a test, changed for a while.
struct TInFolder {
    fs::path before = fs::current_path();
    explicit TInFolder(const std::string& folder) { fs::current_path(folder); }
    ~TInFolder() { fs::current_path(before); }
};

// A copy of a document opened by a relative name is of that file, wherever the next start runs:
// an instance started in d1 on "f/a.webl" is killed; a start in d2, which has its own
// "f/a.webl", recovers and saves into d1's file.
TEST_F(RecoveryAfterKill, ACopyOfARelativeNameGoesBackToThatFile)
{
    for (const char* d : {"d1/f", "d2/f"}) fs::create_directories(dir.File(d));
    WriteBytes(dir.File("d1/f/a.webl"), "d1 text\r\n");
    WriteBytes(dir.File("d2/f/a.webl"), "d2 text\r\n");
    StartChild("f/a.webl", "typed ", dir.File("d1"));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    child = -1;

    TInFolder inD2(dir.File("d2"));
    dialogs.recoveryAnswers.push_back({TRecoveryAction::Recover, {0}});
    StartFast();
    ASSERT_EQ(dialogs.recoveryLists.size(), 1u);
    EXPECT_EQ(dialogs.recoveryLists[0][0].file, QString::fromStdString(dir.File("d1/f/a.webl")));
    EXPECT_EQ(window->FileName(), dir.File("d1/f/a.webl"));
    window->SaveFileExecute();
    EXPECT_EQ(ReadBytes(dir.File("d1/f/a.webl")), "typed d1 text\r\n");
    EXPECT_EQ(ReadBytes(dir.File("d2/f/a.webl")), "d2 text\r\n");
}

// A start with a file argument that has a copy (a file manager opens the file): Recover gives
// the document of that file without asking to save over it; a copy goes only once its text
// is saved, not with a No to the save question.
struct TStartFileCase {
    const char* name;
    std::string argument; // relative to the test's folder, which is the current one
    bool sameFile;
};

const TStartFileCase StartFileCases[] = {
    {"SameName", "script.webl", true},
    {"SameFileThroughALink", "link.webl", true},
    {"AnotherFile", "other.webl", false},
};

class RecoveredWithStartFile : public DocumentSafety, public ::testing::WithParamInterface<TStartFileCase> {};

TEST_P(RecoveredWithStartFile, KeepsTheRecoveredTextUntilItIsSaved)
{
    const TStartFileCase& c = GetParam();
    const std::string path = dir.File("script.webl");
    WriteBytes(path, "on disk\r\n");
    WriteBytes(dir.File("other.webl"), "other\r\n");
    fs::create_symlink(path, dir.File("link.webl"));
    const std::string copy = LeaveCopy("qdead0003", path, "recovered\r\n");
    TInFolder here(dir.Path());
    dialogs.recoveryAnswers.push_back({TRecoveryAction::Recover, {0}});
    dialogs.messageAnswers.push_back(TMsgResult::No); // to a save question, if one comes
    StartFast({c.argument});
    ASSERT_EQ(dialogs.recoveryLists.size(), 1u);
    if (c.sameFile) {
        EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.boxes[0].text.toStdString();
        EXPECT_EQ(Parts(window).edCode->FileBytes(), "recovered\r\n");
        EXPECT_EQ(window->FileName(), path);
        EXPECT_FALSE(window->Saved());
        // Closing with No to the save question keeps it for the next start.
        dialogs.messageAnswers.push_back(TMsgResult::No);
        EXPECT_TRUE(window->close());
    } else {
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.boxes[0].caption, "Save confirmation");
        EXPECT_EQ(window->FileName(), "other.webl");
    }
    EXPECT_TRUE(FileExists(copy));
    EXPECT_EQ(ReadBytes(path), "on disk\r\n");

    // Offered again; this time saved, and then gone.
    dialogs.recoveryAnswers.push_back({TRecoveryAction::Recover, {0}});
    StartFast();
    ASSERT_EQ(dialogs.recoveryLists.size(), 2u);
    EXPECT_EQ(Parts(window).edCode->FileBytes(), "recovered\r\n");
    window->SaveFileExecute();
    EXPECT_EQ(ReadBytes(path), "recovered\r\n");
    EXPECT_FALSE(FileExists(copy));
}

INSTANTIATE_TEST_SUITE_P(Table, RecoveredWithStartFile, ::testing::ValuesIn(StartFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Copies that cannot be written are said once in the status bar, and said again when they
// work again; the copy then holds the text.
struct TBlockCase {
    const char* name;
    bool atStart; // the folder is blocked before the window starts, else after a first copy
};

const TBlockCase BlockCases[] = {{"FileWhereTheFolderShouldBe", false}, {"NoFolderFromTheStart", true}};

class RecoveryNotice : public DocumentSafety, public ::testing::WithParamInterface<TBlockCase> {
protected:
    QLabel* Notice() { return window->findChild<QLabel*>(QStringLiteral("sbRecoveryNotice")); }

    // Waits until the notice shows a text other than before.
    QString WaitForNotice(const QString& before)
    {
        for (int i = 0; i < 200; ++i) {
            QTest::qWait(20);
            window->FlushRecovery();
            if (Notice()->isVisible() && Notice()->text() != before) return Notice()->text();
        }
        return before;
    }
};

TEST_P(RecoveryNotice, SaysWhenCopiesFailAndWhenTheyWorkAgain)
{
    const std::string path = dir.File("doc.webl");
    WriteBytes(path, "text\r\n");
    const std::string blocked = GetParam().atStart ? dir.File("state/Quillrun") : folder;
    const auto block = [&] {
        if (fs::exists(blocked)) fs::rename(blocked, blocked + ".away");
        WriteBytes(blocked, "");
    };
    if (GetParam().atStart) {
        fs::create_directories(dir.File("state"));
        block();
        StartFast();
    }
    window->OpenDocument(path);
    ASSERT_NE(Notice(), nullptr);
    EXPECT_FALSE(Notice()->isVisible());
    const int width = window->width();
    if (!GetParam().atStart) {
        Type("a");
        ASSERT_TRUE(WaitForCopy());
        EXPECT_FALSE(Notice()->isVisible());
        block();
    }
    Type("b");
    const QString failed = WaitForNotice(QString());
    EXPECT_TRUE(failed.startsWith("Unsaved changes cannot be kept in recovery copies: ")) << failed.toStdString();
    if (GetParam().atStart)
        EXPECT_TRUE(failed.endsWith(QString::fromStdString(folder) + " cannot be made.")) << failed.toStdString();
    else
        EXPECT_TRUE(failed.endsWith(QString::fromStdString(std::generic_category().message(ENOTDIR) + "."))) << failed.toStdString();
    // A long notice is cut at the window's edge, never widens the window.
    QTest::qWait(50);
    EXPECT_EQ(window->width(), width);

    fs::remove(blocked);
    if (fs::exists(blocked + ".away")) fs::rename(blocked + ".away", blocked);
    // No further edit is needed: a failed copy is tried again.
    EXPECT_EQ(WaitForNotice(failed), "Recovery copies of unsaved changes are written again.");
    const auto record = WaitForCopy();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->bytes.substr(0, 2), GetParam().atStart ? "bt" : "ab");
}

INSTANTIATE_TEST_SUITE_P(Table, RecoveryNotice, ::testing::ValuesIn(BlockCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DocumentSafety, ChangedOnDiskUnmodifiedIsOfferedAReload)
{
    const std::string path = dir.File("c.webl");
    WriteBytes(path, "first\r\n");
    window->OpenDocument(path);
    WriteBytes(path, "second version\r\n");
    dialogs.messageAnswers.push_back(TMsgResult::Yes);
    window->FormActivate();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].caption, "File changed on disk");
    EXPECT_EQ(dialogs.boxes[0].buttons, TMsgButtons::YesNo);
    EXPECT_EQ(dialogs.boxes[0].text,
              QString::fromStdString("The file\n" + path + "\nwas changed by another program.\n\nDo you want to reload it?"));
    EXPECT_EQ(Parts(window).edCode->FileBytes(), "second version\r\n");
    EXPECT_TRUE(window->Saved());
    window->FormActivate();
    EXPECT_EQ(dialogs.boxes.size(), 1u); // the reloaded file is the remembered one

    // No keeps the text, and the same change is not asked about again.
    WriteBytes(path, "third version!\r\n");
    dialogs.messageAnswers.push_back(TMsgResult::No);
    window->FormActivate();
    window->FormActivate();
    EXPECT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(Parts(window).edCode->FileBytes(), "second version\r\n");
}

TEST_F(DocumentSafety, ChangedOnDiskModifiedWarnsBeforeTheSave)
{
    const std::string path = dir.File("d.webl");
    WriteBytes(path, "mine\r\n");
    window->OpenDocument(path);
    Type("edit ");
    WriteBytes(path, "theirs\r\n");
    window->FormActivate();
    EXPECT_TRUE(dialogs.boxes.empty()); // no question while nothing would be overwritten
    dialogs.messageAnswers.push_back(TMsgResult::No);
    window->SaveFileExecute();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].icon, TMsgIcon::Warning);
    EXPECT_TRUE(dialogs.boxes[0].text.contains("Do you want to overwrite it with your changes?"));
    EXPECT_EQ(ReadBytes(path), "theirs\r\n");
    EXPECT_FALSE(window->Saved());
    // So the close query that saves goes no further either; Yes overwrites.
    dialogs.messageAnswers.push_back(TMsgResult::Yes); // save it?
    dialogs.messageAnswers.push_back(TMsgResult::No);  // overwrite?
    EXPECT_FALSE(window->close());
    EXPECT_EQ(ReadBytes(path), "theirs\r\n");
    dialogs.messageAnswers.push_back(TMsgResult::Yes);
    window->SaveFileExecute();
    EXPECT_EQ(ReadBytes(path), "edit mine\r\n");
    EXPECT_TRUE(window->Saved());
    window->SaveFileExecute(); // saved by us: nothing to ask
    EXPECT_EQ(dialogs.boxes.size(), 4u);
}

TEST_F(DocumentSafety, DeletedOnDiskIsSaidAndSaveCreatesItAgain)
{
    const std::string path = dir.File("e.webl");
    WriteBytes(path, "kept in the editor\r\n");
    window->OpenDocument(path);
    fs::remove(path);
    window->FormActivate();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text,
              QString::fromStdString("The file\n" + path + "\nwas deleted by another program.\n\nSave creates it again."));
    EXPECT_EQ(dialogs.boxes[0].buttons, TMsgButtons::Ok);
    window->FormActivate();
    EXPECT_EQ(dialogs.boxes.size(), 1u); // said once
    window->SaveFileExecute();
    EXPECT_EQ(ReadBytes(path), "kept in the editor\r\n");
    EXPECT_EQ(dialogs.boxes.size(), 1u);
}

TEST_F(DocumentSafety, TouchedWithTheSameBytesAsksNothing)
{
    const std::string path = dir.File("f.webl");
    WriteBytes(path, "same\n"); // read with LF, saved with CR LF: the bytes read are compared
    window->OpenDocument(path);
    WriteBytes(path + ".new", "same\n");
    fs::rename(path + ".new", path); // a new file with the same bytes, as a checkout writes it
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(10));
    window->FormActivate();
    Type("x");
    window->SaveFileExecute();
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(ReadBytes(path), "xsame\r\n");
}

// Save As onto an existing file asks through the dialog's own overwrite prompt, not as a
// change by another program.
TEST_F(DocumentSafety, SaveAsToAnotherExistingFileIsNoChangeOnDisk)
{
    const std::string path = dir.File("g.webl");
    const std::string other = dir.File("h.webl");
    WriteBytes(path, "g\r\n");
    WriteBytes(other, "h\r\n");
    window->OpenDocument(path);
    dialogs.fileAnswers.push_back(other);
    window->SaveFileAsExecute();
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(ReadBytes(other), "g\r\n");
}

// Every way a save can be refused or fail leaves the document modified, so that nothing
// after it (an activation, the close, the copy's timer) takes the edits for saved.
struct TRefusedSave {
    const char* name;
    std::function<void(const std::string& path, TScriptedDialogs&)> arrange;
    bool saveAs;
    std::optional<std::string> diskAfter; // the file's bytes afterwards; nullopt: no file
    bool failure;                         // an error box rather than a refusal
};

const TRefusedSave RefusedSaves[] = {
    {"SaveOverwriteNo",
     [](const std::string& path, TScriptedDialogs& d) {
         WriteBytes(path, "theirs\r\n");
         d.messageAnswers.push_back(TMsgResult::No);
     },
     false, "theirs\r\n", false},
    // Save As keeping the name ("replace?" answered Yes in the dialog), then No to the overwrite.
    {"SaveAsSameNameOverwriteNo",
     [](const std::string& path, TScriptedDialogs& d) {
         WriteBytes(path, "theirs\r\n");
         d.fileAnswers.push_back(path);
         d.messageAnswers.push_back(TMsgResult::No);
     },
     true, "theirs\r\n", false},
    // "replace?" answered No, then the dialog closed.
    {"SaveAsReplaceNo", [](const std::string&, TScriptedDialogs& d) { d.fileAnswers.push_back(std::nullopt); }, true,
     "on disk\r\n", false},
    {"WriteError", [](const std::string& path, TScriptedDialogs&) { ::chmod(path.c_str(), 0444); }, false,
     "on disk\r\n", true},
    {"FolderDeleted", [](const std::string& path, TScriptedDialogs&) { fs::remove_all(fs::path(path).parent_path()); },
     false, std::nullopt, true},
};

class RefusedSave : public DocumentSafety, public ::testing::WithParamInterface<TRefusedSave> {};

TEST_P(RefusedSave, KeepsTheDocumentModifiedAndItsCopy)
{
    const TRefusedSave& c = GetParam();
    fs::create_directories(dir.File("work"));
    const std::string path = dir.File("work/doc.webl");
    WriteBytes(path, "on disk\r\n");
    window->OpenDocument(path);
    Type("mine ");
    const auto copy = WaitForCopy();
    ASSERT_TRUE(copy);
    c.arrange(path, dialogs);
    bool wrote = true;
    window->Guarded([&] { wrote = false; wrote = c.saveAs ? window->SaveFileAsExecute() : window->SaveFileExecute(); });
    EXPECT_FALSE(wrote);
    EXPECT_EQ(dialogs.errors.size(), c.failure ? 1u : 0u);
    if (c.failure) {
        EXPECT_EQ(dialogs.errors[0].split('\n')[0], QString::fromStdString("Cannot create file " + path));
    }
    EXPECT_TRUE(dialogs.messageAnswers.empty() && dialogs.fileAnswers.empty()) << "a question was not asked";
    EXPECT_FALSE(window->Saved());
    EXPECT_EQ(window->FileName(), path);
    if (c.diskAfter) {
        EXPECT_EQ(ReadBytes(path), *c.diskAfter);
    } else {
        EXPECT_FALSE(fs::exists(path));
    }

    // The copy's timer finds the edits unsaved and keeps the copy.
    QTest::qWait(200);
    window->FlushRecovery();
    const auto copies = Copies(folder);
    ASSERT_EQ(copies.size(), 1u);
    const auto kept = ParseRecoveryFile(ReadBytes(copies[0]));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->bytes, "mine on disk\r\n");

    // No reload is offered for the unsaved edits, and the close asks to save them.
    const size_t boxes = dialogs.boxes.size();
    window->FormActivate();
    EXPECT_EQ(dialogs.boxes.size(), boxes);
    dialogs.messageAnswers.push_back(TMsgResult::Cancel);
    EXPECT_FALSE(window->close());
    ASSERT_EQ(dialogs.boxes.size(), boxes + 1);
    EXPECT_EQ(dialogs.boxes.back().caption, "Save confirmation");
    EXPECT_EQ(Parts(window).edCode->FileBytes(), "mine on disk\r\n");
    EXPECT_EQ(Copies(folder).size(), 1u);
    ::chmod(path.c_str(), 0644);
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedSave, ::testing::ValuesIn(RefusedSaves),
                         [](const auto& info) { return std::string(info.param.name); });

// Saved as under another name of the open file: the absolute name a dialog gives for a file
// opened by a relative name (as the command line gives it), a symbolic link or a hard link to
// it. It is the same file, so another program's change is asked about.
TEST_F(DocumentSafety, SaveAsOntoTheOpenFileSpelledOtherwiseAsksBeforeOverwriting)
{
    const TInFolder inFolder(dir.Path()); // the program's folder does not change while it runs
    struct Case {
        const char* name;
        const char* opened;   // in the test's folder
        const char* chosen;   // another name of it, made by makeName
        std::function<void(const std::string& file, const std::string& name)> makeName;
    };
    const auto sameName = [](const std::string&, const std::string&) {};
    const auto symlink = [](const std::string& file, const std::string& name) { fs::create_symlink(file, name); };
    const auto hardLink = [](const std::string& file, const std::string& name) { fs::create_hard_link(file, name); };
    for (const Case& c : {Case{"relative, then absolute", "rel.webl", "rel.webl", sameName},
                          Case{"a symbolic link", "target1.webl", "symlink.webl", symlink},
                          Case{"a hard link", "target2.webl", "hardlink.webl", hardLink}}) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.File(c.opened);
        WriteBytes(file, "mine\r\n");
        c.makeName(file, dir.File(c.chosen));
        if (!window->Saved()) dialogs.messageAnswers.push_back(TMsgResult::No); // the last case's edits
        window->OpenDocument(c.opened);
        dialogs.boxes.clear();
        Type("edit ");
        WriteBytes(file, "theirs\r\n");
        dialogs.fileAnswers.push_back(dir.File(c.chosen));
        dialogs.messageAnswers.push_back(TMsgResult::No);
        EXPECT_FALSE(window->SaveFileAsExecute());
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_TRUE(dialogs.boxes[0].text.contains("Do you want to overwrite it with your changes?"));
        EXPECT_EQ(ReadBytes(file), "theirs\r\n");
        EXPECT_FALSE(window->Saved());
    }
}

// Declining the reload of an unmodified document keeps text the file no longer holds: the
// next save asks before overwriting the other program's version, whether the reload was
// declined at an activation or by the save itself.
TEST_F(DocumentSafety, ADeclinedReloadIsAskedAboutAtTheNextSave)
{
    for (const bool atActivation : {true, false}) {
        SCOPED_TRACE(atActivation ? "declined at an activation" : "declined by the save");
        dialogs.boxes.clear();
        const std::string path = dir.File(atActivation ? "r1.webl" : "r2.webl");
        WriteBytes(path, "mine\r\n");
        window->OpenDocument(path);
        WriteBytes(path, "theirs, longer\r\n");
        if (atActivation) {
            dialogs.messageAnswers.push_back(TMsgResult::No); // reload?
            window->FormActivate();
            window->FormActivate(); // the same change is not offered again
            ASSERT_EQ(dialogs.boxes.size(), 1u);
            EXPECT_TRUE(dialogs.boxes[0].text.contains("Do you want to reload it?"));
        } else {
            dialogs.messageAnswers.push_back(TMsgResult::No); // reload?
        }
        dialogs.messageAnswers.push_back(TMsgResult::No); // overwrite?
        EXPECT_FALSE(window->SaveFileExecute());
        ASSERT_EQ(dialogs.boxes.size(), 2u);
        EXPECT_TRUE(dialogs.boxes[0].text.contains("Do you want to reload it?"));
        EXPECT_TRUE(dialogs.boxes[1].text.contains("Do you want to overwrite it with your changes?"));
        EXPECT_EQ(ReadBytes(path), "theirs, longer\r\n");
        EXPECT_EQ(Parts(window).edCode->FileBytes(), "mine\r\n");
        EXPECT_FALSE(window->Saved()); // so a close asks before the text goes

        dialogs.messageAnswers.push_back(TMsgResult::Yes);
        EXPECT_TRUE(window->SaveFileExecute());
        EXPECT_EQ(ReadBytes(path), "mine\r\n");
        EXPECT_TRUE(window->Saved());
    }
}

// A NUL byte ends the text: the rest of the file is said at load and kept unless the user
// agrees to a save that drops it. A program's binary is such a file.
TEST_F(DocumentSafety, BytesAfterANulAreSaidAtLoadAndKeptUnlessASaveIsConfirmed)
{
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::string binary = ReadBytes("/bin/true");
    ASSERT_NE(binary.find('\0'), std::string::npos);
    for (const Case& c : {Case{"text with a NUL", "line one\r\nline\0two\r\nthree\r\n"s},
                          Case{"a NUL first", "\0after"s}, Case{"a binary", binary}}) {
        SCOPED_TRACE(c.name);
        dialogs.boxes.clear();
        const std::string path = dir.File("nul.bin");
        WriteBytes(path, c.bytes);
        const std::string notShown = std::to_string(c.bytes.size() - c.bytes.find('\0'));
        window->OpenDocument(path);
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.boxes[0].caption, "File not shown whole");
        EXPECT_EQ(dialogs.boxes[0].buttons, TMsgButtons::Ok);
        EXPECT_TRUE(dialogs.boxes[0].text.contains(QString::fromStdString(path)));
        EXPECT_TRUE(dialogs.boxes[0].text.contains(QString::fromStdString(" " + notShown + " bytes")))
            << dialogs.boxes[0].text.toStdString() << " / " << notShown;

        // Save, also without an edit, asks; No keeps the file whole.
        dialogs.messageAnswers.push_back(TMsgResult::No);
        EXPECT_FALSE(window->SaveFileExecute());
        ASSERT_EQ(dialogs.boxes.size(), 2u);
        EXPECT_EQ(dialogs.boxes[1].buttons, TMsgButtons::YesNo);
        EXPECT_TRUE(dialogs.boxes[1].text.contains(QString::fromStdString(" " + notShown + " bytes")));
        EXPECT_EQ(ReadBytes(path), c.bytes);
        // Save As onto the same name asks as well; to another name nothing is lost.
        dialogs.fileAnswers.push_back(path);
        dialogs.messageAnswers.push_back(TMsgResult::No);
        EXPECT_FALSE(window->SaveFileAsExecute());
        EXPECT_EQ(dialogs.boxes.size(), 3u);
        EXPECT_EQ(ReadBytes(path), c.bytes);
        const std::string shown = Parts(window).edCode->FileBytes();
        dialogs.fileAnswers.push_back(dir.File("other.txt"));
        EXPECT_TRUE(window->SaveFileAsExecute());
        EXPECT_EQ(dialogs.boxes.size(), 3u);
        EXPECT_EQ(ReadBytes(dir.File("other.txt")), shown);

        // Yes saves the text shown; what is on disk then is shown whole.
        window->OpenDocument(path);
        EXPECT_EQ(dialogs.boxes.size(), 4u);
        dialogs.messageAnswers.push_back(TMsgResult::Yes);
        EXPECT_TRUE(window->SaveFileExecute());
        EXPECT_EQ(ReadBytes(path), shown);
        EXPECT_TRUE(window->SaveFileExecute());
        EXPECT_EQ(dialogs.boxes.size(), 5u);
        dialogs.messageAnswers.clear();
    }
}

// A reload offered for another program's change says so too.
TEST_F(DocumentSafety, AReloadOfAFileWithANulSaysWhatIsNotShown)
{
    const std::string path = dir.File("reload.webl");
    WriteBytes(path, "first\r\n");
    window->OpenDocument(path);
    WriteBytes(path, "second\0hidden"s);
    dialogs.messageAnswers.push_back(TMsgResult::Yes);
    window->FormActivate();
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[1].caption, "File not shown whole");
    EXPECT_TRUE(dialogs.boxes[1].text.contains(" 7 bytes")) << dialogs.boxes[1].text.toStdString();
    EXPECT_EQ(Parts(window).edCode->FileBytes(), "second\r\n");
    dialogs.messageAnswers.push_back(TMsgResult::No);
    EXPECT_FALSE(window->SaveFileExecute());
    EXPECT_EQ(ReadBytes(path), "second\0hidden"s);
}

// A file with a NUL that another program changed or deleted while it was open: once the user
// agreed to overwrite the other program's version, the save asks about bytes not shown only
// when that version has some, and gives their number; a deleted file has none to lose.
struct TNulChangeCase {
    const char* name;
    std::optional<std::string> theirs; // what the other program leaves; nullopt: it deletes the file
    bool atActivation;                 // the reload is declined at an activation, else by the save
    const char* notShownAsked;         // " <n> bytes" of the question about them; nullptr: no such question
};

const TNulChangeCase NulChangeCases[] = {
    {"NulRemovedReloadDeclinedAtActivation", "b other\r\n"s, true, nullptr},
    {"NulRemovedReloadDeclinedBySave", "b other\r\n"s, false, nullptr},
    {"OtherBytesAfterTheNul", "b\0xyz"s, true, " 4 bytes"},
    {"Deleted", std::nullopt, true, nullptr},
};

class NulFileChanged : public DocumentSafety, public ::testing::WithParamInterface<TNulChangeCase> {};

TEST_P(NulFileChanged, TheSaveAsksOnlyAboutBytesTheFileNowHolds)
{
    const TNulChangeCase& c = GetParam();
    const std::string path = dir.File("changed.webl");
    WriteBytes(path, "a\0hidden"s);
    window->OpenDocument(path);
    ASSERT_EQ(dialogs.boxes.size(), 1u); // 7 bytes not shown
    if (c.theirs) WriteBytes(path, *c.theirs);
    else fs::remove(path);
    if (c.atActivation) {
        if (c.theirs) dialogs.messageAnswers.push_back(TMsgResult::No); // reload?
        window->FormActivate();
    } else if (c.theirs) {
        dialogs.messageAnswers.push_back(TMsgResult::No); // reload?, asked by the save
    }
    if (c.theirs) dialogs.messageAnswers.push_back(TMsgResult::Yes); // overwrite?
    dialogs.messageAnswers.push_back(TMsgResult::No);                // bytes not shown: keep them
    const bool saved = window->SaveFileExecute();

    std::vector<std::string> notShown;
    for (size_t i = 1; i < dialogs.boxes.size(); ++i)
        if (dialogs.boxes[i].caption == "File not shown whole") notShown.push_back(dialogs.boxes[i].text.toStdString());
    if (c.notShownAsked) {
        ASSERT_EQ(notShown.size(), 1u);
        EXPECT_NE(notShown[0].find(c.notShownAsked), std::string::npos) << notShown[0];
        EXPECT_FALSE(saved);
        EXPECT_EQ(ReadBytes(path), *c.theirs);
    } else {
        EXPECT_EQ(notShown, std::vector<std::string>());
        EXPECT_TRUE(saved);
        EXPECT_EQ(ReadBytes(path), "a\r\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, NulFileChanged, ::testing::ValuesIn(NulChangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct TDropCase {
    const char* name;
    bool onEditor;
};

const TDropCase DropCases[] = {{"OnTheWindow", false}, {"OnTheEditor", true}};

class FileDrop : public DocumentSafety, public ::testing::WithParamInterface<TDropCase> {};

TEST_P(FileDrop, OpensTheFileAfterTheSavePrompt)
{
    const std::string path = dir.File("dropped.webl");
    WriteBytes(path, "dropped text\r\n");
    Type("unsaved");
    QWidget* target = GetParam().onEditor ? Parts(window).edCode->viewport() : static_cast<QWidget*>(window.get());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    data.setText(QUrl::fromLocalFile(QString::fromStdString(path)).toString()); // as file managers add
    // A drag enters before it drops, as with a mouse: Qt delivers the drop to the widget
    // that accepted the entering drag.
    const auto dragAndDrop = [&] {
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        EXPECT_TRUE(drop.isAccepted());
    };

    dialogs.messageAnswers.push_back(TMsgResult::Cancel);
    dragAndDrop();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].caption, "Save confirmation");
    EXPECT_EQ(Parts(window).edCode->FileBytes(), "unsaved\r\n"); // cancelled: nothing opened, nothing inserted

    dialogs.messageAnswers.push_back(TMsgResult::No);
    dragAndDrop();
    EXPECT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(window->FileName(), path);
    EXPECT_EQ(Parts(window).edCode->FileBytes(), "dropped text\r\n");
    EXPECT_TRUE(window->Saved());
    EXPECT_EQ(Parts(window).Pages->currentWidget(), Parts(window).tsCode);
}

// A file manager puts a name that is not valid UTF-8 into the URL percent-encoded: the file
// opened is the one with those bytes.
TEST_F(DocumentSafety, ADroppedNameThatIsNotUtf8OpensThatFile)
{
    const std::string path = dir.File("caf\xe9.webl");
    WriteBytes(path, "latin-1 name\r\n");
    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"),
                 "file://" + QByteArray::fromStdString(path).toPercentEncoding("/") + "\r\n");
    ASSERT_EQ(data.urls().size(), 1);
    const QPoint at = window->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors[0].toStdString();
    EXPECT_EQ(window->FileName(), path);
    EXPECT_EQ(Parts(window).edCode->FileBytes(), "latin-1 name\r\n");
}

INSTANTIATE_TEST_SUITE_P(Table, FileDrop, ::testing::ValuesIn(DropCases),
                         [](const auto& info) { return std::string(info.param.name); });


} // namespace
