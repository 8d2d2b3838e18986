#pragma once
// A folder or file box: a single-line edit with a browse button beside it; Tab goes from
// the edit to the button, so that browsing needs no mouse.
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class QLineEdit;
class QToolButton;

class TBrowseEdit : public QWidget {
    Q_OBJECT
public:
    explicit TBrowseEdit(QWidget* parent = nullptr);

    QLineEdit* Edit() const { return FEdit; }
    QToolButton* Button() const { return FButton; }
    QString Text() const;
    void SetText(const QString& text);
    // The caption beside the box: the edit's accessible name, and "Browse for <label>" the button's.
    void SetLabel(const QString& label);

    // Asked when the browse button is clicked: the current text in, the chosen text out.
    std::function<std::optional<QString>(const QString&)> OnBrowse;

private:
    QLineEdit* FEdit;
    QToolButton* FButton;
};
