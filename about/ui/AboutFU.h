#pragma once
// The About box: a credit text and the program's version information. Created once at
// start-up and shown modally on demand; Escape closes it from any of its controls.
#include "about/ui/VersionInfoResource.h"

#include <QDialog>

#include <vector>

class QPushButton;
class QTextEdit;
class QTreeWidget;

class TAboutF : public QDialog {
    Q_OBJECT
public:
    // The client area of the design (outer size 461 x 257 in a sizeable frame); the
    // controls keep their distances to the edges they are anchored to.
    static constexpr int DesignClientWidth = 453;
    static constexpr int DesignClientHeight = 230;

    explicit TAboutF(QWidget* parent = nullptr);

    QPushButton* Button1 = nullptr;
    QTextEdit* RichEdit1 = nullptr;
    QTreeWidget* ListView1 = nullptr;
    TVersionInfoResource VersionInfoResource1;

    void FormCreate();
    void FormKeyUp(int key);
    void RichEdit1MouseWheelDown(bool& handled);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    struct TAnchored {
        QWidget* control;
        QRect designBounds; // in the design's client area
        Qt::Edges anchors;
    };
    void Place(QWidget* control, const QRect& bounds, Qt::Edges anchors);
    void ApplyAnchors();

    std::vector<TAnchored> FAnchored;
};
