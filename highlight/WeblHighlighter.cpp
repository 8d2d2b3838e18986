/*
 * Sets up a general highlighter for WebL text: the seven attributes get their colours and styles,
 * then the case rule, the comment syntax and the default keyword list follow.
 */
#include "highlight/WeblHighlighter.h"

#include "highlight/KeywordStore.h"
#include "highlight/mwMyGeneralSyn.h"

void ConfigureWeblHighlighter(TmwMyGeneralSyn& highlighter)
{
    struct Look {
        TmwHighLightAttributes& attr;
        TColor foreground;
        TFontStyles style;
    };
    const Look looks[] = {
        {highlighter.CommentAttri(), clRed, fsItalic},
        {highlighter.IdentifierAttri(), clWindowText, 0},
        {highlighter.NumberAttri(), clWindowText, 0},
        {highlighter.KeyAttri(), clBlue, fsBold},
        {highlighter.SpaceAttri(), clWindowText, 0},
        {highlighter.StringAttri(), clGreen, 0},
        {highlighter.SymbolAttri(), clWindowText, 0},
    };
    for (const auto& look : looks) {
        look.attr.SetBackground(clWindow);
        look.attr.SetForeground(look.foreground);
        look.attr.SetStyle(look.style);
    }
    highlighter.SetCaseInsensitive(false);
    highlighter.SetComments({csCStyle});
    // Filling the list through KeyWords() repaints nothing by itself, unlike SetComments above,
    // which repaints the attached editors on each call.
    LoadDefaultKeywords(highlighter.KeyWords());
}
