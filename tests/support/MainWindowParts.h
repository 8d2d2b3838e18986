/*
 * Binds public references to the private widgets, actions, menus and icon lists of one main
 * window. The constructor does all the binding, since the friendship covers the struct and not the
 * free functions; the Parts overloads only turn a reference, a pointer or a unique_ptr into that
 * constructor's argument. Nothing is copied or owned, so a read sees the window's current value
 * and an assignment changes the window itself. A parts object must not be used after its window is
 * destroyed.
 */
#pragma once
// The main window's widgets, actions and menus by their designed names, for tests and
// benchmarks: Parts(window).edCode. The window keeps them private; this struct is its friend.
#include "app/ui/MainFU.h"

#include <memory>

// A new entry needs a member and an initializer, as a reference left unbound does not compile. The
// reference members also rule out assignment, so a parts object cannot be moved on to another
// window.
struct TMainWindowParts {
    // Members are bound in the order of their declaration below, whatever the order of this list;
    // keep the two alike to avoid reorder warnings.
    explicit TMainWindowParts(TfmQuillrunMain& w)
    : ToolBar1(w.ToolBar1),
      Pages(w.Pages),
      tsRun(w.tsRun),
      tsCode(w.tsCode),
      tsParams(w.tsParams),
      memoRun(w.memoRun),
      CoolBar2(w.CoolBar2),
      ToolBar2(w.ToolBar2),
      ToolBar3(w.ToolBar3),
      Panel1(w.Panel1),
      edParams(w.edParams),
      edCode(w.edCode),
      sbMain(w.sbMain),
      sbPanels(w.sbPanels),
      gbJava(w.gbJava),
      gbWebl(w.gbWebl),
      gbEditor(w.gbEditor),
      gbProxy(w.gbProxy),
      edWeblPath(w.edWeblPath),
      edJRE(w.edJRE),
      cbDebug(w.cbDebug),
      cbLog(w.cbLog),
      edLogFileName(w.edLogFileName),
      cbPerfCount(w.cbPerfCount),
      cbBackup(w.cbBackup),
      cbSaveOnRun(w.cbSaveOnRun),
      cbHTTPProxy(w.cbHTTPProxy),
      edHTTPHost(w.edHTTPHost),
      edHTTPPort(w.edHTTPPort),
      edHTTPNonProxyHosts(w.edHTTPNonProxyHosts),
      cbFTPProxy(w.cbFTPProxy),
      edFTPHost(w.edFTPHost),
      edFTPPort(w.edFTPPort),
      edFTPNonProxyHosts(w.edFTPNonProxyHosts),
      RunProg(w.RunProg),
      StopProg(w.StopProg),
      LoadFile(w.LoadFile),
      EditCopy1(w.EditCopy1),
      EditCut1(w.EditCut1),
      EditPaste1(w.EditPaste1),
      SaveFile(w.SaveFile),
      SaveFileAs(w.SaveFileAs),
      NewFile(w.NewFile),
      OpenWebLHelp(w.OpenWebLHelp),
      QuickFind(w.QuickFind),
      FindNext(w.FindNext),
      acLoadKeywords(w.acLoadKeywords),
      acRestoreDefaultKeyWords(w.acRestoreDefaultKeyWords),
      acToggleAutoScroll(w.acToggleAutoScroll),
      ActionList(w.ActionList),
      Files1(w.Files1),
      Reopen1(w.Reopen1),
      mnuEXit(w.mnuEXit),
      Tools1(w.Tools1),
      Loadkeywords1(w.Loadkeywords1),
      About1(w.About1),
      pmEditor(w.pmEditor),
      Undo1(w.Undo1),
      SelectAll1(w.SelectAll1),
      PopupMenu1(w.PopupMenu1),
      Tools2(w.Tools2),
      btnGo(w.btnGo),
      btnStop(w.btnStop),
      btnAutoScrollToggle(w.btnAutoScrollToggle),
      ActiveImages(w.ActiveImages),
      InactiveImages(w.InactiveImages),
      acFindBack(w.acFindBack),
      acGoToLine(w.acGoToLine),
      acSaveLog(w.acSaveLog),
      acClearLog(w.acClearLog)
    {
    }

    // A reference to the pointer, not a copy of it: if the window replaces the widget, this name
    // follows. The declared type must match the window's member exactly, because a T*& does not
    // bind to a pointer to a derived class.
    QToolBar*& ToolBar1;
    QTabWidget*& Pages;
    QWidget*& tsRun;
    QWidget*& tsCode;
    QWidget*& tsParams;
    TRunLog*& memoRun;
    QMainWindow*& CoolBar2;
    QToolBar*& ToolBar2;
    QToolBar*& ToolBar3;
    QToolBar*& Panel1;
    QLineEdit*& edParams;
    TmwCustomEdit*& edCode;
    QStatusBar*& sbMain;
    // A reference to the whole array, which keeps its length in the type: valid indexes are 0 and
    // 1.
    QLabel* (&sbPanels)[2];
    QGroupBox*& gbJava;
    QGroupBox*& gbWebl;
    QGroupBox*& gbEditor;
    QGroupBox*& gbProxy;
    TBrowseEdit*& edWeblPath;
    TBrowseEdit*& edJRE;
    QCheckBox*& cbDebug;
    QCheckBox*& cbLog;
    TBrowseEdit*& edLogFileName;
    QCheckBox*& cbPerfCount;
    QCheckBox*& cbBackup;
    QCheckBox*& cbSaveOnRun;
    QCheckBox*& cbHTTPProxy;
    QLineEdit*& edHTTPHost;
    QLineEdit*& edHTTPPort;
    QLineEdit*& edHTTPNonProxyHosts;
    QCheckBox*& cbFTPProxy;
    QLineEdit*& edFTPHost;
    QLineEdit*& edFTPPort;
    QLineEdit*& edFTPNonProxyHosts;
    QAction*& RunProg;
    QAction*& StopProg;
    QAction*& LoadFile;
    QAction*& EditCopy1;
    QAction*& EditCut1;
    QAction*& EditPaste1;
    QAction*& SaveFile;
    QAction*& SaveFileAs;
    QAction*& NewFile;
    QAction*& OpenWebLHelp;
    QAction*& QuickFind;
    QAction*& FindNext;
    QAction*& acLoadKeywords;
    QAction*& acRestoreDefaultKeyWords;
    QAction*& acToggleAutoScroll;
    // The window's own vector, so its size and content are those of the moment it is read.
    std::vector<QAction*>& ActionList;
    QMenu*& Files1;
    QMenu*& Reopen1;
    QAction*& mnuEXit;
    QMenu*& Tools1;
    QMenu*& Loadkeywords1;
    QAction*& About1;
    QMenu*& pmEditor;
    QAction*& Undo1;
    QAction*& SelectAll1;
    QMenu*& PopupMenu1;
    QAction*& Tools2;
    QToolButton*& btnGo;
    QToolButton*& btnStop;
    QToolButton*& btnAutoScrollToggle;
    std::vector<QIcon>& ActiveImages;
    std::vector<QIcon>& InactiveImages;
    QAction*& acFindBack;
    QAction*& acGoToLine;
    QAction*& acSaveLog;
    QAction*& acClearLog;
};

// The result is normally a temporary, gone at the end of the full expression. A pointer taken from
// it, as in Parts(window).edCode, stays good for as long as the widget does.
inline TMainWindowParts Parts(TfmQuillrunMain& window) { return TMainWindowParts(window); }
inline TMainWindowParts Parts(TfmQuillrunMain* window) { return TMainWindowParts(*window); }
// Takes the fixture's owning pointer without taking ownership. It must not be null, as it is
// before the fixture's Start and after its Stop.
inline TMainWindowParts Parts(const std::unique_ptr<TfmQuillrunMain>& window) { return TMainWindowParts(*window); }
