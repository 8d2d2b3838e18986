// The code editor under a real X server: xdotool presses keys through XTEST, so the editor
// sees exactly the events a keyboard produces (the shifted symbol of a digit key, AltGr as
// ISO_Level3_Shift, the layout's own keysyms). The test starts its own Xvfb.
#include "util/ui/mwCustomEdit.h"
#include "support/RealX.h"
#include "support/ChangeSpy.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class RealKeyboard : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TRealX::Start(); }
    static void TearDownTestSuite() { TRealX::Stop(); }

    void SetUp() override
    {
        QUILLRUN_REQUIRE_REAL_X();
        edit = std::make_unique<TmwCustomEdit>();
        edit->resize(400, 300);
        edit->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(edit.get()));
        ASSERT_TRUE(TRealX::Activate(edit.get()));
        edit->setFocus();
    }

    static void Layout(const std::string& layout) { ASSERT_TRUE(TRealX::Layout(layout)) << layout; }

    // Presses the keys (xdotool names, "ctrl+shift+3") and waits until the editor has taken
    // them all: every sequence ends with the key "x", which types an x.
    void Press(std::vector<std::string> keys)
    {
        keys.push_back("x");
        ASSERT_TRUE(TRealX::Keys(keys));
        ASSERT_TRUE(QTest::qWaitFor([&] { return edit->Text().find('x') != std::string::npos; }, 5000))
            << "the keys never arrived; text " << edit->Text();
    }

    std::unique_ptr<TmwCustomEdit> edit;
};

TEST_F(RealKeyboard, ShiftCtrlDigitKeySetsTheBookmarkThatCtrlDigitKeyFinds)
{
    struct TRow {
        std::string layout;
        int digit;
        std::string setKeys;   // Shift+Ctrl on the digit key
        std::string gotoKeys;  // Ctrl on the same key
    };
    std::vector<TRow> rows;
    for (int n = 0; n < 10; ++n) { // the US layout types ! @ # $ % ^ & * ( ) with Shift
        const std::string digit = std::to_string(n);
        rows.push_back({"us", n, "ctrl+shift+" + digit, "ctrl+" + digit});
    }
    rows.push_back({"de", 7, "ctrl+shift+7", "ctrl+7"});            // Shift types /
    rows.push_back({"fr", 3, "ctrl+shift+3", "ctrl+quotedbl"});     // digits need Shift
    rows.push_back({"fr", 0, "ctrl+shift+0", "ctrl+agrave"});
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.layout + " " + row.setKeys + " / " + row.gotoKeys);
        Layout(row.layout);
        edit->SetFileBytes("first line\r\nsecond line\r\n");
        edit->SetCaretXY(4, 2);
        Press({row.setKeys, "ctrl+Home", row.gotoKeys});
        EXPECT_EQ(edit->Text(), "first line\nsecxond line"); // the x typed where the bookmark is
    }
}

TEST_F(RealKeyboard, LayoutCharactersAreTypedAndUnboundCommandKeysAreNot)
{
    const struct {
        const char* layout;
        const char* keys;
        const char* text;
    } rows[] = {
        {"de", "ISO_Level3_Shift+q", "@x"},        // AltGr arrives as ISO_Level3_Shift
        {"de", "ISO_Level3_Shift+8", "[x"},
        {"de", "ISO_Level3_Shift+ssharp", "\\x"},
        {"fr", "ISO_Level3_Shift+agrave", "@x"},
        {"us", "shift+3", "#x"},                   // the digit row with Shift alone types
        {"us", "ctrl+q", "x"},                     // unbound: inserts nothing
        {"us", "ctrl+alt+q", "x"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.layout) + " " + row.keys);
        Layout(row.layout);
        edit->SetFileBytes("");
        Press({row.keys});
        EXPECT_EQ(edit->Text(), row.text);
    }
}

// Runs of keys at one place, as the keyboard delivers them: a change event and a
// notification for every change, none of them sent by Scintilla itself (QScintilla counts
// the text's characters for each one it gets), and the undo steps Scintilla makes.
TEST_F(RealKeyboard, KeyRunsTellEveryChangeWithoutScintillasNotifications)
{
    Layout("us");
    const struct {
        const char* name;
        int column;  // on the second line, "second line"
        std::vector<std::string> keys;
        const char* text;
        int changes;
        int steps;  // undo steps back to the loaded text
    } rows[] = {
        {"typing", 100, {"a", "b", "c"}, "first line\nsecond lineabcx\nthird line", 4, 1},
        {"Backspace", 100, {"BackSpace", "BackSpace", "BackSpace"}, "first line\nsecond lx\nthird line", 4, 2},
        {"Delete", 1, {"Delete", "Delete", "Delete"}, "first line\nxond line\nthird line", 4, 2},
        {"Return", 7, {"Return", "Return"}, "first line\nsecond\n\nx line\nthird line", 3, 1},
        {"a caret move between", 100, {"a", "Left", "b", "BackSpace", "Delete"}, "first line\nsecond linex\nthird line",
         5, 4},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        edit->SetFileBytes("first line\r\nsecond line\r\nthird line\r\n");
        const std::string loaded = edit->Text();
        int changes = 0;
        edit->OnChange = [&] { ++changes; };
        TChangeSpy spy(edit.get());
        edit->SetCaretXY(row.column, 2);
        Press(row.keys);
        EXPECT_EQ(edit->Text(), row.text);
        EXPECT_EQ(changes, row.changes);
        EXPECT_EQ(static_cast<int>(spy.told.size()), changes);
        EXPECT_EQ(spy.byScintilla, 0);
        for (int step = 0; step < row.steps; ++step) {
            EXPECT_TRUE(edit->CanUndoStep()) << "step " << step;
            edit->ExecuteCommand(TEditorCommand::ecUndo);
        }
        EXPECT_EQ(edit->Text(), loaded);
        EXPECT_FALSE(edit->CanUndoStep());
        EXPECT_FALSE(edit->SendScintilla(QsciScintillaBase::SCI_CANUNDO));
        edit->OnChange = nullptr;
    }
}

} // namespace
