// The run log's operations of the main window: status and error lines, the script's
// output, and the autoscroll switch.
#include "app/ui/MainFU.h"

#include "exec/ui/RunLog.h"

#include <QAction>
#include <QTabWidget>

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
