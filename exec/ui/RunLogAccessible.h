#pragma once
// What a screen reader sees of the run log: a read-only multi-line text named "Run log",
// with its text, lines, caret and selection (Qt's accessible text interface). Offsets are
// UTF-16 units, converted to and from the log's byte positions by TLogCharOffsets.
#include <QAccessibleWidget>

class TRunLog;

class TRunLogAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TRunLogAccessible(TRunLog* log);

    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    // Lines are the log's own; other boundaries are found in the text around the offset.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset, int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    using QAccessibleWidget::text;

private:
    TRunLog* Log() const;
    std::size_t Position(int offset) const;
    int Offset(std::size_t position) const;
    // The line holding the offset, from its first unit to the first of the next line.
    void LineRange(std::size_t line, int* startOffset, int* endOffset) const;
};

// Makes the accessibility framework use TRunLogAccessible for every run log; once per process.
void InstallRunLogAccessibility();
