// The code editor: its key bindings, the change event, the undo limit, typing runs, focus
// keys and the line model behind the document.
#include "util/ui/mwCustomEdit.h"
#include "support/ChangeSpy.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

using C = TEditorCommand;

// Records the command each key press selects, then carries it out.
class TRecordingEdit : public TmwCustomEdit {
public:
    std::vector<C> commands;
    // The command is noted before the base class carries it out, so the list shows what a key
    // selected even when the command then changes nothing. Keys that only type text leave the list
    // empty, which other tests rely on.
    void ExecuteCommand(C command) override
    {
        commands.push_back(command);
        TmwCustomEdit::ExecuteCommand(command);
    }
};

// Shows a real window with the editor and a line edit below it, since focus, key and drawing tests
// need an exposed window. The layout makes both widgets children of host, so host deletes them and
// the raw pointers are valid as long as it lives.
class CodeEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(host.get());
        edit = new TRecordingEdit;
        other = new QLineEdit;
        layout->addWidget(edit);
        layout->addWidget(other);
        host->resize(400, 300);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        host->activateWindow();
        edit->setFocus();
        // Connected last, so nothing that happens while the window is set up is counted.
        edit->OnChange = [this] { ++changes; };
    }
    void Load(const std::string& bytes) { edit->SetFileBytes(bytes); }

    std::unique_ptr<QWidget> host;
    TRecordingEdit* edit = nullptr;
    QLineEdit* other = nullptr;
    int changes = 0;
};

struct TBindingRow {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    C command;
};

TEST_F(CodeEditor, EveryKeyBindingSelectsItsCommand)
{
    const Qt::KeyboardModifiers N = Qt::NoModifier, S = Qt::ShiftModifier, K = Qt::ControlModifier,
                                SK = Qt::ShiftModifier | Qt::ControlModifier, A = Qt::AltModifier,
                                SA = Qt::ShiftModifier | Qt::AltModifier;
    std::vector<TBindingRow> rows = {
        {Qt::Key_Up, N, C::ecUp}, {Qt::Key_Up, S, C::ecSelUp}, {Qt::Key_Up, K, C::ecScrollUp},
        {Qt::Key_Down, N, C::ecDown}, {Qt::Key_Down, S, C::ecSelDown}, {Qt::Key_Down, K, C::ecScrollDown},
        {Qt::Key_Left, N, C::ecLeft}, {Qt::Key_Left, S, C::ecSelLeft}, {Qt::Key_Left, K, C::ecWordLeft},
        {Qt::Key_Left, SK, C::ecSelWordLeft}, {Qt::Key_Right, N, C::ecRight}, {Qt::Key_Right, S, C::ecSelRight},
        {Qt::Key_Right, K, C::ecWordRight}, {Qt::Key_Right, SK, C::ecSelWordRight},
        {Qt::Key_PageUp, N, C::ecPageUp}, {Qt::Key_PageUp, S, C::ecSelPageUp}, {Qt::Key_PageUp, K, C::ecPageTop},
        {Qt::Key_PageUp, SK, C::ecSelPageTop}, {Qt::Key_PageDown, N, C::ecPageDown},
        {Qt::Key_PageDown, S, C::ecSelPageDown}, {Qt::Key_PageDown, K, C::ecPageBottom},
        {Qt::Key_PageDown, SK, C::ecSelPageBottom}, {Qt::Key_Home, N, C::ecLineStart},
        {Qt::Key_Home, S, C::ecSelLineStart}, {Qt::Key_Home, K, C::ecEditorTop}, {Qt::Key_Home, SK, C::ecSelEditorTop},
        {Qt::Key_End, N, C::ecLineEnd}, {Qt::Key_End, S, C::ecSelLineEnd}, {Qt::Key_End, K, C::ecEditorBottom},
        {Qt::Key_End, SK, C::ecSelEditorBottom}, {Qt::Key_Insert, N, C::ecToggleMode}, {Qt::Key_Insert, S, C::ecPaste},
        {Qt::Key_Insert, K, C::ecCopy}, {Qt::Key_Delete, N, C::ecDeleteChar}, {Qt::Key_Delete, S, C::ecCut},
        {Qt::Key_Backspace, N, C::ecDeleteLastChar}, {Qt::Key_Backspace, K, C::ecDeleteLastWord},
        {Qt::Key_Return, N, C::ecLineBreak}, {Qt::Key_Backspace, A, C::ecUndo}, {Qt::Key_Backspace, SA, C::ecRedo},
        {Qt::Key_A, K, C::ecSelectAll}, {Qt::Key_C, K, C::ecCopy}, {Qt::Key_V, K, C::ecPaste}, {Qt::Key_X, K, C::ecCut},
        {Qt::Key_Z, K, C::ecUndo}, {Qt::Key_Z, SK, C::ecRedo}, {Qt::Key_M, K, C::ecLineBreak},
        {Qt::Key_N, K, C::ecInsertLine}, {Qt::Key_T, K, C::ecDeleteWord}, {Qt::Key_Y, K, C::ecDeleteLine},
        {Qt::Key_Y, SK, C::ecDeleteEOL}, {Qt::Key_I, SK, C::ecBlockIndent}, {Qt::Key_U, SK, C::ecBlockUnindent},
    };
    for (int n = 0; n < 10; ++n) {
        // The ten marker commands of each kind are reached by adding the digit to the first one,
        // as with the digit keys. This holds only while the enumerators for 0 to 9 stay
        // consecutive in TEditorCommand.
        rows.push_back({static_cast<Qt::Key>(Qt::Key_0 + n), K, static_cast<C>(static_cast<int>(C::ecGotoMarker0) + n)});
        rows.push_back({static_cast<Qt::Key>(Qt::Key_0 + n), SK, static_cast<C>(static_cast<int>(C::ecSetMarker0) + n)});
    }
    // 53 rows are written out above and the loop adds 20. The second check ties this table to the
    // editor's own list: a binding added there without a row here changes the count and fails.
    ASSERT_EQ(rows.size(), 73u);
    ASSERT_EQ(EditorKeyBindings().size(), 73u);
    Load("alpha beta\r\ngamma delta\r\n");
    for (const TBindingRow& row : rows) {
        // Emptied before each key so that a size of one means this key selected exactly one
        // command. The keys do run and edit the text one after another; only the command they
        // select is compared, not its effect.
        edit->commands.clear();
        QTest::keyClick(edit, row.key, row.modifiers);
        ASSERT_EQ(edit->commands.size(), 1u) << "key " << row.key << " modifiers " << row.modifiers;
        EXPECT_EQ(edit->commands[0], row.command) << "key " << row.key << " modifiers " << row.modifiers;
    }
}

// One continuous session: each step starts from the text, caret and selection the one before it
// left, so a step cannot be moved or removed alone. Carets are given as column then line, both
// counted from 1.
TEST_F(CodeEditor, BindingsDoTheirJob)
{
    Load("alpha beta\r\ngamma delta\r\n");
    edit->SetCaretXY(1, 1);
    QTest::keyClick(edit, Qt::Key_Right, Qt::ControlModifier);
    // "alpha " fills columns 1 to 6, so the next word begins at column 7. The following Shift+End
    // then selects from there to the line end, "beta".
    EXPECT_EQ(edit->CaretX(), 7); // word right
    QTest::keyClick(edit, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(edit->SelText(), "beta");
    QTest::keyClick(edit, Qt::Key_Y, Qt::ControlModifier); // delete line
    EXPECT_EQ(edit->Text(), "gamma delta");
    QTest::keyClick(edit, Qt::Key_N, Qt::ControlModifier); // insert line, caret stays
    EXPECT_EQ(edit->Text(), "\ngamma delta");
    EXPECT_EQ(edit->CaretY(), 1);
    // Column 3 of "gamma delta" lies between "ga" and "mma". The bookmark has to bring back the
    // column as well as the line, because the later delete to the line end starts there and leaves
    // "ga".
    edit->SetCaretXY(3, 2);
    QTest::keyClick(edit, Qt::Key_5, Qt::ShiftModifier | Qt::ControlModifier); // set bookmark 5
    edit->SetCaretXY(1, 1);
    QTest::keyClick(edit, Qt::Key_5, Qt::ControlModifier);
    EXPECT_EQ(edit->CaretY(), 2);
    EXPECT_EQ(edit->CaretX(), 3);
    QTest::keyClick(edit, Qt::Key_Y, Qt::ShiftModifier | Qt::ControlModifier); // delete to line end
    EXPECT_EQ(edit->Text(), "\nga");
    QTest::keyClick(edit, Qt::Key_I, Qt::ShiftModifier | Qt::ControlModifier); // indent block
    EXPECT_EQ(edit->Text(), "\n ga");
    QTest::keyClick(edit, Qt::Key_U, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(edit->Text(), "\nga");
    QTest::keyClick(edit, Qt::Key_Q, Qt::ControlModifier); // unbound: types nothing
    EXPECT_EQ(edit->Text(), "\nga");
}

// Windows reports AltGr as Ctrl+Alt, so a key event with those modifiers has to type when it
// carries a printable character. A control character such as 0x11 or no text at all types nothing,
// and neither does a letter that comes with Ctrl alone or Alt alone.
TEST_F(CodeEditor, LayoutCharactersTypeWhateverModifiersCarryThem)
{
    const Qt::KeyboardModifiers CtrlAlt = Qt::ControlModifier | Qt::AltModifier;
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        std::string typed;
    } rows[] = {
        {"Windows AltGr+Q (German)", Qt::Key_Q, CtrlAlt, QStringLiteral("@"), "@"},
        {"Windows AltGr+8 (German)", Qt::Key_8, CtrlAlt, QStringLiteral("["), "["},
        {"Windows AltGr+0 (French)", Qt::Key_0, CtrlAlt, QStringLiteral("@"), "@"},
        {"Linux AltGr+Q (German)", Qt::Key_At, Qt::GroupSwitchModifier, QStringLiteral("@"), "@"},
        {"Ctrl+Alt+Q without a character", Qt::Key_Q, CtrlAlt, QString(QChar(0x11)), ""},
        {"Ctrl+Alt+Q without text", Qt::Key_Q, CtrlAlt, QString(), ""},
        {"unbound Ctrl+Q", Qt::Key_Q, Qt::ControlModifier, QStringLiteral("q"), ""},
        {"unbound Alt+Q", Qt::Key_Q, Qt::AltModifier, QStringLiteral("q"), ""},
    };
    for (const auto& row : rows) {
        Load("");
        edit->commands.clear();
        // The event carries the text given in the row, so the test does not depend on the keyboard
        // layout of the machine.
        QTest::sendKeyEvent(QTest::Click, edit, row.key, row.text, row.modifiers);
        EXPECT_EQ(edit->Text(), row.typed) << row.name;
        // Ctrl+8 and Ctrl+0 are bound to bookmark jumps. The rows with these digits therefore also
        // prove that Ctrl+Alt is not mistaken for Ctrl.
        EXPECT_TRUE(edit->commands.empty()) << row.name;
    }
}

TEST_F(CodeEditor, ChangeEventFiresForUserEditsOnly)
{
    Load("abc\r\n");
    edit->SetFileBytes("other\r\n");
    edit->Clear();
    edit->AddEmptyLine();
    EXPECT_EQ(changes, 0); // the program's own replacements
    QTest::keyClicks(edit, "xy");
    EXPECT_GE(changes, 2);
    const struct {
        const char* name;
        // The order matters, since each edit needs what the previous one left. "xy" becomes "x" by
        // the delete, undo restores "xy", redo gives "x" again, the cut moves that "x" to the
        // clipboard, and the paste has it to insert. A step with nothing to do could not raise the
        // count.
        std::function<void()> act;
    } edits[] = {
        {"delete", [&] { QTest::keyClick(edit, Qt::Key_Backspace); }},
        {"undo", [&] { QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier); }},
        {"redo", [&] { QTest::keyClick(edit, Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier); }},
        {"cut", [&] { edit->selectAll(); QTest::keyClick(edit, Qt::Key_Delete, Qt::ShiftModifier); }},
        {"paste", [&] { QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier); }},
    };
    for (const auto& e : edits) {
        const int before = changes;
        e.act();
        EXPECT_GT(changes, before) << e.name;
    }
}

// Twelve typing steps are made and fifteen undos tried, more than there are steps. Without a limit
// the text would end empty; with ten steps kept, 12 - 10 = 2 letters stay.
TEST_F(CodeEditor, UndoKeepsAtMostTenSteps)
{
    Load("");
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(edit, Qt::Key_Home); // typing elsewhere starts a new undo step
        QTest::keyClick(edit, Qt::Key_A);
    }
    EXPECT_EQ(edit->Text(), std::string(12, 'a'));
    for (int i = 0; i < 15; ++i) QTest::keyClick(edit, Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(edit->Text(), "aa"); // the two oldest typing steps are beyond the limit
}

// A script of `lines` numbered lines, as the file holds it.
std::string NumberedScript(int lines)
{
    std::string script;
    for (int i = 0; i < lines; ++i) script += "var line" + std::to_string(i) + " = 1;\r\n";
    return script;
}

// Each of these leaves the editor with as many undo steps as Scintilla has: Undo goes back
// exactly to the loaded text, and no further. Typing on after a typing run leaves out
// Scintilla's insert notification, so the run must end wherever Scintilla would start a
// new step (an unindent of unindented lines closes one without changing the text).
TEST_F(CodeEditor, UndoStepsStayScintillasWhereverATypingRunEnds)
{
    const struct {
        const char* name;
        std::function<void()> act;
    } endings[] = {
        {"nothing: the run goes on", [] {}},
        {"caret moved away and back", [&] {
             QTest::keyClick(edit, Qt::Key_Left);
             QTest::keyClick(edit, Qt::Key_Right);
         }},
        {"unindent of nothing", [&] { QTest::keyClick(edit, Qt::Key_U, Qt::ShiftModifier | Qt::ControlModifier); }},
        {"paste of nothing", [&] {
             QApplication::clipboard()->clear();
             QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
         }},
        {"typed over a selection", [&] {
             edit->SetBlockBegin(1, 2);
             edit->SetBlockEnd(4, 2);
             QTest::keyClicks(edit, "z");
         }},
        {"focus away and back", [&] {
             other->setFocus();
             edit->setFocus();
         }},
        {"undo and redo", [&] {
             // The undo takes back the run just typed and the redo restores it, so "cd" is typed
             // on the same text as before but after a break in the undo history.
             QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
             QTest::keyClick(edit, Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier);
         }},
        {"line break", [&] { QTest::keyClick(edit, Qt::Key_Return); }},
        {"click", [&] { QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, QPoint(edit->GutterWidth() + 4, 4)); }},
    };
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.name);
        Load(NumberedScript(5));
        const std::string loaded = edit->Text();
        // Column 100 is past the end of the line, which puts the caret at the line end.
        edit->SetCaretXY(100, 3);
        QTest::keyClicks(edit, "ab");
        ending.act();
        QTest::keyClicks(edit, "cd");
        int undos = 0;
        // The editor's own view of what can be undone drives the loop, and Scintilla must agree
        // before every undo. The bound keeps the loop finite if a step were never used up, and it
        // means an ending may not need more steps than the limit.
        while (edit->CanUndoStep() && undos < TmwCustomEdit::MaxUndo) {
            EXPECT_TRUE(edit->SendScintilla(QsciScintillaBase::SCI_CANUNDO)) << "after " << undos << " undos";
            QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
            ++undos;
        }
        EXPECT_EQ(edit->Text(), loaded) << "after " << undos << " undos";
        // The other half of the agreement: when the editor sees no more steps, Scintilla must have
        // none left either. Together with the check in the loop this catches a count that is too
        // high as well as one too low.
        EXPECT_FALSE(edit->SendScintilla(QsciScintillaBase::SCI_CANUNDO));
    }
}

// A run typed at one place: one undo step, a change event, textChanged and an insert
// notification for every key, none of them sent by Scintilla (QScintilla would count the
// text's characters from its start for each one it sends).
TEST_F(CodeEditor, TypingOnTellsEveryKeyWithoutInsertNotifications)
{
    Load(NumberedScript(2000));
    const std::string loaded = edit->Text();
    TChangeSpy spy(edit);
    QSignalSpy textChanged(edit, &QsciScintilla::textChanged);
    edit->SetCaretXY(100, 1000);
    // Read before typing, as the expected notifications are counted from here: each key inserts
    // one byte, so the positions rise by one from lineEnd.
    const int lineEnd = static_cast<int>(edit->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
    QTest::keyClicks(edit, "abcde");
    EXPECT_EQ(edit->Line(999), "var line999 = 1;abcde");
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(textChanged.count(), 5);
    EXPECT_EQ(spy.byScintilla, 0);
    constexpr int typed = QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_PERFORMED_USER;
    const std::vector<TToldChange> told = {
        {lineEnd, typed | QsciScintillaBase::SC_STARTACTION, 1, 0, "a"},
        {lineEnd + 1, typed, 1, 0, "b"},
        {lineEnd + 2, typed, 1, 0, "c"},
        {lineEnd + 3, typed, 1, 0, "d"},
        {lineEnd + 4, typed, 1, 0, "e"},
    };
    EXPECT_EQ(spy.told, told);
    // "var line999 = 1;" has 16 characters and five were typed, so the caret stands just past
    // column 21.
    EXPECT_EQ(edit->CaretX(), 22);
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit->Text(), loaded);
    EXPECT_FALSE(edit->CanUndoStep());
}

// Keys the editor tells the changes of itself while no assistive technology listens, with
// what Scintilla would have sent: the same notifications, field by field, the undo step
// each one starts included, the same change events, and the same undo steps back to the
// loaded text. Each session runs twice: once as it is, and once with Scintilla's
// notifications before a change off its event mask, so that the editor cannot follow the
// changes and Scintilla notifies every one itself.
TEST_F(CodeEditor, KeysTellTheirChangesAsScintillaWould)
{
    // The accented letter takes two bytes in UTF-8 and each euro sign three, so the first line has
    // 12 characters in 17 bytes. Code that mixes up the two counts reports wrong positions or
    // lengths in this text.
    const std::string script = "caf\xC3\xA9 \xE2\x82\xAC\xE2\x82\xAC line\r\nsecond\r\nthird\r\n";
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(edit, k, m); };
    const auto keys = [&](Qt::Key k, int times, Qt::KeyboardModifiers m = Qt::NoModifier) {
        for (int i = 0; i < times; ++i) QTest::keyClick(edit, k, m);
    };
    const auto type = [&](const char* text) { QTest::keyClicks(edit, text); };
    const auto clipboard = [](const char* text) { QApplication::clipboard()->setText(QString::fromUtf8(text)); };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    const struct {
        const char* name;
        int column, line;  // where the caret starts
        // Expected for the run in which the editor tells the changes itself. In the other run the
        // number is not compared, as Scintilla does the notifying there.
        int byScintilla;   // changes Scintilla notifies itself
        std::function<void()> act;
    } sessions[] = {
        {"a typing run", 100, 2, 0, [&] { type("abc"); }},
        {"typing after caret moves", 100, 2, 0, [&] {
             // On the line "second" this gives "esecondacbd": "c" lands between "a" and "b", "d"
             // after them and "e" at the line start. Each caret move ends a run, so the next
             // letter has to be told as the start of a new step.
             type("ab");
             key(Qt::Key_Left);
             type("c");
             key(Qt::Key_Right);
             type("d");
             key(Qt::Key_Home);
             type("e");
         }},
        {"a Backspace run after typing", 100, 2, 0, [&] {
             // Five Backspaces are more than the three letters typed, so the run goes on into the
             // loaded text: "secondxyz" shrinks to "seco", and "w" follows.
             type("xyz");
             keys(Qt::Key_Backspace, 5);
             type("w");
         }},
        {"a Delete run", 1, 2, 0, [&] {
             // Deletes ahead of the caret while it stays in place: "second" becomes "ond", typing
             // makes it "qond", and two more Deletes leave "qd".
             keys(Qt::Key_Delete, 3);
             type("q");
             keys(Qt::Key_Delete, 2);
         }},
        {"Backspace and Delete over characters of two and three bytes", 13, 1, 0, [&] {
             keys(Qt::Key_Backspace, 4);
             key(Qt::Key_Home);
             keys(Qt::Key_Delete, 2);
         }},
        {"line breaks between typing", 100, 2, 0, [&] {
             type("ab");
             key(Qt::Key_Return);
             type("cd");
             keys(Qt::Key_Return, 2);
             key(Qt::Key_Backspace);
         }},
        {"Delete at the end and Backspace at the start change nothing", 1, 1, 0, [&] {
             key(Qt::Key_End, ctrl);
             key(Qt::Key_Delete);
             type("x");
             key(Qt::Key_Home, ctrl);
             key(Qt::Key_Backspace);
             type("y");
         }},
        {"typing over a selection", 1, 2, 0, [&] {
             key(Qt::Key_End, shift);
             type("zy");
             key(Qt::Key_Backspace);
         }},
        {"Backspace, Delete and a line break with a selection", 1, 2, 0, [&] {
             // Three ways to remove a selection in one session. "second" loses "se" to Backspace
             // and "co" to Delete, then the line break replaces "n", so "d" ends up on a line of
             // its own with "k" typed before it.
             keys(Qt::Key_Right, 2, shift);
             key(Qt::Key_Backspace);
             keys(Qt::Key_Right, 2, shift);
             key(Qt::Key_Delete);
             key(Qt::Key_Right, shift);
             key(Qt::Key_Return);
             type("k");
         }},
        {"paste and cut", 100, 2, 0, [&] {
             // The pasted text has a line break, so the caret ends on a new line. After the second
             // paste and a Backspace that line is "tex"; the cut takes all three letters, and the
             // last Backspace, at a line start, removes the break itself.
             clipboard("pasted\ntext");
             key(Qt::Key_V, ctrl);
             type("a");
             key(Qt::Key_V, ctrl);
             key(Qt::Key_Backspace);
             keys(Qt::Key_Left, 3, shift);
             key(Qt::Key_X, ctrl);
             key(Qt::Key_Backspace);
         }},
        // The first change after an undo or a redo: only Scintilla knows its undo step.
        {"undo and redo between edits", 100, 2, 2, [&] {
             // "d" is the first change after an undo and "e" the first after a redo, which makes
             // the 2 expected in this row.
             type("ab");
             key(Qt::Key_Home);
             type("c");
             key(Qt::Key_Z, ctrl);
             type("d");
             key(Qt::Key_Z, ctrl);
             key(Qt::Key_Z, ctrl | shift);
             type("e");
             key(Qt::Key_Backspace);
         }},
        {"overtype", 1, 2, 0, [&] {
             // Insert switches to overtype, so "xy" replaces "se" instead of pushing it on, and
             // the second Insert switches back: "second" ends as "xyzcond". An overtyped character
             // is a removal and an insertion, both of which have to be told.
             key(Qt::Key_Insert);
             type("xy");
             key(Qt::Key_Insert);
             type("z");
         }},
        {"line inserted after the caret", 3, 2, 0, [&] {
             key(Qt::Key_N, ctrl);
             type("a");
             key(Qt::Key_N, ctrl);
             type("b");
         }},
        {"a click and the focus away between typing", 100, 3, 0, [&] {
             type("ab");
             QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, QPoint(edit->GutterWidth() + 4, 4));
             type("cd");
             other->setFocus();
             edit->setFocus();
             type("e");
         }},
        {"paste of nothing between typing", 100, 2, 1, [&] {
             QApplication::clipboard()->clear();
             type("ab");
             key(Qt::Key_Insert, shift);
             type("c");
         }},
        {"commands the editor leaves to Scintilla's notifications", 100, 2, 6, [&] {
             type("ab");
             key(Qt::Key_Backspace, ctrl);
             key(Qt::Key_Backspace);
             key(Qt::Key_I, ctrl | shift);
             type("c");
             key(Qt::Key_Y, ctrl);
             type("d");
         }},
    };
    struct TSession {
        std::vector<TToldChange> told;
        int byScintilla = 0;
        int changes = 0;
        int textChanged = 0;
        std::string text;
        // Keeping the text after every step compares how the edits were grouped. Two runs that
        // both return to the loaded text could still have got there in different steps.
        std::vector<std::string> undone; // the text after each undo step
        bool scintillaCanUndo = false;
    };
    const long mask = edit->SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK);
    const auto run = [&](const auto& session, bool byScintilla) {
        constexpr long before = QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE;
        // Set before the text is loaded and chosen anew for each run. With the two "before" bits
        // off, the editor learns of a change only when it has happened and has to leave the
        // telling to Scintilla.
        edit->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK,
                            static_cast<unsigned long>(byScintilla ? mask & ~before : mask));
        Load(script);
        edit->SetCaretXY(session.column, session.line);
        TSession result;
        // Reset after loading and placing the caret, as the spies are also created only now, so
        // that nothing but the session's own keys is measured.
        changes = 0;
        TChangeSpy spy(edit);
        QSignalSpy textChanged(edit, &QsciScintilla::textChanged);
        session.act();
        // Text and change counts have to be read before the undo loop, because undoing changes the
        // text and fires the change event as well. The notifications are copied after the loop.
        result.text = edit->Text();
        result.changes = changes;
        result.textChanged = static_cast<int>(textChanged.count());
        for (int i = 0; edit->CanUndoStep() && i <= TmwCustomEdit::MaxUndo; ++i) {
            QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
            result.undone.push_back(edit->Text());
        }
        result.scintillaCanUndo = edit->SendScintilla(QsciScintillaBase::SCI_CANUNDO);
        result.told = spy.told;
        result.byScintilla = spy.byScintilla;
        // Puts back the mask saved before the first run, since the editor is shared by all
        // sessions of this test.
        edit->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, static_cast<unsigned long>(mask));
        return result;
    };
    for (const auto& session : sessions) {
        SCOPED_TRACE(session.name);
        // listened is the reference, in which Scintilla notifies every change; quiet is the run
        // under test, in which the editor tells them. The comparisons below expect the two to
        // match in all but who sent the notifications.
        const TSession listened = run(session, true);
        const TSession quiet = run(session, false);
        ASSERT_FALSE(listened.told.empty());
        EXPECT_EQ(quiet.told, listened.told);
        EXPECT_EQ(quiet.byScintilla, session.byScintilla);
        EXPECT_EQ(quiet.text, listened.text);
        EXPECT_EQ(quiet.changes, listened.changes);
        EXPECT_EQ(quiet.textChanged, listened.textChanged);
        EXPECT_EQ(quiet.undone, listened.undone);
        // Has to stop the test here, since back() on an empty vector is undefined.
        ASSERT_FALSE(quiet.undone.empty());
        EXPECT_EQ(quiet.undone.back(), "caf\xC3\xA9 \xE2\x82\xAC\xE2\x82\xAC line\nsecond\nthird");
        EXPECT_FALSE(quiet.scintillaCanUndo);
        EXPECT_FALSE(listened.scintillaCanUndo);
    }
}

// With no assistive technology listening, the editor's accessible object is a plain one:
// QScintilla's own counts the characters up to the caret after every repaint.
TEST_F(CodeEditor, PlainAccessibleWhileNoAssistiveTechnologyListens)
{
    if (QAccessible::isActive()) GTEST_SKIP() << "an assistive technology is active";
    QTest::keyClicks(edit, "x"); // a text event asks Qt for the accessible object
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(edit);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::EditableText);
    // A plain edit role without a text interface is how the test recognises the simple object:
    // with no text interface there is nothing through which the caret's character offset could be
    // asked for.
    EXPECT_EQ(accessible->textInterface(), nullptr);
}

TEST_F(CodeEditor, TabMovesTheFocusOn)
{
    Load("x\r\n");
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(edit->Text(), "x");
}

TEST_F(CodeEditor, ZeroLinesDifferFromOneEmptyLine)
{
    edit->Clear();
    // A file of no bytes has zero lines, and one holding just a line break has a single empty
    // line. Saving has to give back the same bytes, so the editor must tell the two apart. Typing
    // into a document of zero lines creates its first line, which is then saved with a line break.
    EXPECT_EQ(edit->LineCount(), 0);
    EXPECT_EQ(edit->FileBytes(), "");
    edit->AddEmptyLine();
    EXPECT_EQ(edit->LineCount(), 1);
    EXPECT_EQ(edit->FileBytes(), "\r\n");
    edit->Clear();
    QTest::keyClicks(edit, "q");
    EXPECT_EQ(edit->LineCount(), 1);
    EXPECT_EQ(edit->FileBytes(), "q\r\n");
}

TEST_F(CodeEditor, SelectionEndsAndCaret)
{
    Load("one two\r\nthree\r\n");
    // "two" fills columns 5 to 7; the end column, 8, is the one just past the block.
    edit->SetBlockBegin(5, 1);
    edit->SetBlockEnd(8, 1);
    EXPECT_EQ(edit->SelText(), "two");
    EXPECT_EQ(edit->BlockEnd(), (std::pair<int, int>{8, 1}));
    edit->SetCaretX(8);
    edit->SetCaretY(1);
    EXPECT_EQ(edit->SelText(), "two"); // moving the caret to the later end keeps the block
    EXPECT_EQ(edit->CaretX(), 8);
}

TEST_F(CodeEditor, PopupItemsTakeTheirKeysEvenWhenDisabled)
{
    QMenu menu;
    QAction* copy = menu.addAction(QStringLiteral("Copy"));
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    int triggered = 0;
    QObject::connect(copy, &QAction::triggered, [&] { ++triggered; });
    edit->SetPopupMenu(&menu);
    Load("abc\r\n");
    edit->selectAll();
    // A known text on the clipboard makes an unwanted copy visible: had the editor's own Ctrl+C
    // run, "abc" would have replaced "before".
    QApplication::clipboard()->setText(QStringLiteral("before"));
    copy->setEnabled(false);
    edit->commands.clear();
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(triggered, 0);
    EXPECT_TRUE(edit->commands.empty()); // the editor's own binding never saw the key
    EXPECT_EQ(QApplication::clipboard()->text(), "before");
    copy->setEnabled(true);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(triggered, 1);
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ControlModifier); // the editor's binding always works
    EXPECT_EQ(QApplication::clipboard()->text(), "abc");
    // The menu is a local of this test while the editor lives until the fixture is destroyed, so
    // it is detached before it goes out of scope.
    edit->SetPopupMenu(nullptr);
}

} // namespace

// The gutter: line numbers on the button face, 40 pixels until the numbers need more, and
// each bookmark's digit on its line, drawn where the user sees it.
TEST_F(CodeEditor, GutterShowsLineNumbersAndBookmarkDigits)
{
    using E = TmwCustomEdit;
    const auto send = [&](unsigned int message, unsigned long w = 0, long l = 0) { return edit->SendScintilla(message, w, l); };
    EXPECT_EQ(edit->marginType(E::LineNumberMargin), QsciScintilla::NumberMargin);
    const struct {
        const char* name;
        // The last size repeats the first to show that the gutter also becomes narrower again, not
        // just wider.
        int lines;
    } sizes[] = {{"three lines", 3}, {"a hundred thousand lines", 100000}, {"three again", 3}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.name);
        std::string script;
        for (int n = 0; n < size.lines; ++n) script += "x\r\n";
        Load(script);
        QApplication::processEvents();
        const std::string last = std::to_string(size.lines);
        // Measures the highest line number in the style the numbers are drawn with, so the check
        // holds for any font or screen resolution.
        const long digits = edit->SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH, static_cast<unsigned long>(QsciScintillaBase::STYLE_LINENUMBER), last.c_str());
        EXPECT_GE(edit->marginWidth(E::LineNumberMargin), digits);
        if (size.lines < 1000) EXPECT_EQ(edit->GutterWidth(), E::GutterDesignWidth);
        else EXPECT_GT(edit->GutterWidth(), E::GutterDesignWidth);
    }

    // Bookmark 3 set on line 2, then again on line 3: it moves.
    edit->SetCaretXY(1, 2);
    edit->ExecuteCommand(C::ecSetMarker3);
    const unsigned bit = 1u << (E::FirstBookmarkMarker + 3);
    EXPECT_EQ(static_cast<unsigned>(edit->markersAtLine(1)), bit);
    edit->SetCaretXY(1, 3);
    edit->ExecuteCommand(C::ecSetMarker3);
    EXPECT_EQ(edit->markersAtLine(1), 0);
    EXPECT_EQ(static_cast<unsigned>(edit->markersAtLine(2)), bit);
    EXPECT_EQ(send(QsciScintillaBase::SCI_MARKERSYMBOLDEFINED, E::FirstBookmarkMarker + 3), QsciScintillaBase::SC_MARK_RGBAIMAGE);

    // On screen: the button face behind the numbers, ink of the numbers on every line, and the
    // bookmark's blue ink in the bookmark column of line 3 only.
    QApplication::processEvents();
    const QImage image = edit->viewport()->grab().toImage();
    const QRgb face = edit->palette().color(QPalette::Button).rgb();
    const int numbers = edit->marginWidth(E::LineNumberMargin);
    // Counts the pixels of one text line, between left and just before right, that the given test
    // accepts. The line's top and height come from Scintilla, so the strip follows the font. Lines
    // count from 0 here.
    const auto ink = [&](int line, int left, int right, const std::function<bool(QRgb)>& counts) {
        const long position = send(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
        const int top = static_cast<int>(send(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, position));
        const int height = static_cast<int>(send(QsciScintillaBase::SCI_TEXTHEIGHT, static_cast<unsigned long>(line)));
        int n = 0;
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < right; ++x) n += counts(image.pixel(x, y)) ? 1 : 0;
        return n;
    };
    const auto notFace = [&](QRgb p) { return p != face; };
    // Grey and black pixels have about equal channels and do not count. The margin of 60 also
    // leaves out faint colour fringes, so what remains is clearly blue.
    const auto blue = [](QRgb p) { return qBlue(p) > qRed(p) + 60 && qBlue(p) > qGreen(p) + 60; };
    EXPECT_EQ(QColor(image.pixel(1, 1)).rgb(), face);
    EXPECT_EQ(QColor(image.pixel(numbers + 1, 1)).rgb(), face);
    for (int line = 0; line < 3; ++line) {
        SCOPED_TRACE(line + 1);
        EXPECT_GT(ink(line, 0, numbers, notFace), 0);
        EXPECT_EQ(ink(line, numbers, numbers + E::BookmarkMarginWidth, blue) > 0, line == 2);
    }
}

// An editor filled while it has never been shown (the window opens on the Run page) has its
// gutter measured and its scroll width tracked from its first show on.
TEST(CodeEditorFirstShow, AScriptLoadedWhileHiddenIsMeasuredWhenFirstShown)
{
    using E = TmwCustomEdit;
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* edit = new E;
    layout->addWidget(edit);
    host.resize(400, 300);
    // Two needs in one script: a first line of 3000 wide letters, far wider than the 400 pixel
    // window, and enough short lines to reach 100001, whose six digits outgrow the gutter's design
    // width.
    std::string script(3000, 'w');
    script += "\r\n";
    for (int n = 0; n < 100000; ++n) script += "x\r\n";
    // Loaded before the first show on purpose: whatever the editor cannot measure while hidden has
    // to be made up for when it appears.
    edit->SetFileBytes(script);

    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QApplication::processEvents();
    const long digits = edit->SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH,
                                            static_cast<unsigned long>(QsciScintillaBase::STYLE_LINENUMBER), "100001");
    EXPECT_GE(edit->marginWidth(E::LineNumberMargin), digits);
    EXPECT_GT(edit->GutterWidth(), E::GutterDesignWidth);
    // The long first line is in view: the scroll bar comes to reach past the view's width
    // once the line is drawn.
    EXPECT_EQ(edit->SendScintilla(QsciScintillaBase::SCI_GETSCROLLWIDTHTRACKING), 1);
    QScrollBar* bar = edit->horizontalScrollBar();
    // Polls for up to 100 times 20 ms, two seconds, and goes on as soon as the scroll bar is
    // visible with a range. If that never happens the loop still ends and the expectations below
    // report it.
    for (int wait = 0; wait < 100 && !(bar->isVisible() && bar->maximum() > 0); ++wait) QTest::qWait(20);
    EXPECT_GT(edit->SendScintilla(QsciScintillaBase::SCI_GETSCROLLWIDTH), edit->viewport()->width());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_GT(bar->maximum(), 0);
}
