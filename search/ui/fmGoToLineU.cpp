/*
 * Turns the quick search popup into a line-number box by renaming its edit and giving Enter
 * another outcome.
 */
#include "search/ui/fmGoToLineU.h"

#include "util/ui/Application.h"

#include <QLineEdit>

TfmGoToLine::TfmGoToLine(QWidget* parent) : TfmQuickSearch(parent)
{
    setObjectName(QStringLiteral("fmGoToLine"));
    edSearchStr->setObjectName(QStringLiteral("edLineNumber"));
    edSearchStr->setAccessibleName(QStringLiteral("Go to line"));
}

void TfmGoToLine::edSearchStrKeyUp(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter) {
        TfmQuickSearch::edSearchStrKeyUp(key); // Escape hides, other keys do nothing
        return;
    }
    // With OnEnter unset the condition is false, so Enter just closes the box.
    if (OnEnter && !OnEnter(ToBytes(edSearchStr->text()))) {
        edSearchStr->selectAll();
        return;
    }
    CloseForm();
}
