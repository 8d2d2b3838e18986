#pragma once
// The program's style: the desktop's own, except that the pictures of the tool bars' and the
// menu bar's overflow buttons are read from the style only when first drawn. Each tool bar
// and menu bar asks for that picture when it is made, and reading it loads every image
// plugin: a cost at start-up for a button that shows only when a bar is too narrow.
#include <QProxyStyle>

class TProgramStyle final : public QProxyStyle {
public:
    // The style named by QT_STYLE_OVERRIDE where that names one, else the desktop's.
    TProgramStyle();
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

// Makes the program's style the application's; call once the application object exists.
void InstallProgramStyle();
