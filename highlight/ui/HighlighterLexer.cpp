#include "highlight/ui/HighlighterLexer.h"

#include "util/ui/ReadableColours.h"

#include <Qsci/qsciscintilla.h>

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <cstring>

namespace {

using Sci = QsciScintillaBase;

// Styles handed to Scintilla in one call at most; keeps the buffer small on huge texts.
constexpr size_t kStyleFlushBytes = 1 << 16;

long Send(QsciScintilla* editor, unsigned int msg, unsigned long wParam = 0, long lParam = 0)
{
    return editor->SendScintilla(msg, wParam, lParam);
}

const char* const kStyleNames[kTokenKindCount] = {
    "comment", "identifier", "reserved word", "line end", "number", "space", "string", "symbol", "other"};

} // namespace

THighlighterLexer::THighlighterLexer(TmwMyGeneralSyn& highlighter, QObject* parent)
    : QsciLexerCustom(parent), FHighLighter(&highlighter), FLanguage(highlighter.LanguageTitle())
{
    const TCharSet words = highlighter.WordCharacters();
    for (int c = 1; c < 256; ++c)
        if (words.test(static_cast<size_t>(c))) FWordCharacters += static_cast<char>(c);
    FBaseFont = QsciLexer::defaultFont();
    highlighter.AddEditor(this);
    ConfigureStrikeIndicators();
}

THighlighterLexer::~THighlighterLexer()
{
    if (FHighLighter) FHighLighter->RemoveEditor(this);
}

const char* THighlighterLexer::language() const
{
    return FLanguage.c_str();
}

QString THighlighterLexer::description(int style) const
{
    return style >= 0 && style < kTokenKindCount ? QString::fromLatin1(kStyleNames[style]) : QString();
}

const TmwHighLightAttributes* THighlighterLexer::AttributeForStyle(int style) const
{
    if (!FHighLighter || style < 0 || style >= kTokenKindCount) return nullptr;
    // The line end has no attribute of its own; its bytes never get that style anyway.
    const auto kind = static_cast<TTokenKind>(style == tokLineEnd ? tokSpace : style);
    return FHighLighter->AttributeForKind(kind);
}

QColor THighlighterLexer::Resolve(TColor color) const
{
    if (!color.IsSystem()) return QColor(color.Red(), color.Green(), color.Blue());
    const QPalette palette = editor() ? editor()->palette() : QGuiApplication::palette();
    switch (color.SystemColor()) {
    case TColor::TSystemColor::Window: return palette.color(QPalette::Base);
    case TColor::TSystemColor::BtnFace: return palette.color(QPalette::Button);
    case TColor::TSystemColor::WindowText:
    default: return palette.color(QPalette::Text);
    }
}

QColor THighlighterLexer::color(int style) const
{
    const auto* attr = AttributeForStyle(style);
    const TColor foreground = attr ? attr->Foreground() : clWindowText;
    if (foreground.IsSystem()) return Resolve(foreground);
    // A fixed colour: on a dark palette a lighter one of its hue, readable on the style's paper.
    const QPalette palette = editor() ? editor()->palette() : QGuiApplication::palette();
    return ReadableFixedColour(Resolve(foreground), paper(style), palette);
}

QColor THighlighterLexer::paper(int style) const
{
    const auto* attr = AttributeForStyle(style);
    return Resolve(attr ? attr->Background() : clWindow);
}

QFont THighlighterLexer::font(int style) const
{
    QFont f = FBaseFont;
    const auto* attr = AttributeForStyle(style);
    const TFontStyles s = attr ? attr->Style() : 0;
    f.setBold((s & fsBold) != 0);
    f.setItalic((s & fsItalic) != 0);
    f.setUnderline((s & fsUnderline) != 0);
    f.setStrikeOut((s & fsStrikeOut) != 0);
    return f;
}

bool THighlighterLexer::eolFill(int) const
{
    return false;
}

const char* THighlighterLexer::wordCharacters() const
{
    return FWordCharacters.c_str();
}

void THighlighterLexer::setEditor(QsciScintilla* editor)
{
    if (QsciScintilla* old = this->editor()) old->removeEventFilter(this);
    QsciLexerCustom::setEditor(editor);
    if (!editor) return;
    // A new palette (a dark one, say) changes the system colours and how fixed ones are drawn.
    editor->installEventFilter(this);
    setDefaultColor(Resolve(clWindowText));
    setDefaultPaper(Resolve(clWindow));
    ConfigureStrikeIndicators();
    // QScintilla keeps a lexer's word characters for itself; Scintilla needs them too for
    // word-wise caret moves and the word at a position.
    editor->SendScintilla(Sci::SCI_SETWORDCHARS, FWordCharacters.c_str());
}

bool THighlighterLexer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::PaletteChange && watched == editor()) Repaint();
    return QsciLexerCustom::eventFilter(watched, event);
}

void THighlighterLexer::SetBaseFont(const QFont& font)
{
    FBaseFont = font;
    setDefaultFont(font);
    ApplyStyles();
}

void THighlighterLexer::ApplyStyles()
{
    setDefaultColor(Resolve(clWindowText));
    setDefaultPaper(Resolve(clWindow));
    // The editor listens to these and updates its style table.
    for (int style = 0; style < kTokenKindCount; ++style) {
        Q_EMIT colorChanged(color(style), style);
        Q_EMIT paperChanged(paper(style), style);
        Q_EMIT fontChanged(font(style), style);
    }
}

void THighlighterLexer::ConfigureStrikeIndicators()
{
    for (int kind = 0; kind < kTokenKindCount; ++kind) {
        const auto* attr = AttributeForStyle(kind);
        FStrike[static_cast<size_t>(kind)] = kind != tokLineEnd && attr && (attr->Style() & fsStrikeOut);
    }
    const bool any = std::find(FStrike.begin(), FStrike.end(), true) != FStrike.end();
    FStrikeUsed = FStrikeUsed || any;
    QsciScintilla* ed = editor();
    if (!ed || !any) return;
    for (int kind = 0; kind < kTokenKindCount; ++kind) {
        const unsigned long indicator = static_cast<unsigned long>(kStrikeIndicatorBase + kind);
        Send(ed, Sci::SCI_INDICSETSTYLE, indicator, Sci::INDIC_STRIKE);
        ed->SendScintilla(Sci::SCI_INDICSETFORE, indicator, color(kind));
    }
}

void THighlighterLexer::Repaint()
{
    ApplyStyles();
    ConfigureStrikeIndicators();
    InvalidateStyling();
    if (QsciScintilla* ed = editor()) ed->viewport()->update();
}

void THighlighterLexer::InvalidateStyling()
{
    // Everything from the first byte on counts as unstyled again; Scintilla asks for the
    // part it shows. The stored line states stay: they are compared and replaced as lines
    // are scanned again.
    if (QsciScintilla* ed = editor()) Send(ed, Sci::SCI_STARTSTYLING, 0);
}

void THighlighterLexer::RestyleShownLines()
{
    QsciScintilla* ed = editor();
    if (!ed) return;
    InvalidateStyling();
    // The last document line with a part on screen; a partly shown line at the bottom counts.
    const long firstShown = Send(ed, Sci::SCI_GETFIRSTVISIBLELINE);
    const long shownCount = Send(ed, Sci::SCI_LINESONSCREEN) + 1;
    const long lastLine = Send(ed, Sci::SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(firstShown + shownCount));
    const long lineCount = Send(ed, Sci::SCI_GETLINECOUNT);
    const long end = lastLine + 1 < lineCount
                         ? Send(ed, Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(lastLine + 1))
                         : Send(ed, Sci::SCI_GETLENGTH);
    // Styling starts at the first unstyled byte, the start of the text: the lines above the
    // screen carry the range state (an open comment) into the shown ones.
    Send(ed, Sci::SCI_COLOURISE, 0, end);
    ed->viewport()->update();
}

void THighlighterLexer::HighLighterDestroyed()
{
    FHighLighter = nullptr;
}

void THighlighterLexer::FlushStyles()
{
    if (FStyles.empty()) return;
    editor()->SendScintilla(Sci::SCI_SETSTYLINGEX, static_cast<uintptr_t>(FStyles.size()), FStyles.data());
    FStyles.clear();
}

void THighlighterLexer::styleText(int start, int end)
{
    QsciScintilla* ed = editor();
    if (!ed) return;
    if (!FHighLighter) {
        startStyling(start);
        setStyling(end - start, tokSpace);
        return;
    }
    TmwMyGeneralSyn& hl = *FHighLighter;
    const long lineCount = Send(ed, Sci::SCI_GETLINECOUNT);
    const long docLength = Send(ed, Sci::SCI_GETLENGTH);

    // The state at the start of the first line: stored with the line, or from line 0
    // when the line was never scanned.
    long line = Send(ed, Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start));
    long state = 0;
    while (line > 0 && (state = Send(ed, Sci::SCI_GETLINESTATE, static_cast<unsigned long>(line))) == 0) --line;
    if (line == 0) {
        hl.ClearRange();
        state = hl.CurrentRange();
    }

    const long firstPos = Send(ed, Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    long lineStart = firstPos;
    Send(ed, Sci::SCI_STARTSTYLING, static_cast<unsigned long>(firstPos));
    FStyles.clear();
    FStrikeRuns.clear();
    const bool strike = std::find(FStrike.begin(), FStrike.end(), true) != FStrike.end();

    for (;;) {
        Send(ed, Sci::SCI_SETLINESTATE, static_cast<unsigned long>(line), state);
        const long textEnd = Send(ed, Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
        const long next = line + 1 < lineCount
                              ? Send(ed, Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line + 1))
                              : docLength;
        // The line's bytes as they are, without its line break, NUL-terminated.
        const size_t textLength = static_cast<size_t>(textEnd - lineStart);
        FLineText.resize(textLength + 1);
        ed->SendScintilla(Sci::SCI_GETTEXTRANGE, lineStart, textEnd, FLineText.data());
        FLineText[textLength] = '\0';

        // Bytes the scanner never reaches (after a NUL, and the line break) count as blanks.
        const size_t base = FStyles.size();
        FStyles.resize(base + static_cast<size_t>(next - lineStart), static_cast<char>(tokSpace));
        hl.RestoreRange(state);
        hl.StartLine(FLineText.data());
        while (!hl.AtLineEnd()) {
            const int tokenStart = hl.TokenStart();
            const TTokenKind kind = hl.CurrentTokenKind();
            hl.NextToken();
            const int tokenEnd = hl.TokenStart();
            std::memset(FStyles.data() + base + tokenStart, kind, static_cast<size_t>(tokenEnd - tokenStart));
            if (strike && FStrike[kind]) FStrikeRuns.push_back({lineStart + tokenStart, tokenEnd - tokenStart, kind});
        }
        state = static_cast<long>(hl.CurrentRange());
        if (FStyles.size() >= kStyleFlushBytes) FlushStyles();

        if (line + 1 >= lineCount) break;
        ++line;
        lineStart = next;
        if (lineStart >= end) {
            // Beyond the requested range: go on only while the stored state is wrong.
            const long stored = Send(ed, Sci::SCI_GETLINESTATE, static_cast<unsigned long>(line));
            if (stored == state) break;
            if (stored == 0) {
                // Never scanned, so never shown: keep its start state for when it is.
                Send(ed, Sci::SCI_SETLINESTATE, static_cast<unsigned long>(line), state);
                break;
            }
        }
    }
    FlushStyles();

    if (FStrikeUsed) {
        const long styledEnd = Send(ed, Sci::SCI_GETENDSTYLED);
        for (int kind = 0; kind < kTokenKindCount; ++kind) {
            Send(ed, Sci::SCI_SETINDICATORCURRENT, static_cast<unsigned long>(kStrikeIndicatorBase + kind));
            Send(ed, Sci::SCI_INDICATORCLEARRANGE, static_cast<unsigned long>(firstPos), styledEnd - firstPos);
        }
        for (const auto& run : FStrikeRuns) {
            Send(ed, Sci::SCI_SETINDICATORCURRENT, static_cast<unsigned long>(kStrikeIndicatorBase + run.kind));
            Send(ed, Sci::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(run.start), run.length);
        }
    }
}

THighlighterLexer* AttachHighlighter(QsciScintilla& editor, TmwMyGeneralSyn& highlighter)
{
    auto* lexer = new THighlighterLexer(highlighter, &editor);
    lexer->SetBaseFont(editor.font());
    editor.setLexer(lexer);
    return lexer;
}
