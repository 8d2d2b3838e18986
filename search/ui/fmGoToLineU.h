#pragma once
// The go-to-line box: the quick search popup (same frame, size, font, placement and hiding)
// taking a line number. Enter moves the caret to that line and hides the box; anything that
// is not a line number of the script leaves the box open with its text selected.
#include "search/ui/fmQuickSearchU.h"

class TfmGoToLine : public TfmQuickSearch {
    Q_OBJECT
public:
    explicit TfmGoToLine(QWidget* parent = nullptr);

    void edSearchStrKeyUp(int key) override;
};
