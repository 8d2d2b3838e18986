#pragma once
// The main window: three pages (Run, Code, Configuration), the tool bars, the status bar,
// the action list and the menus, and the program-wide state. Its handlers are split by
// subsystem over several source files:
//   MainFU.cpp           creation, show, activation, closing, tool bar popup
//   MainFULayout.cpp     the widgets of the three pages
//   MainFUActions.cpp    the action list and the menus
//   DocumentCommands.cpp New, Open, Save, Save As, recent files, caption
//   MainFURun.cpp        the run and run log commands (exec/ui/): made, connected, handed over
// and the commands of the other subsystems in their own folders (each has its section
// below): running scripts (exec/), editing commands (app/EditCommands.cpp), search
// (search/), keywords (highlight/), settings persistence (app/), About and help (about/).
#include "exec/Configuration.h"
#include "app/DocumentState.h"
#include "app/MruList.h"

#include <QIcon>
#include <QMainWindow>

#include <functional>
#include <memory>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QCheckBox;
class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QToolBar;
class QStatusBar;
class QToolButton;
class RegistryStore;
class TBrowseEdit;
class TClipboardText;
class TDialogProvider;
class TmwCustomEdit;
class TmwMyGeneralSyn;
class TRunLog;
class TAboutF;
class TFindCommands;
class TFormStorage;
class TRunCommands;
class TRunLogCommands;
class THelpCommand;
class TKeywordCommands;
struct TDocumentSafety;
struct TLeftRecovery;
struct TRecoveryRecord;
struct TFormPlacement;

// What the window is given from outside: the settings store, the dialogs, the arguments.
struct TMainServices {
    RegistryStore* store = nullptr;
    TDialogProvider* dialogs = nullptr;
    std::vector<std::string> arguments; // command-line arguments after the program name
};

class TfmQuillrunMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfmQuillrunMain(TMainServices services, QWidget* parent = nullptr);
    ~TfmQuillrunMain() override;

    // Document (New, Open, Save, Save As, caption).
    void OpenDocument(const std::string& path);
    void SetDocumentName(const std::string& name);
    bool ConfirmSave();
    // Save and Save As: true when they wrote the document to its file. Refused (a question
    // answered No, the dialog cancelled) or failed, the document stays as it was: modified.
    bool SaveFileExecute();
    bool SaveFileAsExecute();
    void LoadFileExecute();
    void NewFileExecute();
    void MRUManager1Click(const std::string& recentName);
    void edCodeChange();

    // Window events.
    void FormCreate();
    void FormShow();
    void FormActivate();
    bool FormCloseQuery();
    void mnuEXitClick();
    void PopupMenu1Popup();
    void Tools2Click(bool checkedBefore);

    const std::string& FileName() const { return FFileName; }
    bool Saved() const { return FSaved; }
    TMruList& Recent() { return FRecent; }
    void RecentChanged(); // rebuilds the "Recent" menu
    TDialogProvider& Dialogs() const { return *FServices.dialogs; }
    RegistryStore& Store() const { return *FServices.store; }
    // Runs a command under the application's error box.
    bool Guarded(const std::function<void()>& command);

    // --- Running scripts ---
    // Hand-offs to the Run and Stop commands (exec/ui/RunCommands.h), whose script run owns
    // the run, and to the run log's commands (exec/ui/RunLogCommands.h).
    void RunProgExecute();
    void StopProgExecute();
    bool CheckJarPath();
    void LogStatus(const std::string& text);
    void LogError(const std::string& text);
    void AppendOutput(std::string_view chunk);
    void acToggleAutoScrollExecute();
    void WritePropertiesFile();
    bool Running() const;
    std::intptr_t ProcessHandle() const;           // of the latest run
    const std::string& TempSource() const;         // of the latest run
    const std::string& LastCommandLine() const;    // of the latest run

    // --- Editing commands and caret status ---
    // Copy, Cut and Paste follow the editor's selection and the clipboard; errors dropped.
    void UpdateClipboardActions();
    // The clipboard commands work on the focused control: the code editor with its own
    // operations, any other edit box (single-line boxes, the run log) with plain text.
    void EditCopy1Execute();
    void EditCut1Execute();
    void EditPaste1Execute();
    // Undo and Select All act on the code editor whatever has the focus.
    void Undo1Click();
    void SelectAll1Click();
    // Events of the code editor.
    void edCodeEnter(); // caret text "  line:  column" in panel 0, then the action states
    void edCodeExit();
    void edCodeKeyDown();
    void edCodeClick();

    // --- Search (search/ui/FindCommands.h) ---
    // Selects the first occurrence of text (letters a-z matched in either case) at or after
    // the 0-based start line; on the start line it counts only at or right of startColumn.
    bool FindText(const std::string& text, int startColumn, int startLine);
    void FindNextExecute();
    void QuickFindExecute();
    // The quick search window, created after this window; it calls FindText back.
    void SetQuickSearch(class TfmQuickSearch* quickSearch);
    TfmQuickSearch* QuickSearch() const;
    const std::string& SearchText() const;
    // Find back (Shift+F3): the last string, searched towards the top from the caret; the
    // match is selected with the caret at its start.
    bool FindTextBack(const std::string& text, int startColumn, int startLine);
    void acFindBackExecute();
    // Go to line (Ctrl+G): a popup like the quick search's takes a line number. GoToLine moves
    // the caret to the start of that line and returns true, or returns false for any text that
    // is not a line number of the script.
    void acGoToLineExecute();
    bool GoToLine(const std::string& text);
    class TfmGoToLine* GoToLineBox() const;
    // The Code page with the caret at a line (and column, when not 0) and the line in view.
    void ShowSourcePosition(int line, int column);
    // The run log's context menu: save its bytes as shown; clear it (disabled during a run).
    void acSaveLogExecute();
    void acClearLogExecute();

    // --- Keywords (highlight/ui/KeywordCommands.h) ---
    // The highlighter of the code editor, with the keyword list.
    TmwMyGeneralSyn& shWebl() const;
    bool LoadKeywords();
    bool SaveKeywords();
    void acLoadKeywordsExecute();
    void acRestoreDefaultKeyWordsExecute();

    // --- Settings persistence ---
    // The click rule of "Log file" (also run when its checked state is set from code): the
    // log file name can be edited exactly while the box is checked.
    void cbLogClick();
    // The placement as stored: the normal (restored) client rectangle, the primary
    // screen's logical pixels per inch and size, and "minimized" as the show command.
    TFormPlacement CurrentPlacement() const;
    // Applies a restored placement: only the normal rectangle, and only when it lies at
    // least partly on a screen. The window state is not restored.
    void ApplyPlacement(const TFormPlacement& placement);
    TFormStorage& FormStorage1() const { return *FFormStorage; }
    // The configuration as the Configuration page shows it.
    const TConfiguration& Configuration() const { return FConfig; }

    // --- Recovery copies, changes on disk, dropped files (app/ui/DocumentSafety.cpp) ---
    // Offers, once, the copies of unsaved work left by instances that did not end normally.
    void OfferRecovery();
    // Compares the document's file with its state at the last load or save and asks the user
    // about a change by another program: an unmodified document is offered a reload (declined,
    // its text is no longer the file's, and it counts as modified), and a save of a modified
    // one asks before overwriting. Before a save, false means the save must not go on.
    bool CheckFileOnDisk(bool beforeSave);
    // The time from the last edit to the recovery copy (3 s; tests shorten it).
    void SetRecoveryDelay(int milliseconds);
    // Returns once the recovery copy asked for so far is written or removed.
    void FlushRecovery();
    // The program ends without the window's close (app/ui/ProgramEnd.h): unsaved edits go
    // into the recovery copy, which stays for the next start, the settings are saved without
    // any question or box, and a running script is stopped with its process group and its
    // temporary copy deleted.
    void EndWithoutClose();

    // --- About and help (about/ui/HelpCommand.h) ---
    void About1Click();         // shows the About box modally
    void OpenWebLHelpExecute(); // hands "<jar folder>/WebL.pdf" to the desktop
    // The About box, created after this window.
    void SetAboutBox(TAboutF* about);
    TAboutF* AboutBox() const;
    // Hands a document to the desktop's handler for its type (ShellOpen); tests replace it.
    std::function<void(const std::string& path)> OnShellOpen;

private:
    // Tests and benchmarks reach the widgets through this one door (tests/support/
    // MainWindowParts.h); the program's other files are handed what they use.
    friend struct TMainWindowParts;

    // Components, named as in the window's design. Where a designed name says nothing, the
    // comment says what it is.
    QToolBar* ToolBar1 = nullptr;     // the main tool bar: Run, Stop, New, Open, Save, autoscroll
    QTabWidget* Pages = nullptr;
    QWidget* tsRun = nullptr;
    QWidget* tsCode = nullptr;
    QWidget* tsParams = nullptr;      // the Configuration page
    TRunLog* memoRun = nullptr;       // the run log on the Run page
    QMainWindow* CoolBar2 = nullptr;  // the Code page's band area, holding its tool bars
    QToolBar* ToolBar2 = nullptr;     // Code page: Copy, Cut, Paste
    QToolBar* ToolBar3 = nullptr;     // Code page: WebL Help
    QToolBar* Panel1 = nullptr;       // Code page: "Program Parameters:" with edParams
    QLineEdit* edParams = nullptr;
    TmwCustomEdit* edCode = nullptr;
    QStatusBar* sbMain = nullptr;
    QLabel* sbPanels[2] = {nullptr, nullptr}; // status bar panels: the caret position (80 px), an empty one (50 px)

    // Configuration page.
    QGroupBox* gbJava = nullptr;      // "JAVA Configuration": jar folder and Java command
    QGroupBox* gbWebl = nullptr;      // the engine's switches: debug output, log file, performance counter
    QGroupBox* gbEditor = nullptr;    // backups and saving on run
    QGroupBox* gbProxy = nullptr;     // HTTP and FTP proxies
    TBrowseEdit* edWeblPath = nullptr;
    TBrowseEdit* edJRE = nullptr;
    QCheckBox* cbDebug = nullptr;
    QCheckBox* cbLog = nullptr;
    TBrowseEdit* edLogFileName = nullptr;
    QCheckBox* cbPerfCount = nullptr;
    QCheckBox* cbBackup = nullptr;
    QCheckBox* cbSaveOnRun = nullptr;
    QCheckBox* cbHTTPProxy = nullptr;
    QLineEdit* edHTTPHost = nullptr;
    QLineEdit* edHTTPPort = nullptr;
    QLineEdit* edHTTPNonProxyHosts = nullptr;
    QCheckBox* cbFTPProxy = nullptr;
    QLineEdit* edFTPHost = nullptr;
    QLineEdit* edFTPPort = nullptr;
    QLineEdit* edFTPNonProxyHosts = nullptr;

    // Actions, in the order of the action list.
    QAction* RunProg = nullptr;
    QAction* StopProg = nullptr;
    QAction* LoadFile = nullptr;
    QAction* EditCopy1 = nullptr;     // Copy
    QAction* EditCut1 = nullptr;      // Cut
    QAction* EditPaste1 = nullptr;    // Paste
    QAction* SaveFile = nullptr;
    QAction* SaveFileAs = nullptr;
    QAction* NewFile = nullptr;
    QAction* OpenWebLHelp = nullptr;
    QAction* QuickFind = nullptr;
    QAction* FindNext = nullptr;
    QAction* acLoadKeywords = nullptr;
    QAction* acRestoreDefaultKeyWords = nullptr;
    QAction* acToggleAutoScroll = nullptr;
    std::vector<QAction*> ActionList; // all of the above, in this order

    // Menus.
    QMenu* Files1 = nullptr;          // the "Files" menu
    QMenu* Reopen1 = nullptr;         // "Recent": the recent-files submenu
    QAction* mnuEXit = nullptr;       // "Exit": closes the window
    QMenu* Tools1 = nullptr;          // the "Tools" menu
    QMenu* Loadkeywords1 = nullptr;   // the keywords submenu: load a list, restore the defaults
    QAction* About1 = nullptr;        // "About"
    QMenu* pmEditor = nullptr;        // the code editor's context menu
    QAction* Undo1 = nullptr;         // "Undo" in the editor's context menu
    QAction* SelectAll1 = nullptr;    // "Select All" in the editor's context menu
    QMenu* PopupMenu1 = nullptr;      // the tool bar area's context menu
    QAction* Tools2 = nullptr;        // its item that shows or hides ToolBar1

    // Tool buttons.
    QToolButton* btnGo = nullptr;     // Run
    QToolButton* btnStop = nullptr;   // Stop
    QToolButton* btnAutoScrollToggle = nullptr;

    // The pictures of the actions, by index; the greyed ones for disabled buttons.
    std::vector<QIcon> ActiveImages;
    std::vector<QIcon> InactiveImages;

    // The search and run log commands' actions (their menus and the log's context menu).
    QAction* acFindBack = nullptr;
    QAction* acGoToLine = nullptr;
    QAction* acSaveLog = nullptr;
    QAction* acClearLog = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    // --- Running scripts (private; app/ui/MainFURun.cpp) ---
    void InitRunCommands();
    std::unique_ptr<TRunLogCommands> FRunLogCommands;
    std::unique_ptr<TRunCommands> FRunCommands; // holds the log's commands: made after, gone before them

    // --- Editing commands and caret status (private) ---
    void InitEditCommands();
    QWidget* FocusedControl() const;
    // The clipboard key routing and the editor's event hooks; released before the window's
    // widgets, whose destruction moves the focus.
    std::unique_ptr<QObject> FEditHooks;
    TClipboardText* FClipboardText = nullptr; // a child of the window

    // --- Search (private) ---
    void InitSearchCommands();
    std::unique_ptr<TFindCommands> FFindCommands;

    // --- Keywords (private) ---
    void InitKeywords();
    std::unique_ptr<TKeywordCommands> FKeywordCommands;

    // --- Settings persistence (private) ---
    void InitSettingsPersistence();
    // The Configuration page and the value it edits (app/ConfigurationPage.cpp).
    void BindConfigurationPage();
    void ShowConfigurationValue(const std::string& entry);
    TConfiguration FConfig;
    void RestoreSettings();       // at the first show, before FormShow
    void SaveSettingsOnClose();   // when closing goes ahead
    void SaveSettingsOnDestroy(); // during destruction, when closing saved nothing
    std::unique_ptr<TFormStorage> FFormStorage;
    int FMinMaxPos[4] = {-1, -1, -1, -1}; // kept as restored: this window has no use for them

    // --- Recovery copies, changes on disk, dropped files (private) ---
    void InitDocumentSafety();
    // Loaded or saved: the file's state, no copy. A save also settles a recovered copy.
    void DocumentTaken(const std::string& bytes, bool saved = false);
    void DocumentDiscarded();                     // New, a close: no file, no copy
    void RecoveryEdited();                        // an edit: a copy after the delay
    void ReloadFromDisk();
    // A file whose text ends at a NUL byte before its end: said at load, asked before a save
    // writes the shown text over it.
    void TellBytesNotShown();
    bool ConfirmDropBytesNotShown();
    void OpenRecoveryStore();                     // this instance's store and writer
    TRecoveryRecord CurrentRecoveryRecord() const;
    void RecoveryCopyWritten(const std::string& failure); // empty: written; else why not
    bool RecoverCopy(TLeftRecovery& item);  // true when its text is in the editor
    void SettleRecovered(bool saved);             // a recovered copy: gone when saved, else kept
    void KeepRecoveryAtEnd();                     // the copy of unsaved edits, kept for the next start
    struct TSafetyDeleter { void operator()(TDocumentSafety* p) const; };
    std::unique_ptr<TDocumentSafety, TSafetyDeleter> FSafety;

    // --- About and help (private) ---
    void InitAboutCommands();
    std::unique_ptr<THelpCommand> FHelpCommand;

    void BuildLayout();
    void NameControlsForScreenReaders(); // each focusable control named after its label
    void BuildRunPage();
    void BuildCodePage();
    void BuildConfigurationPage();
    void BuildStatusBar();
    void BuildActions();
    void BuildMenus();
    void BuildToolBars();
    void ApplyRunRule();
    void ApplySaveAsRule();
    void ApplySaveRule();
    void ApplyDocumentRules(); // Run, Save As, Save
    void ShowDocumentName();   // the document's name in the caption, then the rules

    TMainServices FServices;
    // The document's state; only its events change it. FFileName, FSaved and FEdits (user
    // edits since the window was made) are its read-only names.
    TDocumentState FDocument;
    const std::string& FFileName = FDocument.FileName();
    const bool& FSaved = FDocument.Saved();
    const unsigned long& FEdits = FDocument.Edits();
    std::string FStartupFile;
    TMruList FRecent;
    bool FShown = false;
};
