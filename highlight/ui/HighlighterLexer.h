#pragma once
// The editor side of the highlighter: a QScintilla lexer that drives TmwMyGeneralSyn line
// by line and turns its token kinds into Scintilla styles.
//
// Each line's start state (the highlighter's CurrentRange) is kept as the line's Scintilla
// line state; 0 means the line was never scanned. When Scintilla asks for styling from a
// line on, the lexer restores that line's state, scans line by line through the requested
// range, and beyond it only while the state at the next line differs from the one stored
// there. The style numbers are the token kinds (tokComment = 0 ... tokOther = 8).
#include "highlight/mwCustomHighLighter.h"
#include "highlight/mwMyGeneralSyn.h"

#include <Qsci/qscilexercustom.h>

#include <QColor>
#include <QFont>

#include <array>
#include <string>
#include <vector>

class QsciScintilla;

class THighlighterLexer final : public QsciLexerCustom, public THighlighterEditor {
    Q_OBJECT

public:
    // Registers itself with the highlighter, which must outlive it or tell it when it goes.
    explicit THighlighterLexer(TmwMyGeneralSyn& highlighter, QObject* parent = nullptr);
    ~THighlighterLexer() override;

    TmwMyGeneralSyn* HighLighter() const { return FHighLighter; }

    // The font every style is based on; bold, italic and underline come from the attributes.
    void SetBaseFont(const QFont& font);

    const char* language() const override;
    QString description(int style) const override;
    QColor color(int style) const override;
    QColor paper(int style) const override;
    QFont font(int style) const override;
    bool eolFill(int style) const override;
    const char* wordCharacters() const override;
    void setEditor(QsciScintilla* editor) override;
    void styleText(int start, int end) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // THighlighterEditor: new colours, comment syntax or keywords. Reapplies the styles
    // and marks the whole text for restyling; Scintilla restyles what it shows.
    void Repaint() override;
    void HighLighterDestroyed() override;

    // Marks the whole text as unstyled without asking for a repaint: the next paint,
    // whatever causes it, scans what it shows. For changes made to the keyword list directly.
    void InvalidateStyling();

    // Marks the whole text as unstyled and styles the lines on screen again at once, so
    // the editor shows a changed keyword list without waiting for a caret move or a paint.
    void RestyleShownLines();

    // The indicator that draws strike-out for tokens of a kind (Scintilla styles have none).
    static constexpr int kStrikeIndicatorBase = 20;

private:
    const TmwHighLightAttributes* AttributeForStyle(int style) const;
    QColor Resolve(TColor color) const;
    void ApplyStyles();
    void ConfigureStrikeIndicators();
    void FlushStyles();

    TmwMyGeneralSyn* FHighLighter;
    std::string FLanguage;
    std::string FWordCharacters;
    QFont FBaseFont;
    std::array<bool, kTokenKindCount> FStrike{}; // kinds painted with strike-out
    bool FStrikeUsed = false;                     // strike indicators may be on the text
    std::vector<char> FLineText;                  // the line being scanned, NUL-terminated
    std::vector<char> FStyles;                    // styles not yet handed to Scintilla
    struct StrikeRun { long start; long length; int kind; };
    std::vector<StrikeRun> FStrikeRuns;
};

// Makes the editor show the highlighter's colouring, with the editor's current font as
// the base font. The lexer belongs to the editor.
THighlighterLexer* AttachHighlighter(QsciScintilla& editor, TmwMyGeneralSyn& highlighter);
