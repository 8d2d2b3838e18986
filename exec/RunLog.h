#pragma once
// The run log: a read-only text that only grows. Status lines are bold green, error lines
// bold red, each followed by an empty regular line on which the next output begins; output
// always extends the last line, so earlier lines are never rewritten.
#include <Qsci/qsciscintilla.h>

#include <string_view>

class TRunLog : public QsciScintilla {
    Q_OBJECT
public:
    enum TLineStyle { StyleOutput = 0, StyleStatus = 1, StyleError = 2 };

    explicit TRunLog(QWidget* parent = nullptr);

    void AddStatusLine(std::string_view text, TLineStyle style);
    // Appends the chunk, up to its first NUL, to the last line. An empty chunk does nothing.
    // Returns whether anything was appended.
    bool AppendOutput(std::string_view chunk);
    // Puts the caret at the end of the text and scrolls it into view.
    void ScrollToEnd();

    std::string Bytes() const;               // the whole text
    int StyleAt(long position) const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool focusNextPrevChild(bool next) override;

private:
    void AppendRaw(std::string_view text, TLineStyle style);
};
