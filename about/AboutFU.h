#pragma once
// The About box: a credit text and the program's version information.
#include <QDialog>

class TAboutF : public QDialog {
    Q_OBJECT
public:
    explicit TAboutF(QWidget* parent = nullptr);
};
