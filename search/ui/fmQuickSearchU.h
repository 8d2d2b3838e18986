#pragma once
// The quick search popup: one edit box shown at the main window's bottom right corner. Enter
// searches the script from its first line and hides the popup; Escape or losing the
// activation hides it without searching. It is only ever shown and hidden, so the box keeps
// the last string typed. The go-to-line box (fmGoToLineU.h) is this popup with another Enter.
#include <QFrame>

#include <functional>
#include <string>

class QLineEdit;

class TfmQuickSearch : public QFrame {
    Q_OBJECT
public:
    static constexpr int DesignClientWidth = 347;
    static constexpr int DesignClientHeight = 25;
    static constexpr int MinWidth = 200;

    explicit TfmQuickSearch(QWidget* parent = nullptr);

    QLineEdit* edSearchStr = nullptr;

    // What Enter does with the box's text: the quick search searches it; the go-to-line box
    // moves the caret and stays open, its text selected, when this returns false. Unset,
    // Enter only hides the popup.
    std::function<bool(const std::string& text)> OnEnter;
    // The popup was hidden while it was the active window: the window it serves takes the
    // activation back.
    std::function<void()> OnLeave;

    // The client area: the window inside its thin border.
    int ClientWidth() const;
    int ClientHeight() const;
    void SetClientHeight(int height);
    // Bounds of edSearchStr in client coordinates; setting them re-anchors the box.
    QRect SearchStrBounds() const;
    void SetSearchStrBounds(const QRect& bounds);

    // Event handlers; the window events call them, and they can be called directly.
    void FormShow();
    void FormActivate();
    void FormDeactivate();
    virtual void edSearchStrKeyUp(int key);

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

protected:
    void CloseForm();

private:
    // edSearchStr is anchored left, right and bottom: these distances to the client's
    // edges stay fixed when the window is resized.
    int FAnchorLeft = 0;
    int FAnchorRight = 0;
    int FAnchorBottom = 0;
};
