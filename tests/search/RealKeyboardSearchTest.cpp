// The search keys of the main window pressed on a real X server's keyboard (xdotool through
// XTEST): Ctrl+F and Enter, F3, Shift+F3 and Ctrl+G reach their commands as a user's keys
// do, with the keymap's own events (Shift+F3 is the F3 key with Shift held, not a key of its
// own), and the popups take the typing.
#include "search/ui/fmGoToLineU.h"
#include "support/RealXWindowFixture.h"
#include "support/MainWindowParts.h"

#include <QLineEdit>
#include <QTabWidget>

#include <functional>
#include <ostream>
#include <string>

namespace {

// The caret's column and line and the selected text.
struct TState {
    int column, line;
    std::string selection;
    bool operator==(const TState&) const = default;
};

void PrintTo(const TState& s, std::ostream* os) { *os << s.column << ":" << s.line << " \"" << s.selection << "\""; }

class RealKeyboardSearch : public RealXWindowFixture {
protected:
    TState State() const
    {
        return {Parts(window).edCode->CaretX(), Parts(window).edCode->CaretY(), Parts(window).edCode->SelText()};
    }
    static bool WaitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 5000); }
};

TEST_F(RealKeyboardSearch, CtrlFF3ShiftF3AndCtrlGFromTheKeyboard)
{
    Parts(window).edCode->SetFileBytes("one alpha\r\ntwo\r\nalpha three\r\nfour alpha\r\n");
    Parts(window).Pages->setCurrentWidget(Parts(window).tsCode);
    Parts(window).edCode->setFocus();
    Parts(window).edCode->SetCaretXY(1, 1);

    // Ctrl+F brings up the quick search; the typed text and Enter find the first match.
    ASSERT_TRUE(TRealX::Keys({"ctrl+f"}));
    ASSERT_TRUE(WaitFor([&] { return quickSearch->isVisible() && quickSearch->edSearchStr->hasFocus(); }));
    ASSERT_TRUE(TRealX::Type("alpha"));
    ASSERT_TRUE(WaitFor([&] { return quickSearch->edSearchStr->text() == QStringLiteral("alpha"); }));
    ASSERT_TRUE(TRealX::Keys({"Return"}));
    ASSERT_TRUE(WaitFor([&] { return !quickSearch->isVisible() && window->isActiveWindow(); }));
    EXPECT_EQ(window->SearchText(), "alpha");
    EXPECT_EQ(State(), (TState{10, 1, "alpha"}));

    // F3 goes on down, Shift+F3 back up; each press waits for its own result.
    const struct {
        const char* keys;
        TState after;
    } steps[] = {
        {"F3", {6, 3, "alpha"}},
        {"F3", {11, 4, "alpha"}},
        {"shift+F3", {6, 4, "alpha"}}, // the caret goes before the match
        {"shift+F3", {1, 3, "alpha"}},
        {"shift+F3", {5, 1, "alpha"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.keys);
        ASSERT_TRUE(TRealX::Keys({step.keys}));
        EXPECT_TRUE(WaitFor([&] { return State() == step.after; })) << ::testing::PrintToString(State());
    }

    // Ctrl+G takes a line number and moves the caret there.
    ASSERT_TRUE(TRealX::Keys({"ctrl+g"}));
    ASSERT_TRUE(WaitFor([&] { return window->GoToLineBox() && window->GoToLineBox()->isVisible(); }));
    ASSERT_TRUE(WaitFor([&] { return window->GoToLineBox()->edSearchStr->hasFocus(); }));
    ASSERT_TRUE(TRealX::Type("2"));
    ASSERT_TRUE(TRealX::Keys({"Return"}));
    EXPECT_TRUE(WaitFor([&] { return !window->GoToLineBox()->isVisible() && Parts(window).edCode->CaretY() == 2; }))
        << ::testing::PrintToString(State());
    EXPECT_EQ(Parts(window).Pages->currentWidget(), Parts(window).tsCode);
}

} // namespace
