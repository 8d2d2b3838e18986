#include "exec/ui/RunLogCommands.h"

#include "util/ui/Application.h"
#include "util/ui/DialogProvider.h"
#include "util/ui/SaveProgress.h"
#include "util/ui/StatusNotice.h"
#include "exec/ui/RunLog.h"
#include "util/Errors.h"
#include "util/FileSystem.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

namespace {

// A log at least this large is saved with a bar and Cancel; a smaller one takes a moment.
constexpr std::size_t kLogProgressBytes = std::size_t {32} << 20;

} // namespace

TRunLogCommands::TRunLogCommands(TRunLogParts parts) : FParts(std::move(parts))
{
    TRunLog& log = *FParts.log;
    // The log keeps these as long as it lives: they hold nothing of this object.
    log.DocumentName = FParts.documentName;
    log.OnPositionChosen = [show = FParts.showSourcePosition](TSourcePosition position) {
        show(position.line, position.column);
    };
    log.OnNotice = [bar = FParts.statusBar](const std::string& text) {
        ShowStatusNotice(*bar, FromBytes(text), kPassingNoticeMs);
    };
    FSaveLog = new QAction(QStringLiteral("Save the log\u2026"), FParts.owner);
    FSaveLog->setObjectName(QStringLiteral("acSaveLog"));
    FClearLog = new QAction(QStringLiteral("Clear log"), FParts.owner);
    FClearLog->setObjectName(QStringLiteral("acClearLog"));
    FNextPosition = new QAction(QStringLiteral("Next position line"), FParts.owner);
    FNextPosition->setObjectName(QStringLiteral("acNextPosition"));
    FNextPosition->setShortcut(QKeySequence(Qt::Key_F4));
    FPreviousPosition = new QAction(QStringLiteral("Previous position line"), FParts.owner);
    FPreviousPosition->setObjectName(QStringLiteral("acPreviousPosition"));
    FPreviousPosition->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F4));
    for (QAction* action : {FNextPosition, FPreviousPosition}) {
        action->setShortcutContext(Qt::WindowShortcut);
        FParts.owner->addAction(action);
    }
    QObject::connect(FNextPosition, &QAction::triggered, FParts.log, [runLog = FParts.log] { runLog->JumpToPosition(true); });
    QObject::connect(FPreviousPosition, &QAction::triggered, FParts.log, [runLog = FParts.log] { runLog->JumpToPosition(false); });
    log.SetMenuActions({FNextPosition, FPreviousPosition, FSaveLog, FClearLog});
}

void TRunLogCommands::LogStatus(const std::string& text)
{
    FParts.showRunPage();
    FParts.log->AddStatusLine(text, TRunLog::StyleStatus);
}

void TRunLogCommands::LogError(const std::string& text)
{
    FParts.showRunPage();
    FParts.log->AddStatusLine(text, TRunLog::StyleError);
}

void TRunLogCommands::AppendOutput(std::string_view chunk)
{
    if (!FParts.log->AppendOutput(chunk)) return;
    if (FParts.autoScroll->isChecked()) FParts.log->ScrollToEnd();
}

void TRunLogCommands::ToggleAutoScroll() { FParts.autoScroll->setChecked(!FParts.autoScroll->isChecked()); }

void TRunLogCommands::SaveLog()
{
    TFileDialogOptions options;
    options.title = QStringLiteral("Save the log");
    options.filter = QStringLiteral("Text files (*.txt)|*.txt|") + AllFilesFilter();
    options.defaultExtension = QStringLiteral(".txt");
    options.overwritePrompt = true;
    options.pathMustExist = true;
    const auto chosen = FParts.dialogs->SaveFileName(FParts.owner, options);
    if (!chosen) return;
    // The bytes as the log holds them: the script's output unchanged, LF after each status
    // line. Written a block at a time: a log of gigabytes is never copied into memory.
    TRunLog& runLog = *FParts.log;
    const TBytePieces log = [&runLog](const std::function<bool(std::string_view)>& put) { return runLog.EachPiece(put); };
    const std::size_t total = runLog.Length();
    if (total < kLogProgressBytes) {
        const TScreenCursor wait(Qt::WaitCursor);
        SaveFilePieces(*chosen, log);
        return;
    }
    // A large log takes seconds: a bar shows how far the save is, and Cancel stops it. A
    // cancelled save is a failed write to the file, which stays as it was.
    TSaveProgress progress(FParts.owner, options.title, QStringLiteral("Saving the log to %1\u2026").arg(FromBytes(*chosen)),
                           total);
    try {
        SaveFilePieces(*chosen, progress.Counting(log));
    } catch (const EQuillrunError& error) {
        // Only where the old content could not be put back is there more to say.
        if (!progress.Cancelled() || std::string_view(error.what()).find(kPreviousContentKeptIn) != std::string_view::npos)
            throw;
        ShowStatusNotice(*FParts.statusBar, QStringLiteral("The log was not saved."), kPassingNoticeMs);
    }
}

void TRunLogCommands::ClearLog()
{
    if (FParts.running()) return; // the action is disabled then; a call from code does nothing either
    FParts.log->Clear();
}
