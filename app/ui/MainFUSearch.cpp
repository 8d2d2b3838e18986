// The main window's search commands, handed over to the search (search/ui/FindCommands.h).
#include "app/ui/MainFU.h"

#include "search/ui/FindCommands.h"
#include "util/ui/Application.h"

#include <QAction>
#include <QTabWidget>

// Needs the editor, the status bar with its panels and the QuickFind and FindNext actions, whose
// pointers are copied here. The forwarding methods below use FFindCommands without a test, so none
// of them may be called earlier.
void TfmQuillrunMain::InitSearchCommands()
{
    TFindCommandsHost host;
    host.editor = edCode;
    host.window = this;
    host.statusBar = sbMain;
    host.quickFind = QuickFind;
    host.notePanel = sbPanels[1];
    host.dialogs = &Dialogs();
    // Lets the search bring the Code page to the front without knowing about the tabs.
    host.showCodePage = [this] { Pages->setCurrentWidget(tsCode); };
    FFindCommands = std::make_unique<TFindCommands>(std::move(host));
    ConnectGuarded(QuickFind, this, Dialogs(), [this] { QuickFindExecute(); });
    ConnectGuarded(FindNext, this, Dialogs(), [this] { FindNextExecute(); });
    // Two commands beyond the action list, reached by their keys only.
    const auto command = [this](const char* name, const char* caption, QKeySequence key, void (TfmQuillrunMain::*execute)()) {
        auto* action = new QAction(QString::fromLatin1(caption), this);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        // An action that sits in no menu or tool bar gets its shortcut only through a widget it
        // was added to. Without this call the keys would do nothing.
        addAction(action);
        // The method pointer is captured by value because the action fires long after this
        // helper's parameters are gone.
        ConnectGuarded(action, this, Dialogs(), [this, execute] { (this->*execute)(); });
        return action;
    };
    // The actions are children of the window, which deletes them; the fields only refer to them.
    acFindBack = command("acFindBack", "Find back", QKeySequence(Qt::SHIFT | Qt::Key_F3), &TfmQuillrunMain::acFindBackExecute);
    acGoToLine = command("acGoToLine", "Go to line", QKeySequence(Qt::CTRL | Qt::Key_G), &TfmQuillrunMain::acGoToLineExecute);
}

bool TfmQuillrunMain::FindText(const std::string& text, int startColumn, int startLine) { return FFindCommands->FindText(text, startColumn, startLine); }
void TfmQuillrunMain::FindNextExecute() { FFindCommands->FindNext(); }
void TfmQuillrunMain::QuickFindExecute() { FFindCommands->QuickFind(); }
void TfmQuillrunMain::SetQuickSearch(TfmQuickSearch* quickSearch) { FFindCommands->SetQuickSearch(quickSearch); }
TfmQuickSearch* TfmQuillrunMain::QuickSearch() const { return FFindCommands->QuickSearch(); }
const std::string& TfmQuillrunMain::SearchText() const { return FFindCommands->SearchText(); }
bool TfmQuillrunMain::FindTextBack(const std::string& text, int startColumn, int startLine) { return FFindCommands->FindTextBack(text, startColumn, startLine); }
void TfmQuillrunMain::acFindBackExecute() { FFindCommands->FindBack(); }
void TfmQuillrunMain::acGoToLineExecute() { FFindCommands->ShowGoToLine(); }
bool TfmQuillrunMain::GoToLine(const std::string& text) { return FFindCommands->GoToLine(text); }
TfmGoToLine* TfmQuillrunMain::GoToLineBox() const { return FFindCommands->GoToLineBox(); }
// The run log's showSourcePosition callback ends here, so a jump from the log to the source also
// needs InitSearchCommands to have run.
void TfmQuillrunMain::ShowSourcePosition(int line, int column) { FFindCommands->ShowSourcePosition(line, column); }
