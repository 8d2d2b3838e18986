// "Save the log" of a large log under a real X server: the bar's box takes the keyboard
// while the save goes on, and Escape pressed on the real keyboard (xdotool through XTEST)
// cancels the save, leaving the file as it was.
#include "support/RealXWindowFixture.h"

#include "util/ui/StatusNotice.h"
#include "exec/ui/RunLog.h"
#include "support/MainWindowParts.h"

#include <QProgressDialog>

#include <filesystem>

namespace {

using RealKeyboardSaveLog = RealXWindowFixture;

TEST_F(RealKeyboardSaveLog, EscapeOnTheKeyboardCancelsTheSave)
{
    window->LogStatus("Running...");
    std::string chunk;
    for (int i = 0; chunk.size() < (1u << 20); ++i) chunk += "output line " + std::to_string(i) + "\n";
    while (Parts(window).memoRun->Length() < (40u << 20)) window->AppendOutput(chunk);
    std::filesystem::create_directories(dir.File("saves"));
    const std::string file = dir.File("saves/log.txt");
    WriteBytes(file, "the log saved before\n");

    // Once the bar has moved: Escape from the keyboard, and the save is held (its events are
    // served here) until the box has taken the key.
    bool pressed = false, taken = false;
    QTimer watcher;
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* box = window->findChild<QProgressDialog*>(QStringLiteral("SaveProgress"));
        if (pressed || !box || !box->isVisible() || box->value() == 0) return;
        pressed = true;
        ASSERT_TRUE(TRealX::Activate(box));
        ASSERT_TRUE(TRealX::Keys({"Escape"}));
        taken = QTest::qWaitFor([&] { return box->wasCanceled(); }, 5000);
    });
    watcher.start();
    dialogs.fileAnswers.push_back(file);
    Parts(window).acSaveLog->trigger();
    watcher.stop();

    EXPECT_TRUE(pressed) << "no progress shown";
    EXPECT_TRUE(taken) << "the box did not take the key";
    EXPECT_EQ(ReadBytes(file), "the log saved before\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("saves")), {}), 1) << "left-overs beside the file";
    EXPECT_EQ(StatusNotice(*Parts(window).sbMain), "The log was not saved.");
    EXPECT_TRUE(dialogs.errors.empty());
}

} // namespace
