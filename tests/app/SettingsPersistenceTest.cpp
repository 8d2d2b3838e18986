// Settings persistence through the real window and a real settings file in a temporary
// folder: what a restart brings back, what closing writes (and when it writes nothing),
// the placement rules, the recent-files list, and damaged or unwritable settings files.
#include "support/MainWindowFixture.h"

#include "util/ui/BrowseEdit.h"
#include "app/FormStorage.h"
#include "util/Errors.h"
#include "util/FileSystem.h"
#include "support/MainWindowParts.h"

#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTabWidget>

#include <set>
#include <sys/stat.h>

namespace {

using namespace std::string_literals;

class Settings : public MainWindowFixture {
protected:
    void SetUp() override {} // each test writes its settings file first, then starts

    // The designed bounds, grown to the minimum size that the window's layout needs.
    QRect DesignedBounds() const { return QRect(QPoint(225, 140), QSize(712, 498).expandedTo(window->minimumSize())); }
    // The window's bounds when nothing is restored: the designed ones, moved left just far
    // enough for the frame to end at the right edge of the offscreen screen (800 wide; the
    // designed right edge is 937).
    QRect DefaultBounds() const { return DesignedBounds().translated(ScreenRight() - FrameRight(DesignedBounds()), 0); }
    // The screen's right edge, and the right edge of the frame around a window's bounds.
    static int ScreenRight() { return QGuiApplication::primaryScreen()->availableGeometry().right(); }
    int FrameRight(const QRect& bounds) const
    {
        return bounds.right() + window->frameGeometry().right() - window->geometry().right();
    }

    std::string SettingsPath() const { return dir.File("config/Quillrun/Quillrun.ini"); }

    void WriteSettings(const std::string& text)
    {
        ASSERT_TRUE(CreateFolders(dir.File("config/Quillrun")));
        WriteBytes(SettingsPath(), text);
    }

    // A value as the settings file holds it now.
    std::optional<std::string> Stored(const char* subkey, const std::string& name) const
    {
        return IniRegistryStore(SettingsPath()).ReadString(subkey, name);
    }

    // The value names of a section, in file order.
    std::vector<std::string> NamesIn(const std::string& section) const
    {
        std::vector<std::string> names;
        for (const auto& s : IniRegistryStore::Parse(ReadBytes(SettingsPath())))
            if (s.name == section)
                for (const auto& [name, value] : s.values) names.push_back(name);
        return names;
    }

    static std::string ScreenSuffix()
    {
        const QSize size = QGuiApplication::primaryScreen()->size();
        return "(" + std::to_string(size.width()) + "x" + std::to_string(size.height()) + ")";
    }
    static int PixelsPerInch() { return qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch()); }
    static std::string PlacementHeader(int pixelsPerInch = PixelsPerInch())
    {
        return "[TfmQuillrunMain]\nPixelsPerInch=" + std::to_string(pixelsPerInch) + "\n";
    }

    std::vector<QCheckBox*> CheckBoxes() const
    {
        return {Parts(window).cbBackup, Parts(window).cbDebug, Parts(window).cbLog, Parts(window).cbPerfCount,
                Parts(window).cbSaveOnRun, Parts(window).cbFTPProxy, Parts(window).cbHTTPProxy};
    }
    std::vector<QLineEdit*> ProxyEdits() const
    {
        return {Parts(window).edFTPHost, Parts(window).edFTPNonProxyHosts, Parts(window).edFTPPort,
                Parts(window).edHTTPHost, Parts(window).edHTTPNonProxyHosts, Parts(window).edHTTPPort};
    }
    QStringList RecentCaptions() const
    {
        QStringList captions;
        for (const QAction* item : Parts(window).Reopen1->actions()) captions << item->text();
        return captions;
    }
    bool RecentEnabled() const { return Parts(window).Reopen1->menuAction()->isEnabled(); }

    // Types into a line edit as a user would, replacing what it holds.
    static void TypeInto(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    static void Click(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }
};

// A first run writes every value at closing, in the storage's order, from the defaults.
TEST_F(Settings, FirstRunShowsDefaultsAndClosingWritesEveryValueInOrder)
{
    Start();
    EXPECT_EQ(Parts(window).edWeblPath->Text(), QString::fromStdString(PlatformDefaultJarFolder()));
    EXPECT_EQ(Parts(window).edJRE->Text(), QString::fromStdString(PlatformDefaultJavaCommand()));
    for (QCheckBox* box : CheckBoxes()) EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    EXPECT_TRUE(Parts(window).edLogFileName->isEnabled());
    EXPECT_FALSE(RecentEnabled());
    EXPECT_EQ(window->geometry(), DefaultBounds());

    window->close();
    EXPECT_FALSE(window->isVisible());
    const std::string suffix = ScreenSuffix();
    std::vector<std::string> expected = {"Flags", "ShowCmd", "PixelsPerInch", "MinMaxPos" + suffix, "MinMaxPos",
                                         "NormPos" + suffix, "NormPos", "Visible"};
    for (const TStoredProperty& property : StoredProperties()) expected.push_back(property.valueName);
    EXPECT_EQ(NamesIn("TfmQuillrunMain"), expected);
    EXPECT_EQ(Stored("TfmQuillrunMain", "Flags"), "0");
    EXPECT_EQ(Stored("TfmQuillrunMain", "ShowCmd"), "1");
    EXPECT_EQ(Stored("TfmQuillrunMain", "PixelsPerInch"), std::to_string(PixelsPerInch()));
    const QRect bounds = DefaultBounds();
    const std::string normPos = std::to_string(bounds.left()) + ",140," + std::to_string(bounds.left() + bounds.width())
        + "," + std::to_string(140 + bounds.height());
    EXPECT_EQ(Stored("TfmQuillrunMain", "NormPos" + suffix), normPos);
    EXPECT_EQ(Stored("TfmQuillrunMain", "NormPos"), normPos);
    EXPECT_EQ(Stored("TfmQuillrunMain", "MinMaxPos"), "-1,-1,-1,-1");
    EXPECT_EQ(Stored("TfmQuillrunMain", "Visible"), "0");
    for (const TStoredProperty& property : StoredProperties())
        EXPECT_EQ(Stored("TfmQuillrunMain", property.valueName), property.defaultValue) << property.valueName;
    EXPECT_TRUE(NamesIn("TfmQuillrunMain.MRUManager1").empty()); // no entries: no subkey
}

// Stored texts come back trimmed, Booleans in any letter case, unknown words change nothing.
TEST_F(Settings, RestoreFillsTheControlsTheRecentMenuAndThePlacement)
{
    WriteSettings(PlacementHeader() +
                  "NormPos=40,30,800,570\n"
                  "edJRE_Text=\"  java -Xss2m -cp \\t\"\n"
                  "edLogFileName_Text=/var/log/webl.log\n"
                  "edWeblPath_Text=\\x01/srv/webl/\\x1F\n"
                  "edLogFileName_Enabled=False\n"
                  "cbBackup_Checked=TRUE\n"
                  "cbDebug_Checked=tRuE\n"
                  "cbLog_Checked=True\n"
                  "cbPerfCount_Checked=yes\n"
                  "cbSaveOnRun_Checked=\" true \"\n"
                  "cbFTPProxy_Checked=True\n"
                  "cbHTTPProxy_Checked=false\n"
                  "edFTPHost_Text=ftp.example.org\n"
                  "edFTPNonProxyHosts_Text=*.local\n"
                  "edFTPPort_Text=2121\n"
                  "edHTTPHost_Text=proxy.example.org\n"
                  "edHTTPNonProxyHosts_Text=localhost|*.example.org\n"
                  "edHTTPPort_Text=8080\n"
                  "[TfmQuillrunMain.MRUManager1]\n"
                  "Item_0=/scripts/first.webl\nItem_1=/scripts/second.webl\nItem_2=/scripts/third.webl\n");
    Start();
    // The stored bounds end at the screen's edge; the window's frame is moved inside too.
    EXPECT_EQ(window->geometry(), QRect(40 - (FrameRight(QRect(40, 30, 760, 540)) - ScreenRight()), 30, 760, 540));
    EXPECT_EQ(Parts(window).edJRE->Text(), "java -Xss2m -cp");
    EXPECT_EQ(Parts(window).edLogFileName->Text(), "/var/log/webl.log");
    EXPECT_EQ(Parts(window).edWeblPath->Text(), "/srv/webl/");
    EXPECT_TRUE(Parts(window).edLogFileName->isEnabled()); // "Log file" checked: the click rule wins
    EXPECT_TRUE(Parts(window).cbBackup->isChecked());
    EXPECT_TRUE(Parts(window).cbDebug->isChecked());
    EXPECT_TRUE(Parts(window).cbLog->isChecked());
    EXPECT_FALSE(Parts(window).cbPerfCount->isChecked()); // neither "True" nor "False": unchanged
    EXPECT_TRUE(Parts(window).cbSaveOnRun->isChecked());
    EXPECT_TRUE(Parts(window).cbFTPProxy->isChecked());
    EXPECT_FALSE(Parts(window).cbHTTPProxy->isChecked());
    EXPECT_EQ(Parts(window).edFTPHost->text(), "ftp.example.org");
    EXPECT_EQ(Parts(window).edFTPNonProxyHosts->text(), "*.local");
    EXPECT_EQ(Parts(window).edFTPPort->text(), "2121");
    EXPECT_EQ(Parts(window).edHTTPHost->text(), "proxy.example.org");
    EXPECT_EQ(Parts(window).edHTTPNonProxyHosts->text(), "localhost|*.example.org");
    EXPECT_EQ(Parts(window).edHTTPPort->text(), "8080");
    EXPECT_EQ(window->Recent().Items(),
              (std::vector<std::string>{"/scripts/first.webl", "/scripts/second.webl", "/scripts/third.webl"}));
    EXPECT_EQ(RecentCaptions(), (QStringList{"&1\t/scripts/first.webl", "&2\t/scripts/second.webl",
                                             "&3\t/scripts/third.webl"}));
    EXPECT_EQ(Parts(window).Reopen1->actions()[1]->toolTip(), "/scripts/second.webl");
    EXPECT_TRUE(RecentEnabled());
}

// Which stored rectangle is used, and when the default placement stays; the other
// settings come back in every case.
TEST_F(Settings, PlacementRules)
{
    const std::string suffix = ScreenSuffix();
    // The expected bounds, given the bounds the window has when nothing is applied.
    using TExpected = std::function<QRect(const QRect& defaults)>;
    // A stored rectangle whose frame reaches past the 800-wide screen is moved in.
    const auto movedIn = [this](QRect r) -> TExpected {
        return [this, r](const QRect&) { return r.translated(std::min(0, ScreenRight() - FrameRight(r)), 0); };
    };
    const auto bounds = [](QRect r) -> TExpected { return [r](const QRect&) { return r; }; };
    const TExpected unchanged = [](const QRect& defaults) { return defaults; };
    struct TCase {
        const char* name;
        std::string stored;
        TExpected expected;
    };
    const TCase cases[] = {
        {"suffix_of_this_screen_preferred", PlacementHeader() + "NormPos" + suffix + "=100,50,860,590\nNormPos=10,10,770,550\n",
         movedIn({100, 50, 760, 540})},
        {"plain_at_another_resolution", PlacementHeader() + "NormPos(1x1)=100,50,860,590\nNormPos=10,10,770,550\n",
         bounds({10, 10, 760, 540})},
        {"empty_suffixed_value_falls_back", PlacementHeader() + "NormPos" + suffix + "=\nNormPos=10,10,770,550\n",
         bounds({10, 10, 760, 540})},
        {"no_pixels_per_inch_means_this_screen", "[TfmQuillrunMain]\nNormPos=10,10,770,550\n", bounds({10, 10, 760, 540})},
        {"other_pixels_per_inch_ignored", PlacementHeader(PixelsPerInch() + 24) + "NormPos=10,10,770,550\n", unchanged},
        {"left_not_below_right_ignored", PlacementHeader() + "NormPos=500,10,500,550\n", unchanged},
        // Deliberate: a window that no screen would show keeps the default placement.
        {"off_every_screen_ignored", PlacementHeader() + "NormPos=30000,30000,30760,30540\n", unchanged},
        {"beyond_any_window_size_ignored", PlacementHeader() + "NormPos=-2147483648,0,2147483647,550\n", unchanged},
        {"empty_height_ignored", PlacementHeader() + "NormPos=10,10,770,10\n", unchanged},
        // From 100 to the designed right edge (937) is wider than the screen: shrunk to it.
        {"missing_words_keep_the_current_edges", PlacementHeader() + "NormPos=100,50\n",
         [this](const QRect&) {
             const int frame = FrameRight(DesignedBounds()) - DesignedBounds().right();
             return QRect(QPoint(frame, 50), QPoint(ScreenRight() - frame, DesignedBounds().bottom()));
         }},
        {"non_numeric_words_keep_the_current_edges", PlacementHeader() + "NormPos=abc, 50,,x y,600\n",
         [](const QRect& d) { return QRect(QPoint(d.left(), 50), d.bottomRight()); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSettings(c.stored + "edJRE_Text=kept -cp\n");
        Start();
        EXPECT_EQ(window->geometry(), c.expected(DefaultBounds()));
        EXPECT_EQ(Parts(window).edJRE->Text(), "kept -cp");
        EXPECT_TRUE(dialogs.errors.empty());
        Stop();
    }
}

// The minimized and maximized positions have no use here: they are written back as read.
TEST_F(Settings, MinMaxPositionsSurviveARestart)
{
    WriteSettings(PlacementHeader() + "MinMaxPos=-32000,-32000,-4,-4\n");
    Start();
    EXPECT_EQ(window->geometry(), DefaultBounds()); // nothing else to apply
    window->close();
    EXPECT_EQ(Stored("TfmQuillrunMain", "MinMaxPos"), "-32000,-32000,-4,-4");
    EXPECT_EQ(Stored("TfmQuillrunMain", "MinMaxPos" + ScreenSuffix()), "-32000,-32000,-4,-4");
}

// The window state shows only in "Flags" and "ShowCmd"; the stored rectangle is always the
// normal one, and a restart brings the window back in its normal state.
TEST_F(Settings, WindowStatesAreSavedAsOnWindowsButNotRestored)
{
    struct TCase {
        const char* name;
        Qt::WindowStates state;
        const char* flags;
        const char* showCmd;
    };
    const TCase cases[] = {
        {"normal", Qt::WindowNoState, "0", "1"},
        {"minimized", Qt::WindowMinimized, "0", "2"},
        {"maximized", Qt::WindowMaximized, "0", "1"},
        {"minimized_from_maximized", Qt::WindowMinimized | Qt::WindowMaximized, "2", "2"},
    };
    const QRect normal(20, 40, 760, 540); // inside the 800-wide screen, frame included
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSettings(PlacementHeader() + "NormPos=20,40,780,580\n");
        Start();
        ASSERT_EQ(window->geometry(), normal);
        window->setWindowState(c.state);
        QApplication::processEvents();
        ASSERT_EQ(window->windowState(), c.state);
        window->close();
        EXPECT_EQ(Stored("TfmQuillrunMain", "Flags"), c.flags);
        EXPECT_EQ(Stored("TfmQuillrunMain", "ShowCmd"), c.showCmd);
        EXPECT_EQ(Stored("TfmQuillrunMain", "NormPos"), "20,40,780,580");
        Start();
        EXPECT_EQ(window->windowState(), Qt::WindowNoState);
        EXPECT_EQ(window->geometry(), normal);
        Stop();
    }
}

// Start, change every configuration control, move and resize the window, open three
// scripts, close; a second window on the same settings file finds all of it back.
TEST_F(Settings, FullRoundTripThroughTheCloseButton)
{
    Start();
    Parts(window).Pages->setCurrentWidget(Parts(window).tsParams);
    QApplication::processEvents();
    TypeInto(Parts(window).edWeblPath->Edit(), "/usr/share/webl/");
    TypeInto(Parts(window).edJRE->Edit(), "java -Xmx64m -cp "); // the trailing blank is not stored
    TypeInto(Parts(window).edLogFileName->Edit(), "/tmp/run.log");
    for (QCheckBox* box : CheckBoxes()) Click(box);
    const QStringList proxyTexts = {"ftp.example.org", "*.intern", "21", "www-proxy", "localhost", "3128"};
    for (size_t i = 0; i < ProxyEdits().size(); ++i) TypeInto(ProxyEdits()[i], proxyTexts[static_cast<int>(i)]);
    const QRect moved(30, 35, 760, 540); // inside the 800-wide screen, frame included
    window->setGeometry(moved);
    QApplication::processEvents();
    ASSERT_EQ(window->geometry(), moved);

    std::vector<std::string> scripts;
    for (const char* name : {"one.webl", "two.webl", "three.webl"}) {
        scripts.push_back(dir.File(name));
        WriteBytes(scripts.back(), "PrintLn(\"x\");\r\n");
        dialogs.fileAnswers = {scripts.back()};
        Parts(window).LoadFile->trigger();
    }
    ASSERT_EQ(window->FileName(), scripts[2]);
    window->close();
    ASSERT_FALSE(window->isVisible());
    EXPECT_TRUE(dialogs.errors.empty());

    Start();
    EXPECT_EQ(window->geometry(), moved);
    EXPECT_EQ(Parts(window).edWeblPath->Text(), "/usr/share/webl/");
    EXPECT_EQ(Parts(window).edJRE->Text(), "java -Xmx64m -cp");
    EXPECT_EQ(Parts(window).edLogFileName->Text(), "/tmp/run.log");
    EXPECT_TRUE(Parts(window).edLogFileName->isEnabled());
    for (QCheckBox* box : CheckBoxes()) EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
    for (size_t i = 0; i < ProxyEdits().size(); ++i)
        EXPECT_EQ(ProxyEdits()[i]->text(), proxyTexts[static_cast<int>(i)]);
    EXPECT_EQ(window->Recent().Items(), (std::vector<std::string>{scripts[2], scripts[1], scripts[0]}));
    EXPECT_EQ(RecentCaptions(), (QStringList{QString::fromStdString("&1\t" + scripts[2]),
                                             QString::fromStdString("&2\t" + scripts[1]),
                                             QString::fromStdString("&3\t" + scripts[0])}));
    EXPECT_TRUE(RecentEnabled());
    EXPECT_EQ(window->FileName(), ""); // the document itself is not stored

    // A recent entry opens its script and stays in the list, now at the top.
    Parts(window).Reopen1->actions()[2]->trigger();
    EXPECT_EQ(window->FileName(), scripts[0]);
    EXPECT_EQ(window->Recent().Items(), (std::vector<std::string>{scripts[0], scripts[2], scripts[1]}));
}

// The enabled state of the log file name: stored on its own, but a checked "Log file"
// has the last word, at a restart and at a click.
TEST_F(Settings, LogFileNameFollowsLogFile)
{
    struct TCase {
        const char* logChecked;
        const char* nameEnabled;
        bool expectEnabled;
    };
    const TCase cases[] = {
        {"True", "False", true},   // checked in the last run: enabled after the restart
        {"False", "False", false}, // the stored state, as nothing clicks
        {"False", "True", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.logChecked) + "/" + c.nameEnabled);
        WriteSettings("[TfmQuillrunMain]\ncbLog_Checked="s + c.logChecked + "\nedLogFileName_Enabled=" + c.nameEnabled +
                      "\n");
        Start();
        EXPECT_EQ(Parts(window).edLogFileName->isEnabled(), c.expectEnabled);
        Stop();
    }
    Start(); // the last case's settings: unchecked, enabled
    Parts(window).Pages->setCurrentWidget(Parts(window).tsParams);
    QApplication::processEvents();
    Click(Parts(window).cbLog);
    EXPECT_TRUE(Parts(window).edLogFileName->isEnabled());
    Click(Parts(window).cbLog);
    EXPECT_FALSE(Parts(window).edLogFileName->isEnabled());
    window->close();
    EXPECT_EQ(Stored("TfmQuillrunMain", "edLogFileName_Enabled"), "False");
    Start();
    EXPECT_FALSE(Parts(window).edLogFileName->isEnabled());
}

TEST_F(Settings, CancellingTheSavePromptWritesNothing)
{
    WriteSettings(PlacementHeader() + "edHTTPHost_Text=before\n");
    Start();
    const std::string bytes = ReadBytes(SettingsPath());
    Parts(window).edHTTPHost->setText("after");
    Type("unsaved");
    dialogs.messageAnswers = {TMsgResult::Cancel};
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(ReadBytes(SettingsPath()), bytes);

    dialogs.messageAnswers = {TMsgResult::No};
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(Stored("TfmQuillrunMain", "edHTTPHost_Text"), "after");
    EXPECT_EQ(Stored("TfmQuillrunMain", "Visible"), "0");
}

TEST_F(Settings, DestructionWithoutClosingSavesWithVisibleOne)
{
    Start();
    Parts(window).edHTTPPort->setText("8081");
    Stop();
    EXPECT_EQ(Stored("TfmQuillrunMain", "Visible"), "1");
    EXPECT_EQ(Stored("TfmQuillrunMain", "edHTTPPort_Text"), "8081");
}

// Saving once at closing: the destruction that follows writes nothing more.
TEST_F(Settings, ClosingSavesOnceAndDestructionAddsNothing)
{
    Start();
    window->close();
    const std::string bytes = ReadBytes(SettingsPath());
    Parts(window).edHTTPPort->setText("changed after closing");
    Stop();
    EXPECT_EQ(ReadBytes(SettingsPath()), bytes);
}

// A window that was never shown restored nothing, so it must not overwrite what is stored.
TEST_F(Settings, AWindowNeverShownSavesNothing)
{
    WriteSettings("[TfmQuillrunMain]\nedJRE_Text=stored -cp\n");
    const std::string bytes = ReadBytes(SettingsPath());
    {
        IniRegistryStore unshownStore(SettingsPath());
        TMainServices services;
        services.store = &unshownStore;
        services.dialogs = &dialogs;
        TfmQuillrunMain unshown(std::move(services));
        Parts(unshown).edJRE->SetText("changed -cp");
    }
    EXPECT_EQ(ReadBytes(SettingsPath()), bytes);
}

TEST_F(Settings, EleventhRecentFilePushesTheOldestOutOfTheListAndTheStore)
{
    Start();
    std::vector<std::string> scripts;
    for (int i = 1; i <= 11; ++i) {
        scripts.push_back(dir.File("script" + std::to_string(i) + ".webl"));
        WriteBytes(scripts.back(), "x\r\n");
        window->OpenDocument(scripts.back());
    }
    window->close();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Stored("TfmQuillrunMain.MRUManager1", "Item_" + std::to_string(i)), scripts[static_cast<size_t>(10 - i)]);
    EXPECT_EQ(Stored("TfmQuillrunMain.MRUManager1", "Item_10"), std::nullopt);

    Start();
    const QStringList captions = RecentCaptions();
    ASSERT_EQ(captions.size(), 10);
    EXPECT_EQ(captions[0], QString::fromStdString("&1\t" + scripts[10]));
    EXPECT_EQ(captions[8], QString::fromStdString("&9\t" + scripts[2]));
    EXPECT_EQ(captions[9], QString::fromStdString("&A\t" + scripts[1]));
}

// Positions above 9 are not read, empty values are skipped, and a path listed twice is one
// entry (names that differ in letter case are two files here; the list's tests cover that).
TEST_F(Settings, StoredRecentFilesAreCleanedUpOnTheWayIn)
{
    WriteSettings("[TfmQuillrunMain.MRUManager1]\n"
                  "Item_0=/scripts/Report.webl\nItem_1=\nItem_2=/scripts/Report.webl\nItem_3=/scripts/other.webl\n"
                  "Item_10=/scripts/eleventh.webl\n");
    Start();
    EXPECT_EQ(window->Recent().Items(), (std::vector<std::string>{"/scripts/Report.webl", "/scripts/other.webl"}));
    window->close();
    EXPECT_EQ(NamesIn("TfmQuillrunMain.MRUManager1"), (std::vector<std::string>{"Item_0", "Item_1"}));
}

// A settings file with a byte-order mark and comments, edited by hand while the window is
// open: the window reads its values, and closing writes only what the window changed, so the
// hand edit, the comments, the unknown lines and the mark stay.
TEST_F(Settings, HandEditsWhileTheWindowIsOpenStay)
{
    const std::string bom = "\xEF\xBB\xBF";
    WriteSettings(bom + "; my settings\n[TfmQuillrunMain]\nedJRE_Text=java -Xss4m -cp\nedHTTPHost_Text=proxy\n"
                  "edHTTPPort_Text=3128\n# port of the office proxy\nsome line of another tool\n");
    Start();
    EXPECT_EQ(Parts(window).edJRE->Text(), "java -Xss4m -cp");
    EXPECT_EQ(Parts(window).edHTTPHost->text(), "proxy");

    std::string text = ReadBytes(SettingsPath());
    text.replace(text.find("edHTTPHost_Text=proxy"), 21, "edHTTPHost_Text=edited-proxy");
    WriteBytes(SettingsPath(), text);
    Parts(window).Pages->setCurrentWidget(Parts(window).tsParams);
    QApplication::processEvents();
    TypeInto(Parts(window).edHTTPPort, "8080");
    window->close();
    ASSERT_FALSE(window->isVisible());

    const std::string after = ReadBytes(SettingsPath());
    EXPECT_EQ(after.rfind(bom + "; my settings\n[TfmQuillrunMain]\nedJRE_Text=java -Xss4m -cp\n", 0), 0u) << after;
    EXPECT_NE(after.find("\n# port of the office proxy\nsome line of another tool\n"), std::string::npos) << after;
    EXPECT_EQ(Stored("TfmQuillrunMain", "edHTTPHost_Text"), "edited-proxy");
    EXPECT_EQ(Stored("TfmQuillrunMain", "edHTTPPort_Text"), "8080");
    EXPECT_EQ(Stored("TfmQuillrunMain", "Visible"), "0");
}

// Damaged settings files: the program starts with the defaults for whatever cannot be
// read, keeps what can, and closing loses no other value of the file.
TEST_F(Settings, DamagedSettingsFiles)
{
    struct TCase {
        const char* name;
        std::string bytes;
    };
    const TCase cases[] = {
        {"not_ini", "this is no settings file\n[[[\n=no name\nno equals sign\n[TfmQuillrunMain\n"
                    "[General]\nKeyWords=FOO\\r\\nBAR\\r\\n\n[TfmQuillrunMain]\nedHTTPHost_Text=proxy.example.org\n"},
        {"binary", "\x7F" "ELF\x02\x01\x01\0\0\0\xFF\xFE\n\x80\x81=\x82\n\0\n[TfmQuillrunMain]\r\n"
                   "edHTTPHost_Text=proxy.example.org\r\n\xC3\x28\xA0\xA1\n[General]\r\nKeyWords=FOO\\r\\nBAR\\r\\n\r\n"s},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSettings(c.bytes);
        Start();
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->geometry(), DefaultBounds());
        EXPECT_EQ(Parts(window).edJRE->Text(), QString::fromStdString(PlatformDefaultJavaCommand()));
        EXPECT_EQ(Parts(window).edHTTPHost->text(), "proxy.example.org");
        EXPECT_TRUE(window->Recent().Empty());
        window->close();
        EXPECT_TRUE(dialogs.errors.empty());
        EXPECT_EQ(Stored("", "KeyWords"), "FOO\r\nBAR\r\n");
        EXPECT_EQ(Stored("TfmQuillrunMain", "edHTTPHost_Text"), "proxy.example.org");
        Stop();
    }
}

// A settings path that cannot be read (a folder stands there): defaults, and the failed
// write at closing is reported while the window still closes.
TEST_F(Settings, UnreadableSettingsPath)
{
    ASSERT_TRUE(CreateFolders(SettingsPath()));
    Start();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Parts(window).edWeblPath->Text(), QString::fromStdString(PlatformDefaultJarFolder()));
    EXPECT_TRUE(dialogs.errors.empty());
    window->close();
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0], "Failed to set data for 'Flags'");
    EXPECT_TRUE(DirectoryExists(SettingsPath()));
}

// A settings file made read-only during the run: closing reports the first value that
// could not be written, writes nothing, and the window closes all the same.
TEST_F(Settings, ReadOnlySettingsFileAtClosing)
{
    WriteSettings(PlacementHeader() + "edJRE_Text=stored -cp\n");
    Start();
    Parts(window).edJRE->SetText("changed -cp");
    ASSERT_EQ(::chmod(SettingsPath().c_str(), 0444), 0);
    const std::string bytes = ReadBytes(SettingsPath());
    window->close();
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0], "Failed to set data for 'Flags'");
    EXPECT_EQ(dialogs.errorCaptions[0], ApplicationTitle());
    EXPECT_EQ(ReadBytes(SettingsPath()), bytes);
    Stop();
    EXPECT_EQ(dialogs.errors.size(), 1u); // the destruction does not try again
}

// The registry's typed values, which an INI file cannot hold: a store that reports some
// values as binary, as the Windows registry can.
class TTypedValuesStore final : public RegistryStore {
public:
    TTypedValuesStore(RegistryStore& inner, std::set<std::string> binaryValues)
        : FInner(inner), FBinary(std::move(binaryValues))
    {
    }
    bool KeyExists(std::string_view subkey) const override { return FInner.KeyExists(subkey); }
    bool CreateKey(std::string_view subkey) override { return FInner.CreateKey(subkey); }
    TRegValueType ValueType(std::string_view subkey, std::string_view name) const override
    {
        return FBinary.contains(std::string(name)) ? TRegValueType::Other : FInner.ValueType(subkey, name);
    }
    std::optional<std::string> ReadString(std::string_view subkey, std::string_view name) const override
    {
        if (FBinary.contains(std::string(name)))
            throw EQuillrunError("Invalid data type for '" + std::string(name) + "'");
        return FInner.ReadString(subkey, name);
    }
    using RegistryStore::ReadString;
    void WriteString(std::string_view subkey, std::string_view name, std::string_view value) override
    {
        FInner.WriteString(subkey, name, value);
    }
    bool DeleteValue(std::string_view subkey, std::string_view name) override { return FInner.DeleteValue(subkey, name); }
    bool DeleteKey(std::string_view subkey) override { return FInner.DeleteKey(subkey); }
    void Flush() override { FInner.Flush(); }

private:
    RegistryStore& FInner;
    std::set<std::string> FBinary;
};

TEST_F(Settings, ValuesOfAnotherTypeThanString)
{
    std::string items = "[TfmQuillrunMain.MRUManager1]\n";
    for (int i = 0; i < 10; ++i) items += "Item_" + std::to_string(i) + "=/s/" + std::to_string(i) + ".webl\n";
    WriteSettings(PlacementHeader() + "NormPos=10,10,770,550\nedJRE_Text=stored -cp\nedHTTPHost_Text=proxy\n" + items);
    struct TCase {
        const char* binaryValue;
        std::vector<QString> errors;
        std::vector<std::string> recent;
        QString jre;
    };
    std::vector<std::string> all;
    for (int i = 0; i < 10; ++i) all.push_back("/s/" + std::to_string(i) + ".webl");
    const TCase cases[] = {
        // A recent file stops the restore: the placement and the items read so far stay.
        {"Item_3", {"Invalid data type for 'Item_3'"}, std::vector<std::string>(all.begin() + 4, all.end()),
         QString::fromStdString(PlatformDefaultJavaCommand())},
        // A stored property is skipped; the others are restored.
        {"edJRE_Text", {}, all, QString::fromStdString(PlatformDefaultJavaCommand())},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.binaryValue);
        dialogs.errors.clear();
        IniRegistryStore file(SettingsPath());
        TTypedValuesStore typed(file, {c.binaryValue});
        TMainServices services;
        services.store = &typed;
        services.dialogs = &dialogs;
        auto typedWindow = std::make_unique<TfmQuillrunMain>(std::move(services));
        typedWindow->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(typedWindow.get()));
        EXPECT_EQ(dialogs.errors, c.errors);
        EXPECT_TRUE(typedWindow->isVisible());
        EXPECT_EQ(typedWindow->geometry(), QRect(10, 10, 760, 540));
        EXPECT_EQ(typedWindow->Recent().Items(), c.recent);
        EXPECT_EQ(Parts(typedWindow).Reopen1->actions().size(), static_cast<int>(c.recent.size()));
        EXPECT_EQ(Parts(typedWindow).edJRE->Text(), c.jre);
        EXPECT_EQ(Parts(typedWindow).edHTTPHost->text(), c.errors.empty() ? "proxy" : "");
        typedWindow.reset(); // its save at destruction changes the file: the next case starts afresh
        WriteSettings(PlacementHeader() + "NormPos=10,10,770,550\nedJRE_Text=stored -cp\nedHTTPHost_Text=proxy\n" + items);
    }
}

} // namespace
