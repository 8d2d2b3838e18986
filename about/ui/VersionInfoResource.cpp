/*
 * Shows the rows that BuildVersionRows makes from Record as a flat, read-only table in a tree
 * widget.
 */
#include "about/ui/VersionInfoResource.h"

#include "util/ui/Application.h"

#include <QHeaderView>
#include <QTreeWidget>

void TVersionInfoResource::SetListView(QTreeWidget* list)
{
    FListView = list;
    // A null list only drops the pointer; a list filled earlier keeps its rows.
    if (!list) return;
    list->clear();
    list->setColumnCount(0);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSortingEnabled(false);
    list->header()->setSectionsClickable(false);
    list->setHeaderLabels({QStringLiteral("Resource"), QStringLiteral("Value")});
    for (const TVersionRow& row : BuildVersionRows(Record))
        new QTreeWidgetItem(list, {FromBytes(row.resource), FromBytes(row.value)});
    // Runs after the rows are added, because the widths are taken from the contents.
    for (int column = 0; column < list->columnCount(); ++column) list->resizeColumnToContents(column);
}
