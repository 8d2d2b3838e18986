#pragma once
// Painting tokens on a drawing surface, token by token: before each token is drawn, its
// attribute sets the brush, the font colour and the font style. The tokenizer itself only
// scans; the editor's lexer turns token kinds into Scintilla styles instead.
#include "highlight/mwHighLightAttributes.h"

class TmwMyGeneralSyn;

// A drawing surface.
class THighlightCanvas {
public:
    virtual ~THighlightCanvas() = default;
    virtual void SetBrushColor(TColor color) = 0;
    virtual void SetFontColor(TColor color) = 0;
    virtual void SetFontStyle(TFontStyles style) = 0;
};

// Drives the tokenizer's StartLine and NextToken and paints the token each of them reaches
// on the attached canvas; the line end paints nothing, and nothing is painted while no
// canvas is attached. The tokenizer must outlive the painter.
class THighlightPainter {
public:
    explicit THighlightPainter(TmwMyGeneralSyn& highlighter) : FHighLighter(highlighter) {}

    // Null detaches.
    void AttachCanvas(THighlightCanvas* canvas) { FCanvas = canvas; }
    void StartLine(const char* text);
    void NextToken();

private:
    void PaintToken();

    TmwMyGeneralSyn& FHighLighter;
    THighlightCanvas* FCanvas = nullptr;
};
