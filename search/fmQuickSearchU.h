#pragma once
// The quick search popup: one edit box at the main window's bottom right corner.
#include <QWidget>

class QLineEdit;

class TfmQuickSearch : public QWidget {
    Q_OBJECT
public:
    explicit TfmQuickSearch(QWidget* parent = nullptr);

    QLineEdit* edSearchStr = nullptr;
};
