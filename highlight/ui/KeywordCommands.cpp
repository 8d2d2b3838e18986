// The highlighter of the code editor and the commands that manage its keyword list.
#include "app/ui/MainFU.h"

#include "util/ui/Application.h"
#include "util/ui/DialogProvider.h"
#include "util/ui/mwCustomEdit.h"
#include "highlight/ui/HighlighterLexer.h"
#include "highlight/KeywordStore.h"
#include "highlight/WeblHighlighter.h"
#include "highlight/mwMyGeneralSyn.h"

#include <QAction>

void TfmQuillrunMain::InitKeywords()
{
    FHighlighter = std::make_unique<TmwMyGeneralSyn>();
    ConfigureWeblHighlighter(*FHighlighter);
    AttachHighlighter(*edCode, *FHighlighter);
    ConnectGuarded(acLoadKeywords, this, Dialogs(), [this] { acLoadKeywordsExecute(); });
    ConnectGuarded(acRestoreDefaultKeyWords, this, Dialogs(), [this] { acRestoreDefaultKeyWordsExecute(); });
}

bool TfmQuillrunMain::LoadKeywords() { return ::LoadKeywords(Store(), FHighlighter->KeyWords()); }

bool TfmQuillrunMain::SaveKeywords() { return ::SaveKeywords(Store(), FHighlighter->KeyWords()); }

void TfmQuillrunMain::acLoadKeywordsExecute()
{
    TFileDialogOptions odKeywords;
    odKeywords.filter = QStringLiteral("Keyword files (*.keys)|*.keys|Text files (*.txt)|*.txt|") + AllFilesFilter();
    odKeywords.defaultExtension = QStringLiteral(".keys");
    odKeywords.createPrompt = true;
    const auto chosen = Dialogs().OpenFileName(this, odKeywords);
    if (!chosen) return;
    const TScreenCursor hourglass(Qt::WaitCursor);
    LoadKeywordFile(Store(), *chosen, FHighlighter->KeyWords());
    ShowNewKeywords();
}

void TfmQuillrunMain::acRestoreDefaultKeyWordsExecute()
{
    const TScreenCursor hourglass(Qt::WaitCursor);
    RestoreDefaultKeywords(Store(), FHighlighter->KeyWords());
    ShowNewKeywords();
}

// Scintilla keeps the styles of lines it has styled; have it style them again, so that
// the next paint shows the new list, as an editor that colours lines while painting does.
void TfmQuillrunMain::ShowNewKeywords()
{
    if (auto* lexer = qobject_cast<THighlighterLexer*>(edCode->lexer())) lexer->RestyleShownLines();
}
