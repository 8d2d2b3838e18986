/*
 * Builds a frameless tool window that stays on top and holds one line edit, set in by two or three
 * pixels.
 */
#include "search/fmQuickSearchU.h"

#include <QLineEdit>

TfmQuickSearch::TfmQuickSearch(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("fmQuickSearch"));
    resize(347, 25);
    setMinimumWidth(200);
    edSearchStr = new QLineEdit(this);
    edSearchStr->setObjectName(QStringLiteral("edSearchStr"));
    edSearchStr->setGeometry(3, 2, 342, 21);
}
