#pragma once
// Fills a list view with version information: the columns "Resource" and "Value" and one
// row per entry that has a value, in the order of the core's rows.
#include "about/VersionInfo.h"

class QTreeWidget;

class TVersionInfoResource {
public:
    // The program's own version data unless a test sets another record.
    TVersionRecord Record = ProgramVersionRecord();

    // Takes the list and fills it at once (report view, read-only, no column click).
    void SetListView(QTreeWidget* list);
    QTreeWidget* ListView() const { return FListView; }

private:
    QTreeWidget* FListView = nullptr;
};
