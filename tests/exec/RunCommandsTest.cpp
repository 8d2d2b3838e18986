// The Run and Stop commands end to end: the real window offscreen, the real java with the
// stand-in engine (or a small system program where no engine is needed), real files in a
// folder of the test and the temporary copies in a temporary folder of the test.
#include "exec/RunFixture.h"

#include "util/ui/StatusNotice.h"
#include "util/ui/WorkBeside.h"
#include "support/ScratchFiles.h"

#include "exec/CommandLine.h"
#include "exec/ProxyProperties.h"
#include "util/FileSystem.h"
#include "app/Recovery.h"
#include "util/SlicedCopy.h"

#include "util/Errors.h"
#include "support/MainWindowParts.h"

#include <cstring>
#include <fcntl.h>
#include <optional>
#include <regex>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace runtest;
using namespace std::string_literals;

const std::string kPropertiesOff =
    "#\r\n# webl.properties\r\n#\r\n\r\n"
    "http.proxySet=False\r\nhttp.proxyHost=\r\nhttp.proxyPort=\r\nhttp.nonProxyHosts=\r\n\r\n"
    "ftpProxySet=False\r\nftpProxyHost=\r\nftpProxyPort=\r\nftpNonProxyHosts=\r\n \r\n";

const QString kCloseWaits = QStringLiteral("The window closes when the script ends. Stop ends it now.");

class RunCommand : public RunFixture {
protected:
    void ClearProxyFields()
    {
        Parts(window).cbHTTPProxy->setChecked(false);
        Parts(window).cbFTPProxy->setChecked(false);
        for (QLineEdit* e : {Parts(window).edHTTPHost, Parts(window).edHTTPPort, Parts(window).edHTTPNonProxyHosts, Parts(window).edFTPHost,
                             Parts(window).edFTPPort, Parts(window).edFTPNonProxyHosts})
            e->clear();
    }
    void SetSwitches(bool debug, bool log, const std::string& logFile, bool perf, const std::string& params)
    {
        Parts(window).cbDebug->setChecked(debug);
        Parts(window).cbLog->setChecked(log);
        Parts(window).edLogFileName->SetText(QString::fromStdString(logFile));
        Parts(window).cbPerfCount->setChecked(perf);
        Parts(window).edParams->setText(QString::fromStdString(params));
    }
    // A document whose first line is ignored by the engine, so that typing there is harmless.
    std::string OpenBlockingScript(const std::string& before = "")
    {
        return OpenScript("// comment\r\n" + before + "#!out started\r\n#!hold\r\n#!out never\r\n");
    }
    void Edit()
    {
        Parts(window).edCode->SetCaretXY(1, 1);
        Type("x");
    }

    // A script of more than four slices of a copy: it prints "copied", then waits for Stop.
    static std::string LongScript()
    {
        std::string script = "#!out copied\r\n#!hold\r\n";
        while (script.size() < 4 * TSlicedCopy::kDefaultSliceBytes) script += "// a line of a long script\r\n";
        return script;
    }

    // The run page shows and the run has not started yet: the script is being taken.
    bool TakingTheScript() const
    {
        return Parts(window).Pages->currentWidget() == Parts(window).tsRun && !LogHas("Running...");
    }
};

TEST_F(RunCommand, TheEngineReceivesTheSwitchesInOrderTheCopyAndTheParameters)
{
    ClearProxyFields();
    struct TCase {
        const char* name;
        bool debug, log, perf;
        std::string logFile, logInLine, params;
        std::vector<std::string> switches, params_;
    } cases[] = {
        {"nothing on, no parameters", false, false, false, "", "", "", {}, {}},
        {"all three switches", true, true, true, "run.log", "run.log", "one two", {"-D", "-L", "run.log", "-C"}, {"one", "two"}},
        {"log only", false, true, false, "x.log", "x.log", "p", {"-L", "x.log"}, {"p"}},
        {"log file name with blanks", false, true, true, "my log.txt", "\"my log.txt\"", "p",
         {"-L", "my log.txt", "-C"}, {"p"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string report = dir.File("report.txt");
        std::filesystem::remove(report);
        OpenScript("#!report " + report + "\r\n");
        SetSwitches(c.debug, c.log, c.logFile, c.perf, c.params);
        Run();
        ASSERT_TRUE(FileExists(report)) << Log();
        const TReport r = ReadReport(report);
        std::vector<std::string> expected = c.switches;
        expected.push_back(window->TempSource());
        expected.insert(expected.end(), c.params_.begin(), c.params_.end());
        EXPECT_EQ(r.args, expected);
        // The whole line: the switches after " WebL ", the copy, one blank, the parameters as typed.
        std::string line = QUILLRUN_JAVA " -XX:TieredStopAtLevel=1 -XX:+UseSerialGC -cp " + jarFolder + "WebL.jar WebL ";
        if (c.debug) line += "-D ";
        if (c.log) line += "-L " + c.logInLine + " ";
        if (c.perf) line += "-C ";
        line += window->TempSource() + " " + c.params;
        EXPECT_EQ(window->LastCommandLine(), line);
        // The engine found the properties file next to the jar.
        EXPECT_EQ(r.fields.at("properties"), Hex(kPropertiesOff));
        EXPECT_TRUE(Log().ends_with("Running...\nDone.\n")) << Log();
    }
}

TEST_F(RunCommand, BlanksQuotesAndShellCharactersArePassedAsText)
{
    // The jar folder, the temporary folder and the log file name hold characters that a shell
    // would act on; the parameters group by double quotes as the Windows rules say.
    const std::string odd = " $HOME;`id`*";
    const std::string jar = dir.File("en gine" + odd) + "/";
    std::filesystem::create_directories(jar);
    std::filesystem::copy_file(QUILLRUN_ENGINE_JAR, jar + "WebL.jar");
    tmpFolder = dir.File("t mp" + odd) + "/";
    std::filesystem::create_directories(tmpFolder);
    SetTmp(tmpFolder);
    UseEngine(jar);
    const std::string report = dir.File("report.txt");
    OpenScript("#!report " + report + "\r\n");
    SetSwitches(false, true, "l$og;`x`*.txt", false, R"("a b" $HOME;x `id` * 'q' "")");
    Run();
    ASSERT_TRUE(FileExists(report)) << Log();
    const TReport r = ReadReport(report);
    EXPECT_EQ(r.args, (std::vector<std::string>{"-L", "l$og;`x`*.txt", window->TempSource(), "a b", "$HOME;x", "`id`",
                                                "*", "'q'", ""}));
    EXPECT_TRUE(window->TempSource().starts_with(tmpFolder));
    EXPECT_NE(window->LastCommandLine().find('"' + jar + "WebL.jar\""), std::string::npos); // quoted: it has a blank
    EXPECT_NE(window->LastCommandLine().find('"' + window->TempSource() + '"'), std::string::npos);
    EXPECT_EQ(r.fields.at("script"), Hex(Parts(window).edCode->FileBytes()));
    EXPECT_TRUE(TempFiles().empty());
}

// A double quote in the jar folder or the temporary folder, a backslash before it, a tab:
// each path reaches the engine as it is named, so the engine runs and reads its copy.
TEST_F(RunCommand, QuotesInTheJarAndTemporaryFoldersReachTheEngineAsTheyAre)
{
    const std::string jar = dir.File("en\"gi\\\"ne\t") + "/";
    std::filesystem::create_directories(jar);
    std::filesystem::copy_file(QUILLRUN_ENGINE_JAR, jar + "WebL.jar");
    tmpFolder = dir.File("\"t mp\\\"") + "/";
    std::filesystem::create_directories(tmpFolder);
    SetTmp(tmpFolder);
    UseEngine(jar);
    const std::string report = dir.File("report.txt");
    OpenScript("#!report " + report + "\r\n#!out ran\r\n");
    SetSwitches(false, false, "", false, "p");
    Run();
    ASSERT_TRUE(FileExists(report)) << Log();
    const TReport r = ReadReport(report);
    EXPECT_EQ(r.args, (std::vector<std::string>{window->TempSource(), "p"}));
    EXPECT_TRUE(window->TempSource().starts_with(tmpFolder)) << window->TempSource();
    EXPECT_EQ(r.fields.at("script"), Hex(Parts(window).edCode->FileBytes()));
    EXPECT_NE(r.fields.at("properties"), "missing") << "the engine did not run from the jar in " << jar;
    EXPECT_TRUE(Log().ends_with("Running...\nran\nDone.\n")) << Log();
    EXPECT_TRUE(TempFiles().empty());
}

// The temporary folder full while a script prints (the log's scratch file cannot grow): a red
// line says so and nothing more is read, so the script waits on its full pipe and the log's
// memory stays bounded. Once there is room again the output goes on, every byte in order;
// Stop ends the run as usual, with what the pipe held shown.
TEST_F(RunCommand, AFullTemporaryFolderHoldsTheOutputBackUntilThereIsRoomOrStop)
{
    const std::size_t total = 100u << 20;
    OpenScript("#!out ready\r\n#!bytes " + std::to_string(total) + "\r\n#!out end\r\n");
    TRunLog& log = *Parts(window).memoRun;
    const std::string message = LogSpillBlockedMessage(std::strerror(EFBIG)) + "\n";
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "Stop" : "room again");
        window->acClearLogExecute();
        const auto endsWithMessage = [&] {
            return log.Length() > message.size() && log.Text(log.Length() - message.size(), log.Length()) == message;
        };
        std::optional<TFileSizeLimit> limit;
        std::size_t lengthWhenBlocked = 0;
        int ticks = 0;
        Then([&] { return log.Length() > 20 && log.Text(0, 20).find("ready") != std::string::npos; }, [&] {
            // Set only now, so that the child is not limited: room for what the scratch file
            // holds already and two blocks more.
            off_t held = 0;
            for (const int fd : ScratchDescriptorsIn(tmpFolder)) {
                struct stat info {};
                if (::fstat(fd, &info) == 0) held = std::max(held, info.st_size);
            }
            limit.emplace(static_cast<rlim_t>(held) + 2 * (TLogText::kDefaultBlockBytes + TLogText::kPeekBytes));
        });
        Then(endsWithMessage, [&] { lengthWhenBlocked = log.Length(); });
        // A few hundred passes of the event loop later, with the run's polling going on.
        Then([&] { return ++ticks > 300; }, [&] {
            EXPECT_EQ(log.Length(), lengthWhenBlocked) << "output was read while the log had no room";
            EXPECT_LE(log.Length() - log.SpilledBytes(), 24 * TLogText::kDefaultBlockBytes) << "the log's memory grew";
            EXPECT_TRUE(window->Running());
            EXPECT_EQ(WaitProcess(window->ProcessHandle(), 0), TWaitResult::Alive);
            if (stop) Parts(window).StopProg->trigger();
            else ASSERT_TRUE(limit->Set(RLIM_INFINITY));
        });
        Run();
        EXPECT_EQ(States(), runtest::kAfterNormalEnd);
        EXPECT_LE(log.Length() - log.SpilledBytes(), 24 * TLogText::kDefaultBlockBytes) << "the log's memory grew";
        limit.reset();

        // The output is the script's bytes in order, the red line aside: all of them, or
        // those up to the Stop.
        std::string all = Parts(window).memoRun->Bytes();
        const std::string start = "Running...\nready\n";
        const std::string end = stop ? "\nDone.\n" : "end\nDone.\n";
        ASSERT_TRUE(all.starts_with(start) && all.ends_with(end)) << all.substr(0, 40) << " ... " << all.substr(all.size() - 40);
        const std::size_t at = all.find("\n" + message);
        ASSERT_NE(at, std::string::npos);
        all.erase(at, message.size() + 1);
        const std::string_view output = std::string_view(all).substr(start.size(), all.size() - start.size() - end.size());
        if (stop) EXPECT_LT(output.size(), total);
        else EXPECT_EQ(output.size(), total);
        std::size_t wrong = 0;
        while (wrong < output.size() && output[wrong] == static_cast<char>('a' + wrong % 26)) ++wrong;
        EXPECT_EQ(wrong, output.size()) << "the output is not the script's bytes in order";
    }
}

TEST_F(RunCommand, TheTemporaryCopyHoldsTheEditorLinesDuringTheRunOnly)
{
    const std::string report = dir.File("report.txt");
    // Mixed line ends in the file; the copy has every line followed by CR LF.
    OpenScript("// first\n#!report " + report + "\nsecond line\rthird line\r\n#!out reported\n#!hold");
    Edit(); // the copy is the editor's text, not the file's
    std::string copy;
    struct stat info {};
    Then([&] { return LogHas("reported"); }, [&] {
        copy = window->TempSource();
        EXPECT_EQ(::stat(copy.c_str(), &info), 0);
        EXPECT_EQ(ReadBytes(copy), Parts(window).edCode->FileBytes());
        EXPECT_EQ(TempFiles(), std::vector<std::string>{copy});
        Parts(window).StopProg->trigger();
    });
    Run();
    EXPECT_EQ(Parts(window).edCode->FileBytes(),
              "x// first\r\n#!report " + report + "\r\nsecond line\r\nthird line\r\n#!out reported\r\n#!hold\r\n");
    EXPECT_EQ(ReadReport(report).fields.at("script"), Hex(Parts(window).edCode->FileBytes()));
    EXPECT_TRUE(copy.starts_with(tmpFolder)) << copy;
    EXPECT_TRUE(std::regex_match(copy.substr(tmpFolder.size()), std::regex("~wl[0-9A-F]{5,8}\\.webl"))) << copy;
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_FALSE(FileExists(copy));
    EXPECT_EQ(window->TempSource(), copy); // still names it
    EXPECT_TRUE(TempFiles().empty());
}

// A long script is taken a slice at a time while the window's other events go on. Edits
// that come meanwhile without a key (a reload, say) are all in the copy: it is never old
// bytes before an edit joined to new ones after it.
TEST_F(RunCommand, TheCopyOfALongScriptHoldsTheEditsMadeWhileItWasTaken)
{
    const std::string script = LongScript();
    OpenScript(script);
    TmwCustomEdit& editor = *Parts(window).edCode;
    // One edit per pass of the event loop while the run page shows and the run has not
    // started: the first pass comes before the copy, the next ones between its slices.
    int passes = 0;
    QTimer edits;
    edits.setInterval(0);
    QObject::connect(&edits, &QTimer::timeout, [&] {
        if (!TakingTheScript()) return;
        switch (++passes) {
        case 2: editor.SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, 0UL, "// at the start\n"); break;
        case 3: editor.SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, static_cast<unsigned long>(editor.TextLength()), "\n// at the end"); break;
        case 4: editor.SendScintilla(QsciScintillaBase::SCI_DELETERANGE, 3 * TSlicedCopy::kDefaultSliceBytes, 1000L); break;
        default: break;
        }
    });
    edits.start();
    std::string copy;
    std::string text;
    Then([&] { return LogHas("copied"); }, [&] {
        copy = ReadBytes(window->TempSource());
        text = editor.FileBytes();
        Parts(window).StopProg->trigger();
    });
    Run();
    ASSERT_GE(passes, 4) << "the edits did not all come while the copy was taken";
    EXPECT_NE(text.find("// at the start\r\n#!out copied"), std::string::npos);
    EXPECT_TRUE(text.ends_with("// at the end\r\n"));
    EXPECT_LT(text.size(), script.size()) << "the deletion is missing";
    EXPECT_TRUE(copy == text) << "a copy of " << copy.size() << " bytes of a text of " << text.size();
}

// The program ended from outside (a signal) while a long script is being taken for a run:
// the typed text is in a recovery copy and no temporary copy of the script exists yet. The
// program would end right there; here the run goes on afterwards and is stopped.
TEST_F(RunCommand, AnEndWhileTheScriptIsTakenKeepsTheTextAndLeavesNoTemporaryCopy)
{
    const std::string path = OpenScript(LongScript());
    TmwCustomEdit& editor = *Parts(window).edCode;
    const std::string folder = std::string(std::getenv("XDG_STATE_HOME")) + "/Quillrun/recovery";
    int passes = 0;
    bool ended = false;
    QTimer events;
    events.setInterval(0);
    QObject::connect(&events, &QTimer::timeout, [&] {
        if (!TakingTheScript()) return;
        if (++passes == 1) {
            editor.SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, 0UL, "// typed\n");
            return;
        }
        if (passes != 3) return;
        window->EndWithoutClose();
        ended = true;
        EXPECT_TRUE(TempFiles().empty());
        int copies = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() != ".recovery") continue;
            const std::optional<TRecoveryRecord> record = ParseRecoveryFile(ReadBytes(entry.path().string()));
            if (!record || record->documentPath != path) continue;
            ++copies;
            EXPECT_TRUE(record->bytes == editor.FileBytes()) << "a copy of " << record->bytes.size() << " bytes";
            std::filesystem::remove(entry.path()); // not offered to the next tests' windows
        }
        EXPECT_EQ(copies, 1);
    });
    events.start();
    Then([&] { return LogHas("copied"); }, [&] { Parts(window).StopProg->trigger(); });
    Run();
    EXPECT_TRUE(ended) << "the end did not come while the script was taken";
}

TEST_F(RunCommand, PropertiesFileFromTheConfigurationPage)
{
    ClearProxyFields();
    window->WritePropertiesFile();
    EXPECT_EQ(ReadBytes(jarFolder + "webl.properties"), kPropertiesOff);

    // A value holding a placeholder replaced later is replaced again; one already replaced stays.
    Parts(window).cbHTTPProxy->setChecked(true);
    Parts(window).edHTTPHost->setText("%proxyPort%");
    Parts(window).edHTTPPort->setText("8080");
    Parts(window).edHTTPNonProxyHosts->setText("localhost|*.lan");
    Parts(window).edFTPHost->setText("%proxySet%");
    Parts(window).edFTPPort->setText("21");
    window->WritePropertiesFile();
    EXPECT_EQ(ReadBytes(jarFolder + "webl.properties"),
              "#\r\n# webl.properties\r\n#\r\n\r\n"
              "http.proxySet=True\r\nhttp.proxyHost=8080\r\nhttp.proxyPort=8080\r\nhttp.nonProxyHosts=localhost|*.lan\r\n\r\n"
              "ftpProxySet=False\r\nftpProxyHost=%proxySet%\r\nftpProxyPort=21\r\nftpNonProxyHosts=\r\n \r\n");

    // The whole setting is the folder: without a trailing separator the file still goes inside.
    Parts(window).edWeblPath->SetText(QString::fromStdString(jarFolder.substr(0, jarFolder.size() - 1)));
    std::filesystem::remove(jarFolder + "webl.properties");
    window->WritePropertiesFile();
    EXPECT_TRUE(FileExists(jarFolder + "webl.properties"));
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(RunCommand, StdoutAndStderrInterleaveInTheLogAndRunsFollowEachOther)
{
    OpenScript("#!out one\r\n#!err two\r\n#!out three\r\n#!err four\r\n#!nonl five");
    Parts(window).Pages->setCurrentWidget(Parts(window).tsParams);
    Run();
    EXPECT_EQ(Parts(window).Pages->currentWidget(), Parts(window).tsRun);
    const std::string first = "Running...\none\ntwo\nthree\nfour\nfive\nDone.\n";
    EXPECT_EQ(Log(), first);
    // Kind of each line by the style of its first character.
    std::string kinds;
    for (const size_t start : {0, 11, 15, 19, 25, 30, 35}) kinds += "ose"[Parts(window).memoRun->StyleAt(start)];
    EXPECT_EQ(kinds, "sooooos");

    // A second run (a system program this time) begins after the first run's "Done.".
    UseProgram("/bin/echo");
    Edit();
    Run();
    EXPECT_EQ(Log(), first + "Running...\n" + jarFolder + "WebL.jar WebL " + window->TempSource() + "\nDone.\n");
    EXPECT_EQ(States(), kAfterNormalEnd);
}

// A script that reads its standard input, as typed scripts do by mistake: it reads end of
// input at once, goes on and ends by itself; Run is back without Stop.
TEST_F(RunCommand, AScriptReadingItsInputEndsByItself)
{
    OpenScript("#!out asking\r\n#!stdin\r\n#!out answered\r\n");
    Run();
    EXPECT_EQ(Log(), "Running...\nasking\nstdin closed after 0 bytes\nanswered\nDone.\n");
    EXPECT_EQ(States(), kAfterNormalEnd);
    EXPECT_TRUE(TempFiles().empty());
}

TEST_F(RunCommand, StopEndsABlockedScriptAndItsGrandchild)
{
    OpenBlockingScript("#!grandchild\r\n");
    long child = 0, grandchild = 0;
    Then([&] { return LogHas("started\n"); }, [&] {
        EXPECT_EQ(States(), kDuringRun);
        EXPECT_TRUE(RunnerIsOpen());
        EXPECT_TRUE(FileExists(window->TempSource()));
        child = static_cast<long>(window->ProcessHandle());
        grandchild = std::stol(Log().substr(Log().find("grandchild ") + 11));
        Parts(window).StopProg->trigger();
    });
    Run();
    EXPECT_EQ(Log(), "Running...\ngrandchild " + std::to_string(grandchild) + "\nstarted\nDone.\n");
    EXPECT_EQ(States(), kAfterNormalEnd);
    EXPECT_FALSE(RunnerIsOpen());
    ASSERT_GT(child, 0);
    EXPECT_TRUE(WaitUntil([&] { return ProcessGone(child) && ProcessGone(grandchild); }));
    EXPECT_TRUE(TempFiles().empty());
    // Stop after the end touches nothing.
    Parts(window).StopProg->setEnabled(true);
    Parts(window).StopProg->trigger();
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(RunCommand, RestartPromptNoLeavesTheRunAndYesReplacesIt)
{
    OpenBlockingScript();
    long first = 0;
    std::string firstCopy;
    Then([&] { return LogHas("started"); }, [&] {
        first = static_cast<long>(window->ProcessHandle());
        firstCopy = window->TempSource();
        Edit(); // an edit enables Run during a run
        EXPECT_TRUE(Parts(window).RunProg->isEnabled());
        dialogs.messageAnswers.push_back(TMsgResult::No);
        Parts(window).RunProg->trigger();
    });
    Then([&] { return dialogs.boxes.size() == 1; }, [&] {
        EXPECT_EQ(window->ProcessHandle(), first);
        EXPECT_TRUE(window->Running());
        EXPECT_FALSE(ProcessGone(first));
        EXPECT_TRUE(FileExists(firstCopy));
        EXPECT_EQ(Log(), "Running...\nstarted\n");
        dialogs.messageAnswers.push_back(TMsgResult::Yes);
        Parts(window).RunProg->trigger(); // the new run goes on inside this action
    });
    Then([&] { return Count(Log(), "started") == 2; }, [&] {
        EXPECT_NE(window->ProcessHandle(), first);
        EXPECT_TRUE(ProcessGone(first));
        EXPECT_FALSE(FileExists(firstCopy));
        EXPECT_NE(window->TempSource(), firstCopy);
        EXPECT_EQ(States(), kDuringRun);
        Parts(window).StopProg->trigger();
    });
    Run();
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    for (const auto& box : dialogs.boxes) {
        EXPECT_EQ(box.text, "Application already running.\rDo you want to restart it ?");
        EXPECT_EQ(box.caption, "Already running");
        EXPECT_EQ(box.buttons, TMsgButtons::YesNo);
        EXPECT_EQ(box.icon, TMsgIcon::None);
    }
    // One "Done." per run: the earlier run ended at the restart, and its invocation added nothing.
    EXPECT_EQ(Log(), "Running...\nstarted\nDone.\nRunning...\nstarted\nDone.\n");
    EXPECT_EQ(States(), kAfterNormalEnd);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(RunnerIsOpen());
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(RunCommand, AMissingJarGivesOneRedLineAndNothingElse)
{
    ClearProxyFields();
    OpenScript("#!out hi\r\n");
    const std::string empty = dir.File("empty") + "/";
    std::filesystem::create_directories(empty);
    struct TCase {
        const char* name;
        std::string setting, checked, propertiesFolder;
    } cases[] = {
        {"folder without the jar", empty, empty + "WebL.jar", empty},
        {"missing folder", dir.File("missing") + "/", dir.File("missing") + "/WebL.jar", dir.File("missing") + "/"},
        {"empty setting", "", "/WebL.jar", ""},
        // The check takes the folder part only; the properties would go inside the folder.
        {"no trailing separator", dir.File("engine"), dir.File("WebL.jar"), jarFolder},
    };
    const TRunStates before = States();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Parts(window).edWeblPath->SetText(QString::fromStdString(c.setting));
        Parts(window).Pages->setCurrentWidget(Parts(window).tsCode);
        const std::string log = Log();
        Parts(window).RunProg->trigger();
        const std::string line = MissingJarMessage(c.checked);
        EXPECT_EQ(line, "Quillrun: Cannot find WebL.jar file. Path \"" + c.checked + "\" is incorrect.");
        const std::string hint = "Set \"WebL JAR path\" on the Configuration page to the folder that holds WebL.jar.";
        EXPECT_EQ(Log(), log + line + "\n" + hint + "\n");
        EXPECT_EQ(Parts(window).memoRun->StyleAt(log.size()), TRunLog::StyleError);
        EXPECT_EQ(Parts(window).memoRun->StyleAt(log.size() + line.size() + 1), TRunLog::StyleError);
        EXPECT_EQ(Parts(window).Pages->currentWidget(), Parts(window).tsRun);
        if (!c.propertiesFolder.empty()) {
            EXPECT_FALSE(std::filesystem::exists(c.propertiesFolder + "webl.properties"));
        }
        EXPECT_FALSE(RunnerIsOpen());
        EXPECT_EQ(States(), before);
        EXPECT_TRUE(TempFiles().empty());
    }
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(RunCommand, AFailedStartShowsTheSystemsTextAndLeavesNothingRunning)
{
    OpenScript("#!out hi\r\n");
    struct TCase {
        const char* name;
        std::string javaCommand, systemText, program;
    } cases[] = {
        {"no such program", "/no/such/java -cp", "No such file or directory", "/no/such/java"},
        {"a quoted program with blanks", "\"/no/such dir/java\" -cp", "No such file or directory", "/no/such dir/java"},
        {"no program named at all: the jar comes first", "", "Permission denied", jarFolder + "WebL.jar"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.errors.clear();
        // No edit in between: Run must be on again by itself after the previous failure.
        UseProgram(c.javaCommand);
        const std::string log = Log();
        ASSERT_TRUE(Parts(window).RunProg->isEnabled());
        Parts(window).RunProg->trigger();
        EXPECT_EQ(dialogs.errors, std::vector<QString>{QString::fromStdString(
                                      "Error : \"" + c.systemText + "\" creating re-directed process\n"
                                      "The engine command \"" + c.program
                                      + "\" could not be started. Check \"JAVA engine CMD line\" on the Configuration page.")});
        EXPECT_EQ(States(), kAfterFailedStart);
        EXPECT_EQ(Log(), log + "Running...\nDone.\n");
        EXPECT_FALSE(RunnerIsOpen());
        EXPECT_TRUE(TempFiles().empty()) << "the copy of a run that never started is deleted";
        // Stop has no child to act on.
        Parts(window).StopProg->trigger();
        EXPECT_EQ(States(), kAfterFailedStart);
        EXPECT_EQ(dialogs.errors.size(), 1u);
    }
    // With the command corrected the next run starts normally, without touching the document.
    UseProgram("/bin/true");
    const std::string log = Log();
    Run();
    EXPECT_EQ(Log(), log + "Running...\nDone.\n");
    EXPECT_EQ(States(), kAfterNormalEnd);
    EXPECT_TRUE(dialogs.errors.size() == 1u) << "no error from the corrected run";
}

TEST_F(RunCommand, PipesThatCannotBeMadeEndTheRunAsAFailedStart)
{
    OpenScript("#!out hi\r\n");
    UseProgram("/bin/echo");
    // A descriptor limit that leaves one number free: files are still written one at a time,
    // but a pipe needs two.
    std::set<int> open;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (std::filesystem::read_symlink(entry.path(), ec).string().ends_with("/fd")) continue; // the listing's own
        open.insert(std::stoi(entry.path().filename().string()));
    }
    rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
    rlimit tight = old;
    for (tight.rlim_cur = 3;; ++tight.rlim_cur) {
        const auto below = std::count_if(open.begin(), open.end(), [&](int fd) { return static_cast<rlim_t>(fd) < tight.rlim_cur; });
        if (tight.rlim_cur - static_cast<rlim_t>(below) == 1) break;
    }
    // The sanitizers' first type check of the error classes reads a file; let it happen
    // while descriptors are still free, as it does when other tests ran first.
    for (int pass = 0; pass < 2; ++pass) {
        try {
            throw EQuillrunError("warm-up");
        } catch (const EQuillrunError& e) {
            if (pass == 0) {
                EXPECT_STREQ(e.what(), "warm-up");
            }
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        try {
            throw EQuillrunError("warm-up");
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "warm-up");
        }
    }
    static_cast<TDialogProvider&>(dialogs).ShowError(window.get(), QString(), QString());
    // The editor has the focus after Open, and the run's page change takes it away: the first
    // type check of a focus event must happen here too.
    for (const QEvent::Type type : {QEvent::FocusOut, QEvent::FocusIn}) {
        QFocusEvent focus(type, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(Parts(window).edCode, &focus);
    }
    // The start's files are written on a worker thread whose outcome is a shared state: its
    // first type check too.
    TWorkBeside().Run([] {});
    dialogs.errors.clear();
    dialogs.errorCaptions.clear();
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    Parts(window).RunProg->trigger();
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &old), 0);

    EXPECT_EQ(dialogs.errors, std::vector<QString>{"Pipe unavailable/in use"});
    EXPECT_EQ(window->ProcessHandle(), INVALID_PROCESS_HANDLE);
    EXPECT_EQ(States(), kAfterFailedStart);
    EXPECT_TRUE(Log().ends_with("Running...\nDone.\n"));
    EXPECT_FALSE(RunnerIsOpen());
    EXPECT_TRUE(TempFiles().empty());
    Parts(window).StopProg->trigger(); // nothing to stop, and no handle to act on
    EXPECT_EQ(States(), kAfterFailedStart);
}

TEST_F(RunCommand, AnUnwritableTemporaryFolderStopsTheRunBeforeAnythingStarts)
{
    OpenScript("#!out hi\r\n");
    UseProgram("/bin/echo");
    const std::string missing = dir.File("no-such-tmp") + "/";
    SetTmp(missing);
    Parts(window).Pages->setCurrentWidget(Parts(window).tsCode);
    const TRunStates before = States();
    Parts(window).RunProg->trigger();
    EXPECT_EQ(dialogs.errors, std::vector<QString>{QString::fromStdString("Cannot create a temporary file in " + missing)});
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(States(), before);
    EXPECT_FALSE(RunnerIsOpen());
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_EQ(Parts(window).Pages->currentWidget(), Parts(window).tsRun);
}

TEST_F(RunCommand, AnUnwritablePropertiesFileShowsADialogAndTheRunGoesOn)
{
    std::filesystem::create_directory(jarFolder + "webl.properties"); // a folder where the file should go
    OpenScript("#!out hi\r\n");
    UseProgram("/bin/echo");
    Run();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, QString::fromStdString("Error saving text to " + jarFolder + "webl.properties"));
    EXPECT_EQ(dialogs.boxes[0].caption, "Error");
    EXPECT_EQ(dialogs.boxes[0].buttons, TMsgButtons::Ok);
    EXPECT_EQ(dialogs.boxes[0].icon, TMsgIcon::Error);
    EXPECT_TRUE(Log().starts_with("Running...\n")) << Log();
    EXPECT_TRUE(Log().ends_with("Done.\n")) << Log();
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(RunCommand, SaveOnRun)
{
    Parts(window).cbSaveOnRun->setChecked(true);
    UseProgram("/bin/echo");

    // An unnamed, edited document goes to Save As; cancelling it ends the command silently.
    Type("#!out hi");
    EXPECT_FALSE(Parts(window).SaveFile->isEnabled());
    Parts(window).RunProg->trigger();
    EXPECT_EQ(dialogs.fileDialogs.size(), 1u);
    EXPECT_EQ(Log(), "");
    EXPECT_FALSE(std::filesystem::exists(jarFolder + "webl.properties"));
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_TRUE(dialogs.errors.empty());

    // A named document is saved at every run, also without edits (with its backup).
    Parts(window).cbBackup->setChecked(true);
    dialogs.messageAnswers.push_back(TMsgResult::No); // the typed text is dropped
    const std::string path = OpenScript("#!out hi\n");
    Run();
    EXPECT_EQ(ReadBytes(path), "#!out hi\r\n");
    EXPECT_EQ(ReadBytes(BackupPathFor(path)), "#!out hi\n");
    EXPECT_TRUE(Log().ends_with("Done.\n"));

    // A save that fails shows its own error and nothing more.
    Edit();
    ::chmod(path.c_str(), 0444);
    const std::string log = Log();
    Parts(window).RunProg->trigger();
    EXPECT_EQ(dialogs.errors,
              std::vector<QString>{QString::fromStdString("Cannot create file " + path + "\nThe file is read-only.")});
    EXPECT_EQ(Log(), log);
    EXPECT_FALSE(RunnerIsOpen());
}

// Save source on run after another program changed the file. Yes to the reload runs the
// text the editor now shows. No keeps the editor's text, and the save then asks before it
// overwrites the other program's version: No ends the command, Yes saves and runs.
TEST_F(RunCommand, SaveOnRunAfterAChangeOnDisk)
{
    Parts(window).cbSaveOnRun->setChecked(true);
    const std::string path = OpenScript("#!out old\r\n");
    WriteBytes(path, "#!out new version\r\n");
    dialogs.messageAnswers.push_back(TMsgResult::Yes); // reload?
    Run();
    EXPECT_EQ(Parts(window).edCode->FileBytes(), "#!out new version\r\n");
    EXPECT_EQ(Log(), "Running...\nnew version\nDone.\n");
    EXPECT_EQ(ReadBytes(path), "#!out new version\r\n");

    WriteBytes(path, "#!out theirs\r\n");
    dialogs.messageAnswers.push_back(TMsgResult::No); // reload?
    window->FormActivate();
    dialogs.messageAnswers.push_back(TMsgResult::No); // overwrite?
    Parts(window).RunProg->trigger();
    EXPECT_EQ(Log(), "Running...\nnew version\nDone.\n");
    EXPECT_EQ(ReadBytes(path), "#!out theirs\r\n");
    ASSERT_EQ(dialogs.boxes.size(), 3u);
    EXPECT_TRUE(dialogs.boxes[2].text.contains("Do you want to overwrite it with your changes?"));

    dialogs.messageAnswers.push_back(TMsgResult::Yes); // overwrite?
    Run();
    EXPECT_EQ(dialogs.boxes.size(), 4u);
    EXPECT_EQ(ReadBytes(path), "#!out new version\r\n");
    EXPECT_EQ(Log(), "Running...\nnew version\nDone.\nRunning...\nnew version\nDone.\n");
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(RunCommand, ATenMegabyteLineWithoutABreakArrivesWhole)
{
    constexpr size_t kBytes = 10u << 20;
    OpenScript("#!bytes " + std::to_string(kBytes) + "\r\n");
    Run();
    const std::string log = Log();
    ASSERT_EQ(log.size(), "Running...\n"s.size() + kBytes + "\nDone.\n"s.size());
    std::string expected(kBytes, '\0');
    for (size_t i = 0; i < kBytes; ++i) expected[i] = static_cast<char>('a' + i % 26);
    EXPECT_TRUE(log.compare(11, kBytes, expected) == 0);
    EXPECT_EQ(Parts(window).memoRun->LineCount(), 4u); // the last one empty
}

// A run whose output went in part to the log's scratch file, then a second run: the second
// run's lines follow the first one's "Done." and every byte of the first run is still there.
TEST_F(RunCommand, ASecondRunFollowsARunWhoseOutputWasSpilled)
{
    // Megabytes more than the log keeps in memory.
    constexpr size_t kBytes = (TLogText::kDefaultMemoryBlocks + 4) * TLogText::kDefaultBlockBytes;
    OpenScript("#!lines " + std::to_string(kBytes) + " 64\r\n");
    Run();
    std::string first = "Running...\n";
    for (size_t i = 0; i < kBytes; ++i) first += i % 64 == 63 ? '\n' : static_cast<char>('a' + i % 64 % 26);
    first += "Done.\n";
    ASSERT_EQ(Parts(window).memoRun->Length(), first.size());

    OpenScript("#!out second run\r\n", "second.webl");
    Run();
    EXPECT_TRUE(Log() == first + "Running...\nsecond run\nDone.\n");
    EXPECT_EQ(Parts(window).memoRun->LineCount(), kBytes / 64 + 6);
    EXPECT_EQ(Parts(window).memoRun->StyleAt(first.size()), TRunLog::StyleStatus);
}

TEST_F(RunCommand, BinaryOutputIsShownWholeNulBytesIncluded)
{
    OpenScript("#!nonl before\r\n#!binary\r\n#!out after\r\n#!exit 3\r\n");
    Run();
    std::string binary(1, '\0');
    for (int b = 128; b < 256; ++b) binary += static_cast<char>(b);
    EXPECT_EQ(Log(), "Running...\nbefore" + binary + "after\nDone.\n");
}

TEST_F(RunCommand, AReadErrorCleansUpAndThenShowsTheError)
{
    OpenBlockingScript();
    long child = 0;
    const std::string junk = dir.File("junk");
    WriteBytes(junk, "bytes that can be counted but not read");
    Then([&] { return LogHas("started"); }, [&] {
        child = static_cast<long>(window->ProcessHandle());
        // The pipe's descriptor now names a file open for writing only: its reads fail.
        const int fd = ::open(junk.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ::dup2(fd, RunnerOutputFd());
        ::close(fd);
    });
    Run();
    EXPECT_EQ(dialogs.errors, std::vector<QString>{"Error 9 reading from pipe"});
    EXPECT_EQ(States(), kAfterPollingError);
    EXPECT_EQ(Log(), "Running...\nstarted\n");
    EXPECT_FALSE(RunnerIsOpen());
    EXPECT_TRUE(WaitUntil([&] { return ProcessGone(child); }));
    EXPECT_TRUE(TempFiles().empty());
    // Stop is still enabled; it has no child to act on.
    Parts(window).StopProg->trigger();
    EXPECT_EQ(States(), kAfterPollingError);
    EXPECT_EQ(dialogs.errors.size(), 1u);
}

TEST_F(RunCommand, ACloseDuringARunIsConfirmedAtOnceAndTakesEffectAtTheEnd)
{
    OpenBlockingScript();
    Edit(); // unsaved: the close asks
    Then([&] { return LogHas("started"); }, [&] {
        dialogs.messageAnswers.push_back(TMsgResult::No); // do not save
        window->close();
    });
    Then([&] { return dialogs.boxes.size() == 1; }, [&] {
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->Running());
        Parts(window).StopProg->trigger();
    });
    Run();
    ASSERT_EQ(dialogs.boxes.size(), 1u); // asked once, at the request
    EXPECT_EQ(dialogs.boxes[0].caption, "Save confirmation");
    EXPECT_TRUE(Log().ends_with("Done.\n"));
    EXPECT_FALSE(window->isVisible());
}

// The settings are saved when the close is asked for, so that nothing is lost if the
// program is killed while it waits, and again when the window really closes, with what was
// changed while it waited.
TEST_F(RunCommand, ACloseDuringARunSavesTheSettingsAtTheRequestAndAtTheEnd)
{
    OpenBlockingScript();
    Parts(window).edHTTPHost->setText("set before the request");
    const auto stored = [&](const char* name) {
        return IniRegistryStore(store->FilePath()).ReadString("TfmQuillrunMain", name).value_or("<missing>");
    };
    Then([&] { return LogHas("started"); }, [&] {
        window->close();
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(stored("edHTTPHost_Text"), "set before the request");
        EXPECT_EQ(stored("Visible"), "0");
        Parts(window).edFTPHost->setText("set while waiting");
        Parts(window).StopProg->trigger();
    });
    Run();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(stored("edHTTPHost_Text"), "set before the request");
    EXPECT_EQ(stored("edFTPHost_Text"), "set while waiting");
    EXPECT_TRUE(dialogs.errors.empty());
}

// Edits typed while a close waits for the run were not covered by the answer given at the
// request: the close at the end asks again, and Cancel keeps the window and the edits.
TEST_F(RunCommand, EditsTypedWhileACloseWaitsAreAskedAboutAtTheEnd)
{
    OpenBlockingScript();
    Edit();
    Then([&] { return LogHas("started"); }, [&] {
        dialogs.messageAnswers.push_back(TMsgResult::No); // do not save what is there now
        window->close();
    });
    Then([&] { return dialogs.boxes.size() == 1; }, [&] {
        EXPECT_EQ(StatusNotice(*Parts(window).sbMain), kCloseWaits);
        Parts(window).edCode->SetCaretXY(1, 1);
        Type("typed later");
        dialogs.messageAnswers.push_back(TMsgResult::Cancel);
        Parts(window).StopProg->trigger();
    });
    Run();
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[1].caption, "Save confirmation");
    EXPECT_TRUE(window->isVisible()) << "Cancel keeps the window";
    EXPECT_EQ(StatusNotice(*Parts(window).sbMain), "") << "the close no longer waits";
    EXPECT_NE(Parts(window).edCode->Text().find("typed later"), std::string::npos);
    EXPECT_FALSE(window->Saved());

    // The pending close is over: the next close asks as any close does.
    dialogs.messageAnswers.push_back(TMsgResult::No);
    window->close();
    EXPECT_EQ(dialogs.boxes.size(), 3u);
    EXPECT_FALSE(window->isVisible());
}

// The program's notices during a run go to the status bar: a line the script is still
// writing is not cut in two by them, and the log holds only what the run wrote.
TEST_F(RunCommand, NoticesDuringARunLeaveTheScriptsLineWhole)
{
    const QString copyRefusal = "The selection of 33 MB is too large to copy. At most 32 MB go to the clipboard.";
    const struct {
        const char* name;
        std::function<void()> act;
        QString notice;
    } rows[] = {
        {"a copy too large", [&] {
             Parts(window).memoRun->setFocus();
             Parts(window).memoRun->SelectAll();
             QTest::keyClick(Parts(window).memoRun, Qt::Key_C, Qt::ControlModifier);
         }, copyRefusal},
        {"a close that waits for the run", [&] { window->close(); }, kCloseWaits},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Start(); // a fresh window: the close of the last row ends it
        UseEngine();
        // Earlier output the size of the refused selection: 33 MB with the lines to come.
        const std::string chunk = std::string(1023, 'o') + "\n";
        for (int i = 0; i < 33 * 1024 - 1; ++i) window->AppendOutput(chunk);
        // The script writes half a line, waits, and ends it.
        OpenScript("#!nonl first half\r\n#!sleep 2000\r\n#!out , second half\r\n");
        const size_t before = Parts(window).memoRun->Length();
        const auto since = [&] { return Parts(window).memoRun->Text(before, Parts(window).memoRun->Length()); };
        bool inTime = false; // the notice came while the line was still half written
        Then([&] { return since().find("first half") != std::string::npos; }, [&] {
            row.act();
            inTime = since().find("second half") == std::string::npos;
        });
        Then([&] { return StatusNotice(*Parts(window).sbMain) == row.notice; }, [] {});
        Run();
        EXPECT_EQ(since(), "Running...\nfirst half, second half\nDone.\n");
        EXPECT_TRUE(inTime) << "the script ended its line before the notice: nothing was tried";
    }
    EXPECT_FALSE(window->isVisible()) << "the waiting close took effect at the end of the run";
}

// What a script left running in its group ends with the run, also when the script itself
// ended by its own.
TEST_F(RunCommand, AGrandchildOfAScriptThatEndedEndsWithTheRun)
{
    OpenScript("#!grandchild\r\n#!out ended\r\n");
    Run();
    const std::string log = Log();
    const auto at = log.find("grandchild ");
    ASSERT_NE(at, std::string::npos) << log;
    const long grandchild = std::stol(log.substr(at + 11));
    ASSERT_GT(grandchild, 0);
    EXPECT_TRUE(log.ends_with("ended\nDone.\n")) << log;
    const bool gone = WaitUntil([&] { return ProcessGone(grandchild); });
    if (!gone) ::kill(static_cast<pid_t>(grandchild), SIGKILL);
    EXPECT_TRUE(gone);
}

TEST_F(RunCommand, FiveHundredRunsLeaveNothingBehind)
{
    OpenScript("#!out hi\r\n");
    UseProgram("/bin/echo");
    Run(); // the first run opens what stays open (e.g. the pid descriptor support)
    const size_t descriptors = OpenDescriptors();
    for (int i = 1; i < 500; ++i) {
        Parts(window).RunProg->trigger();
        if (!Parts(window).RunProg->isEnabled()) {
            ADD_FAILURE() << "run " << i << " did not end normally: " << Log().substr(Log().size() - 200);
            break;
        }
    }
    EXPECT_EQ(Count(Log(), "Done."), 500u);
    EXPECT_TRUE(Log().ends_with(window->TempSource() + "\nDone.\n"));
    EXPECT_EQ(OpenDescriptors(), descriptors);
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1); // no child left, not even unreaped
    EXPECT_EQ(errno, ECHILD);
    EXPECT_TRUE(dialogs.errors.empty());
}

} // namespace
