/*
 * Ties the highlighter's keyword list to the settings store and the editor. The constructor
 * configures the highlighter and attaches a lexer that reads it; loading a file or restoring the
 * defaults changes the list in place, then has the shown lines styled again. LoadKeywords and
 * SaveKeywords do not touch the display.
 */
#include "highlight/ui/KeywordCommands.h"

#include "highlight/KeywordStore.h"
#include "highlight/WeblHighlighter.h"
#include "highlight/mwMyGeneralSyn.h"
#include "highlight/ui/HighlighterLexer.h"
#include "util/ui/Application.h"
#include "util/ui/DialogProvider.h"
#include "util/ui/mwCustomEdit.h"

TKeywordCommands::TKeywordCommands(TKeywordCommandsHost host)
    : FHost(host), FHighlighter(std::make_unique<TmwMyGeneralSyn>())
{
    // Comes before attaching, because the lexer copies the language title and word characters when
    // it is constructed.
    ConfigureWeblHighlighter(*FHighlighter);
    AttachHighlighter(*FHost.editor, *FHighlighter);
}

// Defined here, where TmwMyGeneralSyn is complete, as the unique_ptr needs to delete it.
TKeywordCommands::~TKeywordCommands() = default;

bool TKeywordCommands::LoadKeywords() { return ::LoadKeywords(*FHost.store, FHighlighter->KeyWords()); }

bool TKeywordCommands::SaveKeywords() { return ::SaveKeywords(*FHost.store, FHighlighter->KeyWords()); }

void TKeywordCommands::LoadKeywordFile()
{
    TFileDialogOptions odKeywords;
    odKeywords.filter = QStringLiteral("Keyword files (*.keys)|*.keys|Text files (*.txt)|*.txt|") + AllFilesFilter();
    odKeywords.defaultExtension = QStringLiteral(".keys");
    odKeywords.createPrompt = true;
    const auto chosen = FHost.dialogs->OpenFileName(FHost.dialogOwner, odKeywords);
    if (!chosen) return;
    const TScreenCursor hourglass(Qt::WaitCursor);
    ::LoadKeywordFile(*FHost.store, *chosen, FHighlighter->KeyWords());
    ShowNewKeywords();
}

void TKeywordCommands::RestoreDefaults()
{
    const TScreenCursor hourglass(Qt::WaitCursor);
    RestoreDefaultKeywords(*FHost.store, FHighlighter->KeyWords());
    ShowNewKeywords();
}

// Scintilla keeps the styles of lines it has styled; have it style them again, so that
// the next paint shows the new list, as an editor that colours lines while painting does.
void TKeywordCommands::ShowNewKeywords()
{
    // With no lexer, or one of another class, the cast gives null and nothing is restyled.
    if (auto* lexer = qobject_cast<THighlighterLexer*>(FHost.editor->lexer())) lexer->RestyleShownLines();
}
