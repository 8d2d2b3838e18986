// The editor side: a real QsciScintilla styled by the highlighter through the lexer adapter.
#include "highlight/ui/HighlighterLexer.h"
#include "highlight/WeblHighlighter.h"
#include "highlight/mwMyGeneralSyn.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPalette>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

using Sci = QsciScintillaBase;

// The WebL highlighter, recording every line it is asked to scan.
class RecordingSyn : public TmwMyGeneralSyn {
public:
    // The line is noted before the base class scans it, so `scanned` holds lines in the order they
    // were asked for. Copying from a `const char*` stops at the first NUL, which is also all that
    // the scanner gets.
    void StartLine(const char* text) override
    {
        scanned.emplace_back(text);
        TmwMyGeneralSyn::StartLine(text);
    }
    // Tests clear this before an edit, so that afterwards it shows just the lines the next styling
    // pass went through.
    std::vector<std::string> scanned;
};

long Send(QsciScintilla& e, unsigned int msg, unsigned long w = 0, long l = 0)
{
    return e.SendScintilla(msg, w, l);
}

// SCI_SETTEXT reads up to a terminating NUL, so text with a NUL inside cannot be set this way;
// RawBytesReachTheScanner appends with an explicit length instead.
void SetBytes(QsciScintilla& e, const std::string& bytes)
{
    e.SendScintilla(Sci::SCI_SETTEXT, bytes.c_str());
}

long LineStart(QsciScintilla& e, long line) { return Send(e, Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line)); }
// Scintilla puts the line end before the line break characters, so CR and LF lie outside a line's
// range.
long LineEnd(QsciScintilla& e, long line) { return Send(e, Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line)); }
int StyleAt(QsciScintilla& e, long pos) { return static_cast<int>(Send(e, Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(pos))); }
// The lexer keeps here the comment state in which a line begins, not the one in which it ends.
long LineState(QsciScintilla& e, long line) { return Send(e, Sci::SCI_GETLINESTATE, static_cast<unsigned long>(line)); }

// The styles of a line's text, without its line break.
std::vector<int> LineStyles(QsciScintilla& e, long line)
{
    std::vector<int> styles;
    for (long pos = LineStart(e, line); pos < LineEnd(e, line); ++pos) styles.push_back(StyleAt(e, pos));
    return styles;
}

// An empty line gives false: `all_of` over nothing would be true and let a check pass on a line
// without text.
bool AllStyle(QsciScintilla& e, long line, int style)
{
    const auto styles = LineStyles(e, line);
    return !styles.empty() && std::all_of(styles.begin(), styles.end(), [&](int s) { return s == style; });
}

// Styles as Scintilla asks for them after an edit: from the first unstyled line to `until`.
void StyleUpTo(QsciScintilla& e, long until)
{
    // Starting at the end of the styled text leaves the lines before the edit alone; starting at 0
    // would scan them again and spoil the counts in `scanned`.
    Send(e, Sci::SCI_COLOURISE, static_cast<unsigned long>(Send(e, Sci::SCI_GETENDSTYLED)), until);
}

// QScintilla hands Qt's font weight to Scintilla as a negative number.
bool IsBold(QsciScintilla& e, int style)
{
    return std::abs(Send(e, Sci::SCI_STYLEGETWEIGHT, static_cast<unsigned long>(style))) >= QFont::DemiBold;
}

// Scintilla's colour number has red in the low byte, unlike QRgb: QColor(0, 128, 0) becomes 128 <<
// 8 = 32768.
long Bgr(const QColor& c)
{
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

class LexerTest : public ::testing::Test {
protected:
    LexerTest()
    {
        ConfigureWeblHighlighter(syn);
        lexer = AttachHighlighter(editor, syn);
    }
    // Declared before the editor and therefore destroyed after it; LexerLifetime tests the
    // opposite order.
    RecordingSyn syn;
    QsciScintilla editor;
    THighlighterLexer* lexer = nullptr;
};

// A script whose block comment opens on line 2 and closes on line 40, 200 lines long.
std::vector<std::string> CommentScript()
{
    std::vector<std::string> lines;
    for (int i = 0; i < 200; ++i) lines.push_back("v" + std::to_string(i) + " = " + std::to_string(i) + ";");
    lines[2] = "x = 1; /* open";
    lines[40] = "close */ y = 2;";
    return lines;
}

// No break follows the last line. A trailing one would give the editor an extra empty line and
// upset the checks that count on exactly 200.
std::string Join(const std::vector<std::string>& lines)
{
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += lines[i] + (i + 1 < lines.size() ? "\n" : "");
    return text;
}

// One full pass sets up the line states, then closing the comment early and reopening it each show
// how far a small edit makes the lexer scan.
TEST_F(LexerTest, BlockCommentAcrossLinesAndRestyleUntilStatesAgree)
{
    auto lines = CommentScript();
    SetBytes(editor, Join(lines));
    // An end of -1 means the end of the document.
    Send(editor, Sci::SCI_COLOURISE, 0, -1);
    ASSERT_EQ(Send(editor, Sci::SCI_GETENDSTYLED), Send(editor, Sci::SCI_GETLENGTH));
    EXPECT_EQ(syn.scanned.size(), 200u);

    // Line 2: code, then the comment to the end of the line.
    const auto line2 = LineStyles(editor, 2);
    EXPECT_EQ(line2.front(), tokIdentifier);
    EXPECT_EQ(line2.back(), tokComment);
    for (long line = 3; line <= 39; ++line) EXPECT_TRUE(AllStyle(editor, line, tokComment)) << "line " << line;
    const auto line40 = LineStyles(editor, 40);
    EXPECT_TRUE(std::all_of(line40.begin(), line40.begin() + 8, [](int s) { return s == tokComment; }));
    EXPECT_EQ(line40[9], tokIdentifier);
    EXPECT_EQ(LineStyles(editor, 41).front(), tokIdentifier);
    for (long line = 0; line < 200; ++line)
        EXPECT_EQ(LineState(editor, line), line >= 3 && line <= 40 ? ocSlashStar : ocNone) << "line " << line;

    // Closing the comment on line 10 changes the states of lines 11 to 40; the state at
    // line 41 is what it was, so scanning stops there although only lines up to 12 were asked for.
    syn.scanned.clear();
    const std::string close = "*/";
    // Inserted before the line break, so the number of lines stays the same and `lines` needs only
    // its entry 10 changed to match the editor.
    editor.SendScintilla(Sci::SCI_INSERTTEXT, static_cast<uintptr_t>(LineEnd(editor, 10)), close.c_str());
    lines[10] += close;
    StyleUpTo(editor, LineStart(editor, 12));
    const std::vector<std::string> expected(lines.begin() + 10, lines.begin() + 41);
    EXPECT_EQ(syn.scanned, expected) << "lines 10 to 40 scanned, nothing past the agreement at 41";
    for (long line = 11; line <= 39; ++line) EXPECT_EQ(LineStyles(editor, line).front(), tokIdentifier) << line;
    const auto newLine40 = LineStyles(editor, 40);
    EXPECT_EQ(newLine40[0], tokIdentifier);
    EXPECT_EQ(newLine40[6], tokOther);  // "*"
    EXPECT_EQ(newLine40[7], tokSymbol); // "/"
    for (long line = 11; line <= 41; ++line) EXPECT_EQ(LineState(editor, line), ocNone) << line;
    EXPECT_GE(Send(editor, Sci::SCI_GETENDSTYLED), LineStart(editor, 41));

    // Taking it out again opens the comment up to line 40 once more.
    syn.scanned.clear();
    const long closeAt = LineEnd(editor, 10) - 2;
    Send(editor, Sci::SCI_DELETERANGE, static_cast<unsigned long>(closeAt), 2);
    StyleUpTo(editor, LineStart(editor, 12));
    EXPECT_EQ(syn.scanned.size(), 31u);
    for (long line = 11; line <= 39; ++line) EXPECT_TRUE(AllStyle(editor, line, tokComment)) << line;
    EXPECT_EQ(LineState(editor, 40), ocSlashStar);
    EXPECT_EQ(LineState(editor, 41), ocNone);
}

TEST_F(LexerTest, EditInsideTheRequestedRangeStylesTheWholeRange)
{
    SetBytes(editor, Join(CommentScript()));
    Send(editor, Sci::SCI_COLOURISE, 0, -1);
    syn.scanned.clear();
    // An edit that changes no state: the requested lines are styled, nothing beyond.
    editor.SendScintilla(Sci::SCI_INSERTTEXT, static_cast<uintptr_t>(LineStart(editor, 50)), "Print ");
    StyleUpTo(editor, LineStart(editor, 55));
    EXPECT_EQ(syn.scanned.size(), 5u);
    EXPECT_EQ(LineStyles(editor, 50).front(), tokKeyword);
}

TEST_F(LexerTest, ShownEditorStylesOnlyWhatItShows)
{
    std::vector<std::string> lines;
    // Each line starts with a keyword and ends in a comment, so checking the first and last style
    // of one line shows that it was styled as a whole.
    for (int i = 0; i < 5000; ++i) lines.push_back("Print(\"line " + std::to_string(i) + "\"); // c");
    SetBytes(editor, Join(lines));
    editor.resize(400, 300);
    editor.show();
    const long length = Send(editor, Sci::SCI_GETLENGTH);
    QElapsedTimer deadline;
    deadline.start();
    // Styling is driven by paint events here, not by SCI_COLOURISE, so events are pumped until the
    // first four lines have styles; the ten-second limit keeps a window that never paints from
    // hanging the test.
    while (Send(editor, Sci::SCI_GETENDSTYLED) < LineEnd(editor, 3) && deadline.elapsed() < 10000)
        QApplication::processEvents();
    ASSERT_GE(Send(editor, Sci::SCI_GETENDSTYLED), LineEnd(editor, 3)) << "painting asks for styles";
    EXPECT_LT(Send(editor, Sci::SCI_GETENDSTYLED), length);
    EXPECT_LT(syn.scanned.size(), 200u) << "lines out of sight are left for later";
    EXPECT_EQ(LineStyles(editor, 0).front(), tokKeyword);
    EXPECT_EQ(LineStyles(editor, 0).back(), tokComment);
}

TEST_F(LexerTest, StylesComeFromTheAttributes)
{
    const QPalette palette = editor.palette();
    EXPECT_EQ(Send(editor, Sci::SCI_STYLEGETFORE, tokComment), Bgr(QColor(255, 0, 0)));
    EXPECT_EQ(Send(editor, Sci::SCI_STYLEGETITALIC, tokComment), 1);
    EXPECT_EQ(Send(editor, Sci::SCI_STYLEGETFORE, tokKeyword), Bgr(QColor(0, 0, 255)));
    EXPECT_TRUE(IsBold(editor, tokKeyword));
    EXPECT_EQ(Send(editor, Sci::SCI_STYLEGETFORE, tokString), Bgr(QColor(0, 128, 0)));
    // These kinds have no colour of their own and take the palette's text colour, so the expected
    // value is read from the editor rather than fixed.
    for (int style : {tokIdentifier, tokNumber, tokSpace, tokSymbol, tokOther}) {
        EXPECT_EQ(Send(editor, Sci::SCI_STYLEGETFORE, static_cast<unsigned long>(style)), Bgr(palette.color(QPalette::Text)))
            << style;
        EXPECT_FALSE(IsBold(editor, style)) << style;
    }
    // Token kinds serve directly as Scintilla style numbers, so counting through the kinds visits
    // each style the lexer defines.
    for (int style = 0; style < kTokenKindCount; ++style)
        EXPECT_EQ(Send(editor, Sci::SCI_STYLEGETBACK, static_cast<unsigned long>(style)), Bgr(palette.color(QPalette::Base)))
            << style;

    // A changed attribute reaches the editor's styles.
    syn.KeyAttri().SetForeground(TColor::Rgb(1, 2, 3));
    // No SCI_COLOURISE follows these changes: they alter the style definitions, which are read
    // back at once, not the style bytes of the text.
    syn.StringAttri().SetStyle(fsUnderline);
    syn.NumberAttri().SetBackground(clRed);
    EXPECT_EQ(Send(editor, Sci::SCI_STYLEGETFORE, tokKeyword), Bgr(QColor(1, 2, 3)));
    EXPECT_TRUE(IsBold(editor, tokKeyword));
    EXPECT_EQ(Send(editor, Sci::SCI_STYLEGETUNDERLINE, tokString), 1);
    EXPECT_EQ(Send(editor, Sci::SCI_STYLEGETBACK, tokNumber), Bgr(QColor(255, 0, 0)));
}

TEST_F(LexerTest, StrikeOutIsDrawnWithAnIndicator)
{
    SetBytes(editor, "a + 'b'");
    syn.StringAttri().SetStyle(fsStrikeOut);
    Send(editor, Sci::SCI_COLOURISE, 0, -1);
    // Each token kind has an indicator of its own, numbered from the base by the kind, because a
    // Scintilla style has no strike-out.
    const unsigned long stringIndicator = THighlighterLexer::kStrikeIndicatorBase + tokString;
    EXPECT_EQ(Send(editor, Sci::SCI_INDICGETSTYLE, stringIndicator), Sci::INDIC_STRIKE);
    // In "a + 'b'" the string starts at byte 4; byte 0 is the identifier and must stay without the
    // mark.
    EXPECT_EQ(Send(editor, Sci::SCI_INDICATORVALUEAT, stringIndicator, 4), 1);
    EXPECT_EQ(Send(editor, Sci::SCI_INDICATORVALUEAT, stringIndicator, 0), 0);

    syn.StringAttri().SetStyle(0);
    // Indicators are stored apart from style bytes, so restyling has to clear the old mark
    // explicitly; without that the string would stay struck out.
    Send(editor, Sci::SCI_COLOURISE, 0, -1);
    EXPECT_EQ(Send(editor, Sci::SCI_INDICATORVALUEAT, stringIndicator, 4), 0);
}

// Byte positions in the text: the comment is 0 to 6, "Hash" starts at 8 and "hash" at 13.
TEST_F(LexerTest, CommentsAndKeywordsRepaint)
{
    SetBytes(editor, "/* a */ Hash hash");
    Send(editor, Sci::SCI_COLOURISE, 0, -1);
    EXPECT_EQ(StyleAt(editor, 0), tokComment);
    EXPECT_EQ(StyleAt(editor, 8), tokKeyword);

    syn.SetComments({});
    // An end-styled position of 0 marks the whole text as unstyled; the new styles appear only
    // with the next colouring request.
    EXPECT_EQ(Send(editor, Sci::SCI_GETENDSTYLED), 0) << "the text is to be styled again";
    Send(editor, Sci::SCI_COLOURISE, 0, -1);
    EXPECT_EQ(StyleAt(editor, 0), tokSymbol);
    EXPECT_EQ(StyleAt(editor, 1), tokOther);

    std::vector<std::string> words{"hash"};
    syn.SetKeyWords(words);
    Send(editor, Sci::SCI_COLOURISE, 0, -1);
    // The new list holds only "hash" and matching minds the case, so the two words swap roles:
    // "Hash" was a keyword and is now an identifier.
    EXPECT_EQ(StyleAt(editor, 8), tokIdentifier);
    EXPECT_EQ(StyleAt(editor, 13), tokKeyword);

    // Writing the flag alone asks for nothing.
    syn.SetCaseInsensitive(true);
    EXPECT_EQ(Send(editor, Sci::SCI_GETENDSTYLED), Send(editor, Sci::SCI_GETLENGTH));
}

TEST_F(LexerTest, KeywordListChangedDirectlyShowsAfterInvalidation)
{
    SetBytes(editor, "Hash hash");
    Send(editor, Sci::SCI_COLOURISE, 0, -1);
    // The end-styled position still equals the length after this, so the old styles would stay on
    // screen until InvalidateStyling resets it to 0.
    syn.KeyWords().Assign({"hash"}); // as the keyword commands do: no repaint
    EXPECT_EQ(Send(editor, Sci::SCI_GETENDSTYLED), Send(editor, Sci::SCI_GETLENGTH));
    lexer->InvalidateStyling();
    EXPECT_EQ(Send(editor, Sci::SCI_GETENDSTYLED), 0);
    Send(editor, Sci::SCI_COLOURISE, 0, -1);
    EXPECT_EQ(StyleAt(editor, 0), tokIdentifier);
    EXPECT_EQ(StyleAt(editor, 5), tokKeyword);
}

TEST_F(LexerTest, WordCharactersAreEverythingAboveTheBlank)
{
    std::string chars(256, '\0');
    const long n = editor.SendScintilla(Sci::SCI_GETWORDCHARS, 0ul, chars.data());
    // The call returns the number of characters written, so the buffer of 256, enough for every
    // byte value once, is cut to that.
    chars.resize(static_cast<size_t>(n));
    // With plain char, where it is signed, bytes from 128 up would be negative and sort first;
    // unsigned values make the range checks below hold. 33 to 255 is 223 values.
    std::set<unsigned char> set(chars.begin(), chars.end());
    EXPECT_EQ(set.size(), 223u);
    EXPECT_EQ(*set.begin(), 33);
    EXPECT_EQ(*set.rbegin(), 255);
}

TEST_F(LexerTest, RawBytesReachTheScanner)
{
    // UTF-8 "é" is two bytes, each a token of its own that splits the identifier; a NUL
    // ends what the scanner sees, the rest of the line is styled as blanks; CR LF line ends.
    const char bytes[] = "ab\xc3\xa9" "cd // x\r\n'q\0zz\r\n\"s\"";
    editor.SendScintilla(Sci::SCI_SETTEXT, 0ul, static_cast<void*>(nullptr)); // clears
    // The explicit length carries the embedded NUL along; the 1 taken off is the terminator that
    // the compiler adds to the literal.
    editor.SendScintilla(Sci::SCI_APPENDTEXT, static_cast<uintptr_t>(sizeof bytes - 1), bytes);
    Send(editor, Sci::SCI_COLOURISE, 0, -1);
    EXPECT_EQ(LineStyles(editor, 0), (std::vector<int>{tokIdentifier, tokIdentifier, tokOther, tokOther, tokIdentifier,
                                                       tokIdentifier, tokSpace, tokComment, tokComment, tokComment,
                                                       tokComment}));
    EXPECT_EQ(StyleAt(editor, LineEnd(editor, 0)), tokSpace) << "the line break";
    // The five bytes are the quote, `q`, the NUL and two `z`; the unclosed string stops at the
    // NUL, and the bytes after it still get a style so that no byte of the line is left out.
    EXPECT_EQ(LineStyles(editor, 1), (std::vector<int>{tokString, tokString, tokSpace, tokSpace, tokSpace}));
    EXPECT_EQ(LineStyles(editor, 2), (std::vector<int>{tokString, tokString, tokString}));
    EXPECT_EQ(syn.scanned[1], "'q") << "the scanner got the bytes up to the NUL";
}

// The highlighter is destroyed while the editor and its lexer live on. The lexer must drop its
// pointer then, since a later styling request would otherwise reach a deleted object.
TEST(LexerLifetime, HighlighterGoneFirst)
{
    QsciScintilla editor;
    auto syn = std::make_unique<TmwMyGeneralSyn>();
    THighlighterLexer* lexer = AttachHighlighter(editor, *syn);
    syn.reset();
    EXPECT_EQ(lexer->HighLighter(), nullptr);
    editor.SendScintilla(Sci::SCI_SETTEXT, "abc");
    editor.SendScintilla(Sci::SCI_COLOURISE, 0ul, -1l);
    // Without a highlighter the text is still styled, uniformly as blanks; `b` would otherwise be
    // an identifier.
    EXPECT_EQ(editor.SendScintilla(Sci::SCI_GETSTYLEAT, 1ul), tokSpace);
}

} // namespace
