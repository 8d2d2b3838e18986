/*
 * Advances the tokenizer, then hands the new current token's colours and font style to the canvas;
 * no text is drawn here.
 */
#include "highlight/HighlightCanvas.h"

#include "highlight/mwMyGeneralSyn.h"

void THighlightPainter::StartLine(const char* text)
{
    FHighLighter.StartLine(text);
    PaintToken();
}

void THighlightPainter::NextToken()
{
    FHighLighter.NextToken();
    PaintToken();
}

void THighlightPainter::PaintToken()
{
    // The tokenizer has already advanced, so scanning goes on without a canvas.
    if (!FCanvas) return;
    const TmwHighLightAttributes* attr = FHighLighter.AttributeForKind(FHighLighter.CurrentTokenKind());
    if (!attr) return; // the line end
    FCanvas->SetBrushColor(attr->Background());
    FCanvas->SetFontColor(attr->Foreground());
    FCanvas->SetFontStyle(attr->Style());
}
