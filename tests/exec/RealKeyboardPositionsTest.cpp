// F4 and Shift+F4 pressed on the real keyboard (xdotool through XTEST under a real X server)
// after a run of the stand-in engine: with the focus in the code editor the keys reach the
// window's actions, step through the run's position lines and stay at either end.
#include "exec/RunFixture.h"
#include "support/RealX.h"

#include <algorithm>

namespace {

class RealKeyboardPositions : public RunFixture {
protected:
    static void SetUpTestSuite() { TRealX::Start(); }
    static void TearDownTestSuite() { TRealX::Stop(); }

    void SetUp() override
    {
        QUILLRUN_REQUIRE_REAL_X();
        RunFixture::SetUp();
    }
};

TEST_F(RealKeyboardPositions, F4AndShiftF4FromTheEditor)
{
    std::string script = "#!out script.webl(20): first\r\n#!out plain\r\n#!out script.webl(80,3): second\r\n"
                         "#!out plain\r\n#!where :150: third\r\n";
    while (std::count(script.begin(), script.end(), '\n') < 200) script += "// filler\r\n";
    OpenScript(script, "script.webl");
    Run();
    ASSERT_TRUE(LogHas("Done.")) << Log();
    Parts(window).Pages->setCurrentWidget(Parts(window).tsCode);
    ASSERT_TRUE(TRealX::Activate(window.get()));
    Parts(window).edCode->setFocus();
    Parts(window).edCode->setCursorPosition(0, 0);

    // Each step ends on a line other than the one before, so that a key at an end that moved
    // anything shows in the next step.
    const struct {
        std::vector<std::string> keys;
        int line;
    } steps[] = {
        {{"F4"}, 20},
        {{"F4"}, 80},
        {{"F4"}, 150},
        {{"F4", "shift+F4"}, 80}, // F4 past the last stays there
        {{"shift+F4"}, 20},
        {{"shift+F4", "F4"}, 80}, // Shift+F4 before the first stays there
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.keys.front() + " to " + std::to_string(step.line));
        ASSERT_TRUE(TRealX::Keys(step.keys));
        EXPECT_TRUE(QTest::qWaitFor([&] { return Parts(window).edCode->CaretY() == step.line; }, 5000))
            << "the caret is on line " << Parts(window).edCode->CaretY();
        EXPECT_EQ(Parts(window).Pages->currentWidget(), Parts(window).tsCode);
        EXPECT_EQ(QApplication::focusWidget(), Parts(window).edCode);
    }
    EXPECT_TRUE(dialogs.errors.empty());
}

} // namespace
