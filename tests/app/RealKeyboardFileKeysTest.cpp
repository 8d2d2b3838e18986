// The file keys of the main window pressed on a real X server's keyboard (xdotool through
// XTEST): Ctrl+O opens, Ctrl+S saves and Shift+Ctrl+S saves under a new name, from the code
// editor and from a single-line box alike, while Ctrl+N in the editor keeps breaking the
// line after the caret.
#include "support/RealXWindowFixture.h"
#include "support/MainWindowParts.h"

#include <QLineEdit>
#include <QTabWidget>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class RealKeyboardFileKeys : public RealXWindowFixture {
protected:
    void SetUp() override
    {
        RealXWindowFixture::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        ASSERT_TRUE(TRealX::Layout("us"));
    }

    static bool WaitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 5000); }
};

TEST_F(RealKeyboardFileKeys, OpenSaveAndSaveAsFromTheEditorAndFromABox)
{
    const std::string first = dir.File("first.webl"), second = dir.File("second.webl");
    WriteText(first, "alpha\r\nbeta\r\n");

    // From the editor: Ctrl+O opens, a typed key changes the text, Ctrl+S writes it.
    Parts(window).edCode->setFocus();
    dialogs.fileAnswers.push_back(first);
    ASSERT_TRUE(TRealX::Keys({"ctrl+o"}));
    ASSERT_TRUE(WaitFor([&] { return window->windowTitle() == QStringLiteral("WebL Editor - ") + QString::fromStdString(first); }));
    EXPECT_EQ(Parts(window).edCode->Text(), "alpha\nbeta");
    Parts(window).edCode->setFocus();
    Parts(window).edCode->SetCaretXY(1, 1);
    ASSERT_TRUE(TRealX::Keys({"z", "ctrl+s"}));
    EXPECT_TRUE(WaitFor([&] { return FileText(first) == "zalpha\r\nbeta\r\n"; })) << FileText(first);
    ASSERT_EQ(dialogs.fileDialogs.size(), 1u); // Save asked no name

    // From the parameters box: Shift+Ctrl+S asks for a name and writes there, Ctrl+O opens.
    Parts(window).Pages->setCurrentWidget(Parts(window).tsRun);
    Parts(window).edParams->setFocus();
    ASSERT_TRUE(WaitFor([&] { return Parts(window).edParams->hasFocus(); }));
    dialogs.fileAnswers.push_back(second);
    ASSERT_TRUE(TRealX::Keys({"shift+ctrl+s"}));
    EXPECT_TRUE(WaitFor([&] { return FileText(second) == "zalpha\r\nbeta\r\n"; })) << FileText(second);
    ASSERT_EQ(dialogs.fileDialogs.size(), 2u);
    EXPECT_EQ(dialogs.fileDialogs.back().title, QStringLiteral("Save File as..."));
    EXPECT_TRUE(Parts(window).edParams->text().isEmpty()); // the box took no character

    WriteText(first, "gamma\r\n");
    Parts(window).Pages->setCurrentWidget(Parts(window).tsRun);
    Parts(window).edParams->setFocus();
    ASSERT_TRUE(WaitFor([&] { return Parts(window).edParams->hasFocus(); }));
    dialogs.fileAnswers.push_back(first);
    ASSERT_TRUE(TRealX::Keys({"ctrl+o"}));
    EXPECT_TRUE(WaitFor([&] { return Parts(window).edCode->Text() == "gamma"; })) << Parts(window).edCode->Text();
    EXPECT_TRUE(Parts(window).edParams->text().isEmpty());
    EXPECT_TRUE(dialogs.boxes.empty()); // no save question: the text was saved
}

TEST_F(RealKeyboardFileKeys, CtrlNStillBreaksTheLineAfterTheCaret)
{
    Parts(window).Pages->setCurrentWidget(Parts(window).tsCode);
    Parts(window).edCode->SetFileBytes("onetwo\r\n");
    Parts(window).edCode->setFocus();
    Parts(window).edCode->SetCaretXY(4, 1);
    ASSERT_TRUE(TRealX::Keys({"ctrl+n", "x"}));
    EXPECT_TRUE(WaitFor([&] { return Parts(window).edCode->Text().find('x') != std::string::npos; }));
    EXPECT_EQ(Parts(window).edCode->Text(), "onex\ntwo"); // the caret stayed before the break
    EXPECT_TRUE(dialogs.fileDialogs.empty());
}

} // namespace
