// Copy, Cut, Paste, Undo and Select All on the real window, the enabled states of the
// clipboard actions as focus, keys and clicks change them, the caret text in the status bar,
// and which control a clipboard key reaches.
#include "support/MainWindowFixture.h"

#include "util/ui/BrowseEdit.h"
#include "exec/ui/RunLog.h"
#include "search/ui/fmGoToLineU.h"
#include "support/MainWindowParts.h"

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>

namespace {

class EditCommands : public MainWindowFixture {
protected:
    struct TStates {
        bool copy, cut, paste;
        bool operator==(const TStates&) const = default;
    };
    TStates States() const
    {
        return {Parts(window).EditCopy1->isEnabled(), Parts(window).EditCut1->isEnabled(), Parts(window).EditPaste1->isEnabled()};
    }
    static QClipboard* Clipboard() { return QGuiApplication::clipboard(); }

    // Shows the Code page with the given file text, the focus still outside the editor.
    void LoadCode(const std::string& bytes)
    {
        Parts(window).Pages->setCurrentWidget(Parts(window).tsCode);
        Parts(window).edCode->SetFileBytes(bytes);
        Parts(window).edParams->setFocus();
        QApplication::processEvents();
    }
    // A point in the editor's viewport over the given 1-based column and line.
    QPoint PointAt(int column, int line) const
    {
        const long pos = Parts(window).edCode->SendScintilla(QsciScintillaBase::SCI_FINDCOLUMN,
                                                       static_cast<unsigned long>(line - 1), static_cast<long>(column - 1));
        const int x = static_cast<int>(Parts(window).edCode->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, pos));
        const int y = static_cast<int>(Parts(window).edCode->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, pos));
        return {x + 1, y + 4};
    }
    void SelectWithMouse(int fromColumn, int toColumn, int line)
    {
        QWidget* viewport = Parts(window).edCode->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, PointAt(fromColumn, line));
        QTest::mouseMove(viewport, PointAt(toColumn, line));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, PointAt(toColumn, line));
    }
};

// Guards against states that are computed at the wrong moment: tabbing in, a mouse
// selection, and leaving for another box each change them in their own way.
TEST_F(EditCommands, StatesFollowEnteringSelectingAndLeavingTheEditor)
{
    Clipboard()->clear();
    LoadCode("hello world\r\nsecond\r\n");
    EXPECT_EQ(States(), (TStates{true, true, true})); // as at start-up
    EXPECT_EQ(Parts(window).sbPanels[0]->text(), "");       // empty until the editor first gets the focus

    // Tab from the parameters box into the editor: nothing selected, nothing to paste.
    QTest::keyClick(Parts(window).edParams, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Parts(window).edCode);
    EXPECT_EQ(States(), (TStates{false, false, false}));
    EXPECT_EQ(Parts(window).sbPanels[0]->text(), "  1:  1");

    // A mouse selection, released over the editor, enables Copy and Cut.
    Clipboard()->setText(QStringLiteral("clip"));
    SelectWithMouse(1, 6, 1);
    EXPECT_EQ(Parts(window).edCode->SelText(), "hello");
    EXPECT_EQ(States(), (TStates{true, true, true}));
    EXPECT_EQ(Parts(window).sbPanels[0]->text(), "  1:  1"); // the caret moved, the panel did not

    // Leaving for the parameters box disables Copy only.
    Parts(window).edParams->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(States(), (TStates{false, true, true}));

    // Entering again shows where the caret now is.
    Parts(window).edCode->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(Parts(window).sbPanels[0]->text(), "  1:  6");
    EXPECT_EQ(States(), (TStates{true, true, true}));
}

TEST_F(EditCommands, CaretTextIsWrittenOnlyWhenTheEditorReceivesTheFocus)
{
    LoadCode("abc\r\nline two\r\nthree\r\n");
    Parts(window).edCode->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(Parts(window).sbPanels[0]->text(), "  1:  1");
    QTest::keyClick(Parts(window).edCode, Qt::Key_Down);
    QTest::keyClick(Parts(window).edCode, Qt::Key_End);
    EXPECT_EQ(Parts(window).sbPanels[0]->text(), "  1:  1");
    Parts(window).edParams->setFocus();
    Parts(window).edCode->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(Parts(window).sbPanels[0]->text(), "  2:  9");
    // Two-digit values keep the two blanks before each number.
    std::string many;
    for (int i = 0; i < 12; ++i) many += "0123456789\r\n";
    Parts(window).edCode->SetFileBytes(many);
    Parts(window).edCode->SetCaretXY(5, 12);
    Parts(window).edParams->setFocus();
    Parts(window).edCode->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(Parts(window).sbPanels[0]->text(), "  12:  5");
}

// A key pressed ahead of the clipboard keys brings the states up to date with a selection
// made by keys, because the states are computed before each key acts.
TEST_F(EditCommands, KeysUpdateTheStatesBeforeTheyAct)
{
    Clipboard()->clear();
    LoadCode("abc\r\n");
    Parts(window).edCode->setFocus();
    QApplication::processEvents();
    QTest::keyClick(Parts(window).edCode, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(Parts(window).edCode->SelText(), "a");
    EXPECT_EQ(States(), (TStates{false, false, false})); // computed before the selection grew
    QTest::keyClick(Parts(window).edCode, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(States(), (TStates{true, true, false}));
}

// The editor's popup items take Ctrl+C/X/V/Z/A; Ctrl+Insert, Shift+Delete and Shift+Insert
// are the editor's own bindings and do not go through the actions.
TEST_F(EditCommands, ClipboardKeysInTheEditor)
{
    QSignalSpy copies(Parts(window).EditCopy1, &QAction::triggered);
    QSignalSpy cuts(Parts(window).EditCut1, &QAction::triggered);
    QSignalSpy pastes(Parts(window).EditPaste1, &QAction::triggered);
    QSignalSpy undos(Parts(window).Undo1, &QAction::triggered);
    QSignalSpy selectAlls(Parts(window).SelectAll1, &QAction::triggered);
    TmwCustomEdit* edit = Parts(window).edCode;
    LoadCode("alpha beta\r\n");
    edit->setFocus();

    edit->SetBlockBegin(1, 1);
    edit->SetBlockEnd(6, 1);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copies.count(), 1);
    EXPECT_EQ(Clipboard()->text(), "alpha");
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(cuts.count(), 1);
    EXPECT_EQ(edit->Text(), " beta");
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(pastes.count(), 1);
    EXPECT_EQ(edit->Text(), " betaalpha");
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(undos.count(), 1);
    EXPECT_EQ(edit->Text(), " beta");
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selectAlls.count(), 1);
    EXPECT_EQ(edit->SelText(), " beta");
    EXPECT_FALSE(window->Saved()); // cut, paste and undo are edits

    // The editor's own bindings, whatever the actions' states.
    Parts(window).EditCopy1->setEnabled(false);
    Parts(window).EditCut1->setEnabled(false);
    Parts(window).EditPaste1->setEnabled(false);
    edit->SetBlockBegin(2, 1);
    edit->SetBlockEnd(5, 1);
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(Clipboard()->text(), "bet");
    QTest::keyClick(edit, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(edit->Text(), " a");
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(edit->Text(), " betbeta");
    EXPECT_EQ(copies.count() + cuts.count() + pastes.count(), 3); // unchanged
}

// In other boxes Ctrl+C/X/V run the action while it is enabled and otherwise reach the box.
// Each row runs with the action enabled and disabled: the box's text and the clipboard end
// the same either way, and only the enabled action is triggered.
TEST_F(EditCommands, ClipboardKeysInASingleLineBox)
{
    struct TRow {
        const char* name;
        Qt::Key key;
        QAction* (*action)(TfmQuillrunMain&);
        const char* text;     // the box's text; its characters 3 and 4 are selected
        const char* expected; // the box afterwards
        const char* clipboard;
    };
    const TRow rows[] = {
        {"copy", Qt::Key_C, +[](TfmQuillrunMain& w) { return Parts(w).EditCopy1; }, "abcdef", "abcdef", "cd"},
        {"cut", Qt::Key_X, +[](TfmQuillrunMain& w) { return Parts(w).EditCut1; }, "abcdef", "abef", "cd"},
        {"paste", Qt::Key_V, +[](TfmQuillrunMain& w) { return Parts(w).EditPaste1; }, "abcdef", "abXYef", "XY"},
    };
    LoadCode("code\r\n");
    const std::pair<const char*, QLineEdit*> boxes[] = {
        {"edParams", Parts(window).edParams}, {"edJRE's box", Parts(window).edJRE->Edit()}, {"edHTTPHost", Parts(window).edHTTPHost}};
    for (const auto& [boxName, box] : boxes) {
        for (const TRow& row : rows) {
            for (const bool enabled : {true, false}) {
                SCOPED_TRACE(std::string(row.name) + (enabled ? " enabled in " : " disabled in ") + boxName);
                QAction* action = row.action(*window);
                action->setEnabled(enabled);
                QSignalSpy triggered(action, &QAction::triggered);
                Parts(window).Pages->setCurrentWidget(box == Parts(window).edParams ? Parts(window).tsCode : Parts(window).tsParams);
                box->setFocus();
                QApplication::processEvents();
                ASSERT_EQ(QApplication::focusWidget(), box);
                box->setText(QString::fromLatin1(row.text));
                box->setSelection(2, 2);
                Clipboard()->setText(QStringLiteral("XY"));
                QTest::keyClick(box, row.key, Qt::ControlModifier);
                EXPECT_EQ(box->text().toStdString(), row.expected);
                EXPECT_EQ(Clipboard()->text().toStdString(), row.clipboard);
                EXPECT_EQ(triggered.count(), enabled ? 1 : 0);
                EXPECT_EQ(Parts(window).edCode->Text(), "code");
            }
        }
    }
}

// The go-to-line popup is a window of its own, made at the first Ctrl+G, after the window's
// boxes were hooked: its box takes the clipboard keys as they do, the enabled action first.
TEST_F(EditCommands, ClipboardKeysInTheGoToLineBox)
{
    struct TRow {
        const char* name;
        Qt::Key key;
        QAction* (*action)(TfmQuillrunMain&);
        const char* expected; // the box afterwards; it held "12", all selected
        const char* clipboard;
    };
    const TRow rows[] = {
        {"copy", Qt::Key_C, +[](TfmQuillrunMain& w) { return Parts(w).EditCopy1; }, "12", "12"},
        {"cut", Qt::Key_X, +[](TfmQuillrunMain& w) { return Parts(w).EditCut1; }, "", "12"},
        {"paste", Qt::Key_V, +[](TfmQuillrunMain& w) { return Parts(w).EditPaste1; }, "3", "3"},
    };
    LoadCode("code\r\nmore\r\n");
    Parts(window).acGoToLine->trigger();
    QApplication::processEvents();
    QLineEdit* box = window->GoToLineBox()->edSearchStr;
    for (const TRow& row : rows) {
        for (const bool enabled : {true, false}) {
            SCOPED_TRACE(std::string(row.name) + (enabled ? " enabled" : " disabled"));
            QAction* action = row.action(*window);
            action->setEnabled(enabled);
            QSignalSpy triggered(action, &QAction::triggered);
            box->setFocus();
            QApplication::processEvents();
            ASSERT_EQ(QApplication::focusWidget(), box);
            box->setText(QStringLiteral("12"));
            box->selectAll();
            Clipboard()->setText(QStringLiteral("3"));
            QTest::keyClick(box, row.key, Qt::ControlModifier);
            EXPECT_EQ(box->text().toStdString(), row.expected);
            EXPECT_EQ(Clipboard()->text().toStdString(), row.clipboard);
            EXPECT_EQ(triggered.count(), enabled ? 1 : 0);
        }
    }
}

// The read-only run log: Copy and Cut give the clipboard its selection and leave the log as
// it is. With Cut disabled the key reaches the log, whose own cut does nothing.
TEST_F(EditCommands, RunLogCopyAndCut)
{
    TRunLog* log = Parts(window).memoRun;
    Parts(window).Pages->setCurrentWidget(Parts(window).tsRun);
    log->AddStatusLine("Running...", TRunLog::StyleStatus);
    log->AppendOutput("output line");
    const std::string before = log->Bytes();
    log->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), log);

    const auto selectOutput = [&] {
        const size_t start = before.find("output");
        log->SetSelection(start, start + 6);
    };
    QSignalSpy cuts(Parts(window).EditCut1, &QAction::triggered);
    selectOutput();
    Clipboard()->setText(QStringLiteral("old"));
    QTest::keyClick(log, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(cuts.count(), 1);
    EXPECT_EQ(Clipboard()->text(), "output");
    EXPECT_EQ(log->Bytes(), before);

    Parts(window).EditCut1->setEnabled(false);
    Clipboard()->setText(QStringLiteral("old"));
    QTest::keyClick(log, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(cuts.count(), 1);
    EXPECT_EQ(Clipboard()->text(), "old");
    EXPECT_EQ(log->Bytes(), before);

    for (const bool enabled : {true, false}) {
        Parts(window).EditCopy1->setEnabled(enabled);
        Clipboard()->setText(QStringLiteral("old"));
        selectOutput();
        QTest::keyClick(log, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(Clipboard()->text(), "output") << (enabled ? "the action" : "the log's own copy");
    }

    // Paste into the read-only log changes nothing.
    Parts(window).EditPaste1->setEnabled(true);
    Clipboard()->setText(QStringLiteral("pasted"));
    window->EditPaste1Execute();
    EXPECT_EQ(log->Bytes(), before);
}

TEST_F(EditCommands, CommandsOnABoxNeedASelectionOrClipboardText)
{
    LoadCode("code\r\n");
    QLineEdit* box = Parts(window).edParams;
    box->setFocus();
    box->setText(QStringLiteral("abc"));
    box->setCursorPosition(1);
    Clipboard()->setText(QStringLiteral("keep"));
    window->EditCopy1Execute();
    window->EditCut1Execute();
    EXPECT_EQ(Clipboard()->text(), "keep");
    EXPECT_EQ(box->text(), "abc");
    window->EditPaste1Execute(); // inserted at the caret
    EXPECT_EQ(box->text(), "akeepbc");
    Clipboard()->setText(QString());
    window->EditPaste1Execute();
    EXPECT_EQ(box->text(), "akeepbc");
}

// At start-up the focus is on the page control's tabs, which is no edit box: the enabled
// commands do nothing there.
TEST_F(EditCommands, CommandsOutsideAnyEditBoxDoNothing)
{
    Parts(window).edCode->SetFileBytes("text\r\n");
    Parts(window).edCode->SetBlockBegin(1, 1);
    Parts(window).edCode->SetBlockEnd(5, 1);
    Parts(window).Pages->tabBar()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(States(), (TStates{true, true, true}));
    Clipboard()->setText(QStringLiteral("keep"));
    Parts(window).EditCopy1->trigger();
    Parts(window).EditCut1->trigger();
    Parts(window).EditPaste1->trigger();
    EXPECT_EQ(Clipboard()->text(), "keep");
    EXPECT_EQ(Parts(window).edCode->Text(), "text");
    EXPECT_TRUE(window->Saved());
}

TEST_F(EditCommands, UndoAndSelectAllActOnTheEditorWhateverHasTheFocus)
{
    LoadCode("");
    // Nothing to undo, nothing to select: no change and no message.
    window->Undo1Click();
    window->SelectAll1Click();
    EXPECT_EQ(Parts(window).edCode->Text(), "");
    EXPECT_EQ(Parts(window).edCode->SelText(), "");
    EXPECT_TRUE(window->Saved());
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_EQ(window->windowTitle(), "WebL Editor - (unnamed)");

    Type("one");
    Parts(window).edParams->setFocus();
    Parts(window).edParams->setText(QStringLiteral("params"));
    QApplication::processEvents();
    window->SelectAll1Click();
    EXPECT_EQ(Parts(window).edCode->SelText(), "one");
    EXPECT_EQ(Parts(window).edCode->CaretX(), 4);
    window->Undo1Click();
    EXPECT_EQ(Parts(window).edCode->Text(), "");
    EXPECT_EQ(Parts(window).edParams->text(), "params");
}

} // namespace
