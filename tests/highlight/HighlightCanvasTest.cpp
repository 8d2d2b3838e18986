// Painting the tokenizer's tokens on a canvas, token by token.
#include "highlight/HighlightCanvas.h"
#include "highlight/mwMyGeneralSyn.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// What the painter sets on the canvas, per token kind.
class RecordingCanvas : public THighlightCanvas {
public:
    void SetBrushColor(TColor color) override { brush = color; ++calls; }
    void SetFontColor(TColor color) override { font = color; ++calls; }
    void SetFontStyle(TFontStyles s) override { style = s; ++calls; }
    TColor brush = clBlack, font = clBlack;
    TFontStyles style = 0;
    int calls = 0;
};

TEST(HighlightPainter, EachTokenGetsItsAttributeAndTheLineEndNothing)
{
    TmwMyGeneralSyn syn;
    syn.SetComments({csCStyle});
    syn.KeyWords().Add("if");
    // Distinct colours per attribute, so that a wrong attribute shows.
    for (int i = 0; i < syn.AttributeCount(); ++i) {
        syn.AttributeAt(i)->SetForeground(TColor::Rgb(10, 20, static_cast<std::uint8_t>(i)));
        syn.AttributeAt(i)->SetBackground(TColor::Rgb(30, 40, static_cast<std::uint8_t>(i)));
    }
    syn.StringAttri().SetStyle(fsUnderline | fsStrikeOut);
    RecordingCanvas canvas;
    THighlightPainter painter(syn);
    painter.AttachCanvas(&canvas);
    const std::string line = "if x 1 'a' ( \xe9 /* c";
    syn.ClearRange();
    painter.StartLine(line.c_str());
    while (!syn.AtLineEnd()) {
        const TmwHighLightAttributes* expected = syn.AttributeForKind(syn.CurrentTokenKind());
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(canvas.font, expected->Foreground()) << syn.TokenText();
        EXPECT_EQ(canvas.brush, expected->Background()) << syn.TokenText();
        EXPECT_EQ(canvas.style, expected->Style()) << syn.TokenText();
        painter.NextToken();
    }
    const int callsBeforeLineEnd = canvas.calls;
    painter.NextToken();
    EXPECT_EQ(canvas.calls, callsBeforeLineEnd);

    // Kinds painted with the symbol attribute, and the line end with none.
    EXPECT_EQ(syn.AttributeForKind(tokOther), &syn.SymbolAttri());
    EXPECT_EQ(syn.AttributeForKind(tokSymbol), &syn.SymbolAttri());
    EXPECT_EQ(syn.AttributeForKind(tokLineEnd), nullptr);

    painter.AttachCanvas(nullptr);
    canvas.calls = 0;
    painter.StartLine(line.c_str());
    painter.NextToken();
    EXPECT_EQ(canvas.calls, 0);
}

} // namespace
