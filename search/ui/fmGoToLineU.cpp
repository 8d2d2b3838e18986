#include "search/ui/fmGoToLineU.h"

#include "util/ui/Application.h"
#include "app/ui/MainFU.h"

#include <QLineEdit>

TfmGoToLine::TfmGoToLine(QWidget* parent) : TfmQuickSearch(parent)
{
    setObjectName(QStringLiteral("fmGoToLine"));
    edSearchStr->setObjectName(QStringLiteral("edLineNumber"));
    edSearchStr->setAccessibleName(QStringLiteral("Go to line"));
}

// The main window may be half destroyed when its child goes: it is not asked for anything.
TfmGoToLine::~TfmGoToLine() { SetMainWindow(nullptr); }

void TfmGoToLine::edSearchStrKeyUp(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter) {
        TfmQuickSearch::edSearchStrKeyUp(key); // Escape hides, other keys do nothing
        return;
    }
    TfmQuillrunMain* main = MainWindow();
    if (main && !main->GoToLine(ToBytes(edSearchStr->text()))) {
        edSearchStr->selectAll();
        return;
    }
    CloseForm();
}
