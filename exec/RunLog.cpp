#include "exec/RunLog.h"

#include <QFontDatabase>
#include <QKeyEvent>

#include <cstring>

TRunLog::TRunLog(QWidget* parent) : QsciScintilla(parent)
{
#ifdef _WIN32
    setUtf8(false);
#else
    setUtf8(true);
#endif
    setWrapMode(WrapNone);
    setMarginWidth(0, 0);
    setMarginWidth(1, 0);
    setMarginWidth(2, 0);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1UL);
    SendScintilla(SCI_SETSCROLLWIDTH, 1UL);
    setCaretLineVisible(false);
    SendScintilla(SCI_SETUNDOCOLLECTION, 0UL); // the log is never undone; keep no history

    const QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    SendScintilla(SCI_STYLESETFONT, STYLE_DEFAULT, font.family().toUtf8().constData());
    SendScintilla(SCI_STYLESETSIZE, STYLE_DEFAULT, static_cast<long>(font.pointSize() > 0 ? font.pointSize() : 9));
    SendScintilla(SCI_STYLESETFORE, STYLE_DEFAULT, palette().color(QPalette::Text));
    SendScintilla(SCI_STYLESETBACK, STYLE_DEFAULT, palette().color(QPalette::Base));
    SendScintilla(SCI_STYLECLEARALL);
    SendScintilla(SCI_STYLESETFORE, StyleStatus, QColor(0, 128, 0));
    SendScintilla(SCI_STYLESETBOLD, StyleStatus, 1L);
    SendScintilla(SCI_STYLESETFORE, StyleError, QColor(255, 0, 0));
    SendScintilla(SCI_STYLESETBOLD, StyleError, 1L);
    setReadOnly(true);
}

void TRunLog::AppendRaw(std::string_view text, TLineStyle style)
{
    if (text.empty()) return;
    const long start = SendScintilla(SCI_GETLENGTH);
    SendScintilla(SCI_SETREADONLY, 0UL);
    SendScintilla(SCI_APPENDTEXT, static_cast<uintptr_t>(text.size()), text.data());
    SendScintilla(SCI_SETREADONLY, 1UL);
    SendScintilla(SCI_STARTSTYLING, static_cast<unsigned long>(start), 0L);
    SendScintilla(SCI_SETSTYLING, static_cast<unsigned long>(text.size()), static_cast<long>(style));
}

void TRunLog::AddStatusLine(std::string_view text, TLineStyle style)
{
    // A new line at the end: the empty last line is used; otherwise a break comes first.
    const long length = SendScintilla(SCI_GETLENGTH);
    if (length > 0) {
        const char last = static_cast<char>(SendScintilla(SCI_GETCHARAT, static_cast<unsigned long>(length - 1)));
        if (last != '\n' && last != '\r') AppendRaw("\n", StyleOutput);
    }
    AppendRaw(text, style);
    AppendRaw("\n", StyleOutput); // the empty line on which output begins
}

bool TRunLog::AppendOutput(std::string_view chunk)
{
    if (const void* nul = std::memchr(chunk.data(), 0, chunk.size()))
        chunk = chunk.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - chunk.data()));
    if (chunk.empty()) return false;
    AppendRaw(chunk, StyleOutput);
    return true;
}

void TRunLog::ScrollToEnd()
{
    SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(SendScintilla(SCI_GETLENGTH)));
    SendScintilla(SCI_SCROLLCARET);
}

std::string TRunLog::Bytes() const
{
    const char* text = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    return std::string(text, static_cast<size_t>(SendScintilla(SCI_GETLENGTH)));
}

int TRunLog::StyleAt(long position) const
{
    return static_cast<int>(SendScintilla(SCI_GETSTYLEAT, static_cast<unsigned long>(position)));
}

void TRunLog::keyPressEvent(QKeyEvent* e)
{
    // Typed characters never reach the log; moving and selecting keys still work.
    if (!e->text().isEmpty() && e->text().at(0).isPrint() && !(e->modifiers() & Qt::ControlModifier)) {
        e->accept();
        return;
    }
    QsciScintilla::keyPressEvent(e);
}

bool TRunLog::focusNextPrevChild(bool next) { return QWidget::focusNextPrevChild(next); }
