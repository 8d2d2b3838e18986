// The run log's operations of the main window: status and error lines, the script's
// output, the autoscroll switch, the way from a position line to the script, and the log's
// Save and Clear.
#include "app/ui/MainFU.h"

#include "util/ui/Application.h"
#include "util/ui/DialogProvider.h"
#include "util/ui/SaveProgress.h"
#include "util/ui/StatusNotice.h"
#include "util/ui/mwCustomEdit.h"
#include "exec/ui/RunLog.h"
#include "util/Errors.h"
#include "util/FileSystem.h"

#include <QAction>
#include <QTabWidget>

namespace {

// A log at least this large is saved with a bar and Cancel; a smaller one takes a moment.
constexpr std::size_t kLogProgressBytes = std::size_t {32} << 20;

} // namespace

void TfmQuillrunMain::LogStatus(const std::string& text)
{
    Pages->setCurrentWidget(tsRun);
    memoRun->AddStatusLine(text, TRunLog::StyleStatus);
}

void TfmQuillrunMain::LogError(const std::string& text)
{
    Pages->setCurrentWidget(tsRun);
    memoRun->AddStatusLine(text, TRunLog::StyleError);
}

void TfmQuillrunMain::AppendOutput(std::string_view chunk)
{
    if (!memoRun->AppendOutput(chunk)) return;
    if (acToggleAutoScroll->isChecked()) memoRun->ScrollToEnd();
}

void TfmQuillrunMain::acToggleAutoScrollExecute() { acToggleAutoScroll->setChecked(!acToggleAutoScroll->isChecked()); }

void TfmQuillrunMain::InitRunLogCommands()
{
    memoRun->DocumentName = [this] { return RecentPath(FFileName); }; // absolute, as a run records it
    memoRun->OnPositionChosen = [this](TSourcePosition position) { ShowSourcePosition(position.line, position.column); };
    memoRun->OnNotice = [this](const std::string& text) { ShowStatusNotice(*sbMain, FromBytes(text), kPassingNoticeMs); };
    acSaveLog = new QAction(QStringLiteral("Save the log\u2026"), this);
    acSaveLog->setObjectName(QStringLiteral("acSaveLog"));
    ConnectGuarded(acSaveLog, this, Dialogs(), [this] { acSaveLogExecute(); });
    acClearLog = new QAction(QStringLiteral("Clear log"), this);
    acClearLog->setObjectName(QStringLiteral("acClearLog"));
    ConnectGuarded(acClearLog, this, Dialogs(), [this] { acClearLogExecute(); });
    memoRun->SetMenuActions({acSaveLog, acClearLog});
}

void TfmQuillrunMain::acSaveLogExecute()
{
    TFileDialogOptions options;
    options.title = QStringLiteral("Save the log");
    options.filter = QStringLiteral("Text files (*.txt)|*.txt|") + AllFilesFilter();
    options.defaultExtension = QStringLiteral(".txt");
    options.overwritePrompt = true;
    options.pathMustExist = true;
    const auto chosen = Dialogs().SaveFileName(this, options);
    if (!chosen) return;
    // The bytes as the log holds them: the script's output unchanged, LF after each status
    // line. Written a block at a time: a log of gigabytes is never copied into memory.
    const TBytePieces log = [this](const std::function<bool(std::string_view)>& put) { return memoRun->EachPiece(put); };
    const std::size_t total = memoRun->Length();
    if (total < kLogProgressBytes) {
        const TScreenCursor wait(Qt::WaitCursor);
        SaveFilePieces(*chosen, log);
        return;
    }
    // A large log takes seconds: a bar shows how far the save is, and Cancel stops it. A
    // cancelled save is a failed write to the file, which stays as it was.
    TSaveProgress progress(this, options.title, QStringLiteral("Saving the log to %1\u2026").arg(FromBytes(*chosen)), total);
    try {
        SaveFilePieces(*chosen, progress.Counting(log));
    } catch (const EQuillrunError& error) {
        // Only where the old content could not be put back is there more to say.
        if (!progress.Cancelled() || std::string_view(error.what()).find(kPreviousContentKeptIn) != std::string_view::npos)
            throw;
        ShowStatusNotice(*sbMain, QStringLiteral("The log was not saved."), kPassingNoticeMs);
    }
}

void TfmQuillrunMain::acClearLogExecute()
{
    if (Running()) return; // the action is disabled then; a call from code does nothing either
    memoRun->Clear();
}
