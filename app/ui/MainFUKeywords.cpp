// The main window's keyword commands, handed over to the highlighter's commands
// (highlight/ui/KeywordCommands.h).
#include "app/ui/MainFU.h"

#include "highlight/ui/KeywordCommands.h"
#include "util/ui/Application.h"

// Runs after BuildCodePage, because the host takes edCode as a plain pointer at this moment.
// FKeywordCommands is null until then, and the five forwarding methods below use it without a
// test.
void TfmQuillrunMain::InitKeywords()
{
    TKeywordCommandsHost host;
    host.editor = edCode;
    host.store = &Store();
    host.dialogs = &Dialogs();
    host.dialogOwner = this;
    FKeywordCommands = std::make_unique<TKeywordCommands>(host);
    // Both actions go through the window's own Execute methods, so a click and a direct call take
    // the same path.
    ConnectGuarded(acLoadKeywords, this, Dialogs(), [this] { acLoadKeywordsExecute(); });
    ConnectGuarded(acRestoreDefaultKeyWords, this, Dialogs(), [this] { acRestoreDefaultKeyWordsExecute(); });
}

TmwMyGeneralSyn& TfmQuillrunMain::shWebl() const { return FKeywordCommands->Highlighter(); }
bool TfmQuillrunMain::LoadKeywords() { return FKeywordCommands->LoadKeywords(); }
bool TfmQuillrunMain::SaveKeywords() { return FKeywordCommands->SaveKeywords(); }
void TfmQuillrunMain::acLoadKeywordsExecute() { FKeywordCommands->LoadKeywordFile(); }
void TfmQuillrunMain::acRestoreDefaultKeyWordsExecute() { FKeywordCommands->RestoreDefaults(); }
