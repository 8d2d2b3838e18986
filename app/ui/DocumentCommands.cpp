// The document: its name and caption, unsaved edits, New, Open, Save, Save As and the
// recent files.
#include "app/ui/MainFU.h"

#include "util/ui/Application.h"
#include "util/ui/DialogProvider.h"
#include "util/ui/mwCustomEdit.h"
#include "app/ui/LeftSaveFiles.h"
#include "exec/ui/RunLog.h"
#include "util/FileSystem.h"
#include "util/StrUtils.h"
#include "util/TextFile.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>

namespace {

const char* const UnnamedCaption = "WebL Editor - (unnamed)";

} // namespace

void TfmQuillrunMain::ApplySaveAsRule() { SaveFileAs->setEnabled(edCode->LineCount() >= 1); }

void TfmQuillrunMain::ApplyRunRule()
{
    // Only short documents pay for looking at their whole text.
    const int lines = edCode->LineCount();
    bool enabled = lines > 20;
    for (int i = 0; !enabled && i < lines; ++i) {
        for (const char c : edCode->Line(i)) {
            if (!IsBlankOrControl(c)) {
                enabled = true;
                break;
            }
        }
    }
    RunProg->setEnabled(enabled);
}

void TfmQuillrunMain::ApplySaveRule() { SaveFile->setEnabled(SaveFileAs->isEnabled() && !FFileName.empty()); }

void TfmQuillrunMain::ApplyDocumentRules()
{
    ApplyRunRule();
    ApplySaveAsRule();
    ApplySaveRule();
}

void TfmQuillrunMain::edCodeChange()
{
    FDocument.Edited();
    RecoveryEdited();
    ApplySaveAsRule();
    ApplyRunRule();
    ApplySaveRule();
    EditCopy1->setEnabled(edCode->SelAvail());
}

void TfmQuillrunMain::SetDocumentName(const std::string& name)
{
    FDocument.Renamed(name);
    ShowDocumentName();
}

void TfmQuillrunMain::ShowDocumentName()
{
    setWindowTitle(FFileName.empty() ? QString::fromLatin1(UnnamedCaption)
                                     : QStringLiteral("WebL Editor - ") + FromBytes(FFileName));
    ApplyDocumentRules();
    SetApplicationTitle(windowTitle());
}

bool TfmQuillrunMain::ConfirmSave()
{
    if (FSaved) return true;
    switch (Dialogs().MessageBox(this,
                                 QStringLiteral("This file has been modified. Do you want to save it before proceeding ?"),
                                 QStringLiteral("Save confirmation"), TMsgButtons::YesNoCancel, TMsgIcon::Question)) {
    case TMsgResult::Yes:
        return SaveFileExecute();
    case TMsgResult::No:
        return true;
    default:
        return false;
    }
}

void TfmQuillrunMain::OpenDocument(const std::string& path)
{
    if (!ConfirmSave()) return;
    // Until the new text is in place the document is a new one: it carries no name, so that a
    // failed load can never be followed by a Save that writes the previous text over that
    // file, and the text it had is given up, as the question above allowed.
    FDocument.New();
    ShowDocumentName();
    // Anything already there is loaded, or refused when it is no regular file (a folder, a
    // FIFO, a device): only a missing name becomes a new, empty file.
    if (FileExists(path) || DirectoryExists(path)) {
        // Only the text the editor shows is read (up to the first NUL); file.fileSize tells
        // how much of the file that is.
        const TShownText file = ReadShownText(path, MaxEditorTextBytes);
        edCode->SetFileBytes(file.bytes);
        memoRun->DocumentReplaced();
        FDocument.Loaded(path);
        ShowDocumentName();
        DocumentTaken(file.bytes);
        OfferLeftSaveFiles(this, Dialogs(), path);
        FRecent.Add(RecentPath(FFileName));
        RecentChanged();
    } else {
        edCode->Clear();
        memoRun->DocumentReplaced();
        edCode->SaveToFile(path);
        FDocument.Loaded(path);
        ShowDocumentName();
        DocumentTaken(std::string());
    }
    Pages->setCurrentWidget(tsCode);
    // The script is shown from its first line, ready for typing: the page was hidden while the
    // text came in, so the editor's scroll position is not trusted from then.
    edCode->SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, 0);
    edCode->setFocus();
    TellBytesNotShown();
}

void TfmQuillrunMain::LoadFileExecute()
{
    TFileDialogOptions options;
    options.filter = QStringLiteral("WebL files (*.webl)|*.webl|") + AllFilesFilter();
    options.defaultExtension = QStringLiteral(".webl");
    // Absolute, as the dialog gives names back: a relative name from the command line keeps
    // its bytes too when they are not valid UTF-8.
    options.fileName = RecentPath(FFileName);
    options.createPrompt = true;
    const auto chosen = Dialogs().OpenFileName(this, options);
    if (!chosen) return;
    OpenDocument(*chosen);
}

void TfmQuillrunMain::MRUManager1Click(const std::string& recentName)
{
    Guarded([&] { OpenDocument(recentName); });
}

void TfmQuillrunMain::NewFileExecute()
{
    if (!ConfirmSave()) return;
    edCode->SetCaretXY(1, 1);
    edCode->Clear();
    edCode->AddEmptyLine();
    memoRun->DocumentReplaced();
    edCode->SetCaretXY(1, 1);
    FDocument.New();
    ShowDocumentName();
    DocumentDiscarded();
}

bool TfmQuillrunMain::SaveFileExecute()
{
    if (FFileName.empty()) return SaveFileAsExecute();
    // Another program's change to the file is not overwritten unasked, nor the part of the
    // file the editor does not show.
    if (!CheckFileOnDisk(true) || !ConfirmDropBytesNotShown()) return false;
    // The save itself keeps the old content as the backup: a second name of the old file
    // when the new one replaces it, a copy when the file is written in place.
    const bool backup = FConfig.backup && FileExists(FFileName);
    const std::string bytes = edCode->FileBytes();
    SaveFileBytes(FFileName, bytes, backup ? BackupPathFor(FFileName) : std::string());
    // Saved only now that the file holds the text.
    FDocument.Written();
    DocumentTaken(bytes, true);
    FRecent.Add(RecentPath(FFileName));
    RecentChanged();
    return true;
}

bool TfmQuillrunMain::SaveFileAsExecute()
{
    TFileDialogOptions options;
    options.title = QStringLiteral("Save File as...");
    options.filter = QStringLiteral("WebL files (*.webl)|*.webl");
    options.defaultExtension = QStringLiteral(".webl");
    options.fileName = RecentPath(FFileName); // absolute, as for Open
    options.overwritePrompt = true;
    options.pathMustExist = true;
    const auto chosen = Dialogs().SaveFileName(this, options);
    if (!chosen || chosen->empty()) return false;
    SetDocumentName(*chosen);
    return SaveFileExecute();
}

void TfmQuillrunMain::RecentChanged()
{
    Reopen1->clear();
    const auto& items = FRecent.Items();
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string path = items[i];
        QAction* item = Reopen1->addAction(FromBytes(TMruList::Caption(i, path)));
        item->setToolTip(FromBytes(path));
        connect(item, &QAction::triggered, this, [this, path] { MRUManager1Click(path); });
    }
    Reopen1->setEnabled(!items.empty());
}
