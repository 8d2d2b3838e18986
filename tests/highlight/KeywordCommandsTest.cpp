// The keyword list as the window manages it: loaded at the first show, replaced from a
// file, restored to the defaults, and what the editor then paints as keywords.
#include "support/MainWindowFixture.h"

#include "highlight/KeywordList.h"
#include "highlight/mwMyGeneralSyn.h"
#include "support/MainWindowParts.h"

#include <QAction>
#include <QApplication>

namespace {

constexpr int KeywordStyle = 2;
constexpr int IdentifierStyle = 1;

class KeywordCommands : public MainWindowFixture {
protected:
    void SetUp() override {} // each test starts the window after preparing the settings

    size_t Entries() { return static_cast<size_t>(window->shWebl().KeyWords().Count()); }
    // The style the editor gives the first character of the script.
    int StyleOfFirstWord(const std::string& script)
    {
        Parts(window).edCode->SetFileBytes(script);
        Parts(window).edCode->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
        return static_cast<int>(Parts(window).edCode->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 0UL));
    }
};

TEST_F(KeywordCommands, FirstStartUsesTheDefaultsAndStoresNothing)
{
    Start();
    EXPECT_EQ(Entries(), 168u);
    EXPECT_FALSE(store->ReadString("", "KeyWords")); // the list is not stored
    EXPECT_EQ(StyleOfFirstWord("PrintLn"), KeywordStyle);
    EXPECT_EQ(StyleOfFirstWord("println"), IdentifierStyle); // case-sensitive
}

TEST_F(KeywordCommands, StoredValueReplacesTheList)
{
    struct TCase {
        const char* name;
        std::optional<std::string> stored; // nothing: the key exists without "KeyWords"
        size_t entries;
        int printStyle;
    };
    const TCase cases[] = {
        {"no_value_gives_defaults", std::nullopt, 168, KeywordStyle},
        {"empty_value_gives_no_keywords", "", 0, IdentifierStyle},
        {"stored_list", "Hash\r\nPrint\r\n", 2, KeywordStyle},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        window.reset();
        std::filesystem::remove(dir.File("config/Quillrun/Quillrun.ini"));
        IniRegistryStore prepare(dir.File("config/Quillrun/Quillrun.ini"));
        ASSERT_TRUE(prepare.CreateKey(""));
        if (c.stored) prepare.WriteString("", "KeyWords", *c.stored);
        prepare.Flush();
        const std::string before = ReadBytes(prepare.FilePath());
        Start();
        EXPECT_EQ(Entries(), c.entries);
        EXPECT_EQ(StyleOfFirstWord("Print"), c.printStyle);
        EXPECT_EQ(ReadBytes(prepare.FilePath()), before); // loading writes nothing
    }
}

TEST_F(KeywordCommands, LoadingAFileReplacesStoresAndRepaints)
{
    Start();
    const std::string file = dir.File("my.keys");
    WriteBytes(file, "print\rPrint\nforeach\r\n");
    Parts(window).edCode->SetFileBytes("foreach x");
    dialogs.fileAnswers = {file};
    Parts(window).acLoadKeywords->trigger();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr); // the hourglass is gone again
    ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
    EXPECT_EQ(dialogs.fileDialogs[0].filter,
              "Keyword files (*.keys)|*.keys|Text files (*.txt)|*.txt|All files (*.*)|*");
    EXPECT_TRUE(dialogs.fileDialogs[0].createPrompt);
    EXPECT_EQ(Entries(), 2u); // "Print" equals "print" apart from case: the first stays
    EXPECT_EQ(store->ReadString("", "KeyWords", "?"), "foreach\r\nprint\r\n");
    Parts(window).edCode->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
    EXPECT_EQ(Parts(window).edCode->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 0UL), KeywordStyle);
}

// The lines on screen show the new list as soon as a command returns: nothing styles the
// text in between, no caret move and no paint. The screen is in the middle of a long script
// below an open comment, so the lines above it must be scanned for the state they carry.
TEST_F(KeywordCommands, CommandsRecolourTheShownLinesAtOnce)
{
    Start();
    Parts(window).Pages->setCurrentWidget(Parts(window).tsCode);
    std::string script = "/* open\n";
    for (int i = 1; i < 400; ++i) script += i == 150 ? "end */\n" : "PrintLn zebra\n";
    Parts(window).edCode->SetFileBytes(script);
    auto send = [&](unsigned int msg, unsigned long w = 0, long l = 0) {
        return Parts(window).edCode->SendScintilla(msg, w, l);
    };
    send(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, 200);
    QApplication::processEvents(); // paints, and so styles, the lines on screen
    const long first = send(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
    const long shown = send(QsciScintillaBase::SCI_LINESONSCREEN);
    ASSERT_EQ(first, 200);
    ASSERT_GT(shown, 3);
    const auto styleAt = [&](long line, long column) {
        return static_cast<int>(send(QsciScintillaBase::SCI_GETSTYLEAT,
                                     static_cast<unsigned long>(send(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                                                     static_cast<unsigned long>(line)) + column)));
    };
    // Each shown line: the style of "PrintLn" and of "zebra".
    const auto shownStyles = [&] {
        std::vector<std::pair<int, int>> styles;
        for (long line = first; line < first + shown; ++line) styles.emplace_back(styleAt(line, 0), styleAt(line, 8));
        return styles;
    };
    const auto all = [&](int printLn, int zebra) {
        return std::vector<std::pair<int, int>>(static_cast<size_t>(shown), {printLn, zebra});
    };
    ASSERT_EQ(shownStyles(), all(KeywordStyle, IdentifierStyle));

    const std::string file = dir.File("zebra.keys");
    WriteBytes(file, "zebra\r\n");
    dialogs.fileAnswers = {file};
    Parts(window).acLoadKeywords->trigger();
    EXPECT_EQ(shownStyles(), all(IdentifierStyle, KeywordStyle)) << "after loading keywords";

    Parts(window).acRestoreDefaultKeyWords->trigger();
    EXPECT_EQ(shownStyles(), all(KeywordStyle, IdentifierStyle)) << "after restoring the defaults";
}

TEST_F(KeywordCommands, CancelledOrUnreadableFileChangesNothing)
{
    Start();
    dialogs.fileAnswers = {std::nullopt};
    Parts(window).acLoadKeywords->trigger();
    EXPECT_EQ(Entries(), 168u);
    const std::string missing = dir.File("missing.keys");
    dialogs.fileAnswers = {missing};
    Parts(window).acLoadKeywords->trigger();
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0], QString::fromStdString("Cannot open file " + missing + "\nNo such file or folder."));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Entries(), 168u);
    EXPECT_FALSE(store->ReadString("", "KeyWords"));
}

TEST_F(KeywordCommands, RestoreDefaultsForgetsTheStoredList)
{
    // Without the program's key nothing changes, even a list loaded from a file. The key is
    // missing while the settings file cannot be read (here a folder stands in its place).
    const std::string settings = dir.File("config/Quillrun/Quillrun.ini");
    ASSERT_TRUE(std::filesystem::create_directories(settings));
    Start();
    window->shWebl().KeyWords().Clear();
    Parts(window).acRestoreDefaultKeyWords->trigger();
    EXPECT_EQ(Entries(), 0u);
    EXPECT_TRUE(dialogs.errors.empty());
    Stop();
    std::filesystem::remove_all(settings);

    Start();
    store->WriteString("", "KeyWords", "only\r\n");
    Parts(window).acRestoreDefaultKeyWords->trigger();
    EXPECT_EQ(Entries(), 168u);
    EXPECT_FALSE(store->ReadString("", "KeyWords"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Two windows on one settings file, as two instances of the program: the list one window
// loaded is forgotten by "Restore default keywords" in the other, which never read it, and
// stays forgotten when both close.
TEST_F(KeywordCommands, RestoreDefaultsInOneWindowForgetsAListAnotherStored)
{
    Start();
    IniRegistryStore otherStore(store->FilePath());
    TMainServices services;
    services.store = &otherStore;
    services.dialogs = &dialogs;
    auto other = std::make_unique<TfmQuillrunMain>(std::move(services));
    other->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(other.get()));
    const std::string file = dir.File("other.keys");
    WriteBytes(file, "Hash\r\nPrint\r\n");
    dialogs.fileAnswers = {file};
    Parts(other).acLoadKeywords->trigger();
    ASSERT_EQ(IniRegistryStore(store->FilePath()).ReadString("", "KeyWords"), "Hash\r\nPrint\r\n");

    Parts(window).acRestoreDefaultKeyWords->trigger();
    EXPECT_FALSE(IniRegistryStore(store->FilePath()).ReadString("", "KeyWords"));
    other->close();
    window->close();
    other.reset();
    EXPECT_FALSE(IniRegistryStore(store->FilePath()).ReadString("", "KeyWords"));
    EXPECT_TRUE(dialogs.errors.empty());
    Start();
    EXPECT_EQ(Entries(), 168u);
}

// A large script given on the command line: the first paint shows its top lines coloured,
// an open comment carried into the next line included, while the lines below the screen
// are not scanned until they are shown.
TEST_F(KeywordCommands, LargeScriptIsColouredOnItsFirstPaint)
{
    std::string script = "/* a comment\r\nover two lines */ var x;\r\n";
    for (int i = 0; i < 100000; ++i) script += "var line" + std::to_string(i) + " = PrintLn(\"text\"); // note\r\n";
    const std::string path = dir.File("big.webl");
    WriteBytes(path, script);
    Start({path});
    ASSERT_EQ(window->FileName(), path);
    ASSERT_EQ(Parts(window).edCode->LineCount(), 100002);
    const QImage shown = Parts(window).edCode->viewport()->grab().toImage(); // as the screen shows it
    auto send = [&](unsigned int message, unsigned long wParam = 0) {
        return Parts(window).edCode->SendScintilla(message, wParam);
    };
    const long line2 = send(QsciScintillaBase::SCI_POSITIONFROMLINE, 2);
    EXPECT_EQ(send(QsciScintillaBase::SCI_GETSTYLEAT, 0), tokComment);
    EXPECT_EQ(send(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(line2 - 14)), tokComment);
    EXPECT_EQ(send(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(line2 - 6)), KeywordStyle);
    EXPECT_EQ(send(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(line2)), KeywordStyle);
    const long styled = send(QsciScintillaBase::SCI_GETENDSTYLED);
    EXPECT_GE(styled, send(QsciScintillaBase::SCI_POSITIONFROMLINE, 20));
    EXPECT_LT(styled, send(QsciScintillaBase::SCI_GETLENGTH) / 10);
    // The keywords' blue and the comments' red are on the screen.
    bool blue = false, red = false;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb p = shown.pixel(x, y);
            blue = blue || (qBlue(p) > 200 && qRed(p) < 80 && qGreen(p) < 80);
            red = red || (qRed(p) > 200 && qBlue(p) < 80 && qGreen(p) < 80);
        }
    EXPECT_TRUE(blue);
    EXPECT_TRUE(red);
}

} // namespace
