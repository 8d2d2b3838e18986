// Takes the screenshots under docs/ from the real program's windows on a real X display
// (run it through scripts/screenshots.sh, which starts one under xvfb-run).
// Usage: quillrun_screenshots OUTPUT_FOLDER [SHOT...]
#include "about/ui/AboutFU.h"
#include "util/ui/Application.h"
#include "util/ui/BrowseEdit.h"
#include "util/ui/DialogProvider.h"
#include "app/ui/DocumentSafety.h"
#include "util/IniRegistryStore.h"
#include "app/ui/MainFU.h"
#include "app/ui/ProgramStyle.h"
#include "util/ui/mwCustomEdit.h"
#include "search/ui/fmQuickSearchU.h"
#include "support/DarkPalette.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "support/MainWindowParts.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

#include <ctime>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <utility>

namespace {

const char* const ExampleScript =
    "// Fetch a page and print the titles of its links.\r\n"
    "var page = GetURL(\"http://www.example.org/\");   /* a Page object */\r\n"
    "var links = Elem(page, \"a\");\r\n"
    "every a in links do\r\n"
    "   PrintLn(ToString(Size(Text(a))), \": \", Text(a))\r\n"
    "end;\r\n"
    "/* Numbers, strings and character codes:\r\n"
    "   they keep their colours across lines */\r\n"
    "var total = 3.14e2 + $1F + 1..10;\r\n"
    "PrintLn('done', #13#10);\r\n";

// A screen area to shoot that is not one window (a popup reaching out of the main window);
// closing it runs the clean-up it was given.
class TShotArea : public QWidget {
public:
    explicit TShotArea(std::function<void()> onClose) : FOnClose(std::move(onClose))
    {
        setAttribute(Qt::WA_DeleteOnClose);
    }

protected:
    void closeEvent(QCloseEvent* e) override
    {
        if (FOnClose) std::exchange(FOnClose, nullptr)();
        QWidget::closeEvent(e);
    }

private:
    std::function<void()> FOnClose;
};

// Shows a message box without waiting for an answer; closing it deletes it.
QWidget* ShowBox(QMessageBox* box)
{
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
    if (!QTest::qWaitForWindowExposed(box)) std::cerr << "the message box did not show\n";
    return box;
}

struct TShotContext {
    TfmQuillrunMain& window;
    TTempDir& dir;
    TMainServices services; // for a shot that needs a window of its own
};

#ifdef QUILLRUN_ENGINE_JAR
QWidget* RunLogShot(TShotContext& c)
{
    // A window of its own, so that the other shots keep their empty log. It runs the
    // stand-in engine once, then once more with a jar folder that does not exist.
    auto* w = new TfmQuillrunMain(c.services);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->move(0, 0);
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowExposed(w)) std::cerr << "the run log window did not show\n";
    const std::string engine = c.dir.File("webl") + "/";
    std::filesystem::create_directories(engine);
    std::filesystem::copy_file(QUILLRUN_ENGINE_JAR, engine + "WebL.jar", std::filesystem::copy_options::overwrite_existing);
    const std::string script = c.dir.File("fetch.webl");
    WriteBytes(script,
               "#!out Fetching http://www.example.org/ ...\r\n"
               "#!out 200 OK, 1256 bytes\r\n"
               "#!out 3 links:\r\n"
               "#!out   18: More information...\r\n"
               "#!out   4: Home\r\n"
               "#!err Warning: link 3 has no text\r\n"
               "#!nonl Total: 2 links with text\r\n");
    w->OpenDocument(script);
    Parts(w).edJRE->SetText(QStringLiteral(QUILLRUN_JAVA " -cp"));
    Parts(w).edWeblPath->SetText(QString::fromStdString(engine));
    Parts(w).RunProg->trigger();
    Parts(w).edWeblPath->SetText(QStringLiteral("/opt/webl/"));
    Parts(w).RunProg->trigger();
    return w;
}
#endif

using TShot = std::function<QWidget*(TShotContext&)>;

std::map<std::string, TShot>& Shots()
{
    static std::map<std::string, TShot> shots = {
        {"run-page", [](TShotContext& c) -> QWidget* {
             Parts(c.window).Pages->setCurrentWidget(Parts(c.window).tsRun);
             return &c.window;
         }},
        {"code-page", [](TShotContext& c) -> QWidget* {
             Parts(c.window).Pages->setCurrentWidget(Parts(c.window).tsCode);
             return &c.window;
         }},
        {"configuration-page", [](TShotContext& c) -> QWidget* {
             Parts(c.window).Pages->setCurrentWidget(Parts(c.window).tsParams);
             return &c.window;
         }},
        {"configuration-page-11pt", [](TShotContext& c) -> QWidget* {
             // A larger desktop font: the groups grow with it (the font is reset after the shot).
             QFont font = QApplication::font();
             font.setPointSize(11);
             QApplication::setFont(font);
             Parts(c.window).Pages->setCurrentWidget(Parts(c.window).tsParams);
             return &c.window;
         }},
        {"quick-search", [](TShotContext& c) -> QWidget* {
             // Ctrl+F over the Code page, a string typed, an earlier find still selected.
             auto* popup = new TfmQuickSearch;
             c.window.SetQuickSearch(popup);
             c.window.FindText("Elem", 0, 0);
             Parts(c.window).QuickFind->trigger();
             if (!QTest::qWaitForWindowExposed(popup)) std::cerr << "the quick search popup did not show\n";
             QTest::keyClicks(popup->edSearchStr, QStringLiteral("links"));
             auto* area = new TShotArea([popup] { delete popup; });
             area->setGeometry(c.window.frameGeometry().united(popup->frameGeometry()));
             return area;
         }},
        {"about", [](TShotContext& c) -> QWidget* {
             auto* about = new TAboutF(&c.window);
             about->setAttribute(Qt::WA_DeleteOnClose);
             about->show();
             if (!QTest::qWaitForWindowExposed(about)) std::cerr << "the About box did not show\n";
             return about;
         }},
        {"recovery-dialog", [](TShotContext& c) -> QWidget* {
             // The start-up offer of the copies left by instances that ended without saving:
             // one killed two minutes ago, one an hour ago, and an unnamed document.
             const std::int64_t now = std::time(nullptr);
             const std::vector<TRecoveryEntry> entries = {
                 RecoveryEntry(c.dir.File("links.webl"), now - 3600, 2310, false),
                 RecoveryEntry(c.dir.File("fetch.webl"), now - 120, 18733, false),
                 RecoveryEntry("", now - 60, 96, false)};
             QDialog* dialog = NewRecoveryDialog(&c.window, entries);
             dialog->setAttribute(Qt::WA_DeleteOnClose);
             dialog->show();
             if (!QTest::qWaitForWindowExposed(dialog)) std::cerr << "the recovery dialog did not show\n";
             return dialog;
         }},
        {"changed-on-disk", [](TShotContext& c) -> QWidget* {
             // Saving a modified script whose file another program changed meanwhile.
             QMessageBox* box = NewMessageBox(&c.window, ChangedOnDiskQuestion(c.dir.File("links.webl"), true),
                                              ChangedOnDiskCaption(), TMsgButtons::YesNo, TMsgIcon::Warning);
             return ShowBox(box);
         }},
        {"code-page-dark", [](TShotContext& c) -> QWidget* {
             // A dark palette: the fixed colours lighter, the caret light (reset after the shot).
             QApplication::setPalette(DarkPalette());
             Parts(c.window).Pages->setCurrentWidget(Parts(c.window).tsCode);
             Parts(c.window).edCode->SetCaretXY(5, 3);
             Parts(c.window).edCode->setFocus();
             return &c.window;
         }},
#ifdef QUILLRUN_ENGINE_JAR
        {"run-log", [](TShotContext& c) -> QWidget* { return RunLogShot(c); }},
        {"run-log-dark", [](TShotContext& c) -> QWidget* {
             QApplication::setPalette(DarkPalette());
             return RunLogShot(c);
         }},
        {"position-line", [](TShotContext& c) -> QWidget* {
             // The engine names its copy and the script with line numbers: those log lines are
             // underlined, and a double-click on one leads to the script.
             auto* w = new TfmQuillrunMain(c.services);
             w->setAttribute(Qt::WA_DeleteOnClose);
             w->move(0, 0);
             w->show();
             w->activateWindow();
             if (!QTest::qWaitForWindowExposed(w)) std::cerr << "the position line window did not show\n";
             const std::string engine = c.dir.File("webl-positions") + "/";
             std::filesystem::create_directories(engine);
             std::filesystem::copy_file(QUILLRUN_ENGINE_JAR, engine + "WebL.jar", std::filesystem::copy_options::overwrite_existing);
             const std::string script = c.dir.File("titles.webl");
             WriteBytes(script, std::string(ExampleScript)
                                    + "#!out Fetching http://www.example.org/ ...\r\n"
                                      "#!where :3: Elem: no element \"a\" in page\r\n"
                                      "#!out titles.webl(9,27): warning: 1..10 is a range, not a number\r\n"
                                      "#!out 0 links\r\n");
             w->OpenDocument(script);
             Parts(w).edJRE->SetText(QStringLiteral(QUILLRUN_JAVA " -cp"));
             Parts(w).edWeblPath->SetText(QString::fromStdString(engine));
             Parts(w).RunProg->trigger();
             return w;
         }},
#endif
        {"gutter", [](TShotContext& c) -> QWidget* {
             // Line numbers and bookmark 3 on line 4, the caret there.
             Parts(c.window).Pages->setCurrentWidget(Parts(c.window).tsCode);
             Parts(c.window).edCode->SetCaretXY(1, 4);
             Parts(c.window).edCode->ExecuteCommand(TEditorCommand::ecSetMarker3);
             Parts(c.window).edCode->SetCaretXY(4, 4);
             Parts(c.window).edCode->setFocus();
             return &c.window;
         }},
        {"recent-menu", [](TShotContext& c) -> QWidget* {
             // The recent list shows a name with '&' as it is typed, not as a keyboard accelerator.
             for (const char* name : {"notes.webl", "R&D links.webl", "Q&A/fetch.webl"}) {
                 const std::string path = c.dir.File(name);
                 std::filesystem::create_directories(std::filesystem::path(path).parent_path());
                 WriteBytes(path, "PrintLn(1);\r\n");
                 c.window.Recent().Add(path);
             }
             c.window.RecentChanged();
             const QPoint at = c.window.mapToGlobal(QPoint(40, 40));
             Parts(c.window).Reopen1->popup(at);
             if (!QTest::qWaitForWindowExposed(Parts(c.window).Reopen1)) std::cerr << "the recent menu did not show\n";
             QMenu* menu = Parts(c.window).Reopen1;
             auto* area = new TShotArea([menu] { menu->hide(); });
             area->setGeometry(c.window.frameGeometry().united(menu->frameGeometry()));
             return area;
         }},
        {"code-page-keywords-loaded", [](TShotContext& c) -> QWidget* {
             // A keyword file of two words: "links" and "page" turn bold, the usual words do not.
             const std::string keys = c.dir.File("two.keys");
             WriteBytes(keys, "links\r\npage\r\n");
             static_cast<TScriptedDialogs*>(c.services.dialogs)->fileAnswers.push_back(keys);
             Parts(c.window).Pages->setCurrentWidget(Parts(c.window).tsCode);
             Parts(c.window).edCode->SetCaretXY(1, 1);
             Parts(c.window).acLoadKeywords->trigger();
             return &c.window;
         }},
        {"code-page-keywords-restored", [](TShotContext& c) -> QWidget* {
             // Right after Restore default keywords, with the caret not moved: every line shown
             // is coloured with the default words again.
             Parts(c.window).Pages->setCurrentWidget(Parts(c.window).tsCode);
             Parts(c.window).edCode->SetCaretXY(1, 1);
             Parts(c.window).acRestoreDefaultKeyWords->trigger();
             return &c.window;
         }},
    };
    return shots;
}

void Save(QWidget* widget, const std::string& file)
{
    QApplication::processEvents();
    QTest::qWait(300);
    const QRect frame = widget->frameGeometry();
    QPixmap shot = widget->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    if (shot.isNull() || !shot.save(QString::fromStdString(file))) std::cerr << "could not save " << file << "\n";
    else std::cout << file << "\n";
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    InstallProgramStyle();
    if (argc < 2) {
        std::cerr << "usage: quillrun_screenshots OUTPUT_FOLDER [SHOT...]\n";
        return 2;
    }
    const std::string out = argv[1];
    std::vector<std::string> wanted(argv + 2, argv + argc);
    if (wanted.empty())
        for (const auto& [name, shot] : Shots()) wanted.push_back(name);

    TTempDir dir;
    // The window's recovery folder and settings stay in the temporary folder.
    qputenv("XDG_STATE_HOME", QByteArray::fromStdString(dir.File("state")));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir.File("config")));
    SetApplicationTitle(QStringLiteral("WebL Editor - (unnamed)"));
    IniRegistryStore store(dir.File("config/Quillrun.ini"));
    TScriptedDialogs dialogs;
    const std::string script = dir.File("links.webl");
    WriteBytes(script, ExampleScript);
    TMainServices services;
    services.store = &store;
    services.dialogs = &dialogs;
    services.arguments = {script};
    TfmQuillrunMain window(std::move(services));
    window.move(0, 0);
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    QApplication::processEvents();
    window.FormActivate();

    TShotContext context{window, dir, {&store, &dialogs, {}}};
    const QFont defaultFont = QApplication::font();
    const QPalette defaultPalette = QApplication::palette();
    for (const std::string& name : wanted) {
        const auto shot = Shots().find(name);
        if (shot == Shots().end()) {
            std::cerr << "unknown shot " << name << "\n";
            return 2;
        }
        QWidget* shown = shot->second(context);
        Save(shown, out + "/" + name + ".png");
        if (shown != &window) shown->close();
        QApplication::setFont(defaultFont);
        QApplication::setPalette(defaultPalette);
    }
    return 0;
}
