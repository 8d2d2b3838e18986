// The fixed colours of the code editor and the run log on a dark palette, checked on the
// pixels the real window draws: each stays its hue and reaches 4.5:1 against the background,
// the caret is drawn in the palette's text colour, and a light palette brings back the exact
// colours.
#include "exec/ui/RunLog.h"
#include "highlight/mwMyGeneralSyn.h"
#include "support/DarkPalette.h"
#include "support/MainWindowFixture.h"
#include "util/ReadableColour.h"
#include "support/MainWindowParts.h"

#include <Qsci/qsciscintilla.h>

#include <QFontMetricsF>
#include <QImage>

#include <cmath>

#include <functional>

namespace {

using Sci = QsciScintillaBase;

TRgb Rgb(QRgb p) { return {static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qGreen(p)), static_cast<std::uint8_t>(qBlue(p))}; }

// The ink of a rectangle: of the pixels other than the background, the one with the highest
// contrast against it (the inside of a glyph stroke, in the full colour of the text).
struct TInk {
    QRgb colour = 0;
    double contrast = 1.0;
    int pixels = 0;
};

TInk InkIn(const QImage& image, const QRect& area, QRgb background)
{
    TInk ink;
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x) {
            const QRgb p = image.pixel(x, y);
            if (p == background) continue;
            ++ink.pixels;
            const double contrast = ContrastRatio(Rgb(p), Rgb(background));
            if (contrast > ink.contrast) {
                ink.contrast = contrast;
                ink.colour = p;
            }
        }
    return ink;
}

// Whether a colour is of the hue named: its channel clearly above the other two.
bool Dominant(QRgb p, const char* hue)
{
    const int r = qRed(p), g = qGreen(p), b = qBlue(p);
    const std::string h = hue;
    if (h == "red") return r > g + 40 && r > b + 40;
    if (h == "green") return g > r + 40 && g > b + 40;
    return b > r + 40 && b > g + 40;
}

long Bgr(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

class DarkPaletteCase : public MainWindowFixture {
protected:
    void SetUp() override
    {
        FLight = QApplication::palette();
        MainWindowFixture::SetUp();
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        QApplication::setPalette(FLight);
    }
    long Send(unsigned int msg, unsigned long w = 0, long l = 0) { return Parts(window).edCode->SendScintilla(msg, w, l); }
    // The editor's rectangle of a text range on one line.
    QRect EditorRect(long from, long to)
    {
        const int x1 = static_cast<int>(Send(Sci::SCI_POINTXFROMPOSITION, 0, from));
        const int x2 = static_cast<int>(Send(Sci::SCI_POINTXFROMPOSITION, 0, to));
        const int y = static_cast<int>(Send(Sci::SCI_POINTYFROMPOSITION, 0, from));
        const int h = static_cast<int>(Send(Sci::SCI_TEXTHEIGHT, 0));
        return QRect(QPoint(x1, y), QPoint(x2 - 1, y + h - 1));
    }
    QPalette FLight;
};

TEST_F(DarkPaletteCase, EditorAndRunLogFixedColoursAreReadableAndComeBackOnALightPalette)
{
    // The script: a comment, a keyword and a string, each on a line of its own.
    const std::string script = "/* comment */\nbegin\n\"string\"\n\n";
    Parts(window).Pages->setCurrentWidget(Parts(window).tsCode);
    Parts(window).edCode->SetFileBytes(script);
    const struct {
        const char* name;
        long from, to;
        int style;
        QColor light;
        const char* hue;
    } tokens[] = {
        {"comment", 0, 13, tokComment, QColor(255, 0, 0), "red"},
        {"keyword", 14, 19, tokKeyword, QColor(0, 0, 255), "blue"},
        {"string", 20, 28, tokString, QColor(0, 128, 0), "green"},
    };
    // On the light palette the styles have the fixed colours exactly.
    for (const auto& t : tokens) EXPECT_EQ(Send(Sci::SCI_STYLEGETFORE, static_cast<unsigned long>(t.style)), Bgr(t.light)) << t.name;
    EXPECT_EQ(Send(Sci::SCI_GETCARETFORE), 0) << "black caret";

    QApplication::setPalette(DarkPalette());
    QApplication::processEvents();
    const QRgb base = Parts(window).edCode->palette().color(QPalette::Base).rgb();
    ASSERT_EQ(base, QColor(42, 42, 42).rgb());

    // The editor: every token's ink is readable and of its hue.
    Parts(window).edCode->setFocus();
    Send(Sci::SCI_SETCARETPERIOD, 0); // the caret stays drawn
    Parts(window).edCode->SetCaretXY(1, 4);  // on the empty last line, clear of the tokens' ink
    QApplication::processEvents();
    const QImage editor = Parts(window).edCode->viewport()->grab().toImage();
    for (const auto& t : tokens) {
        SCOPED_TRACE(t.name);
        ASSERT_EQ(Send(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(t.from)), t.style);
        const TInk ink = InkIn(editor, EditorRect(t.from, t.to), base);
        EXPECT_GT(ink.pixels, 20);
        EXPECT_GE(ink.contrast, kReadableContrast);
        EXPECT_TRUE(Dominant(ink.colour, t.hue)) << std::hex << ink.colour;
    }
    // The gutter follows the palette's button face.
    EXPECT_EQ(editor.pixel(1, 1), Parts(window).edCode->palette().color(QPalette::Button).rgb());
    // The caret: a column of the palette's text colour as high as the line, where the fixed
    // black caret would not show.
    const QColor text = Parts(window).edCode->palette().color(QPalette::Text);
    EXPECT_EQ(Send(Sci::SCI_GETCARETFORE), Bgr(text));
    const long caret = Send(Sci::SCI_GETCURRENTPOS);
    const QRect caretArea = EditorRect(caret, caret).adjusted(-2, 0, 2, 0);
    bool caretColumn = false;
    for (int x = caretArea.left(); x <= caretArea.left() + 4 && !caretColumn; ++x) {
        int y = caretArea.top();
        while (y <= caretArea.bottom() && editor.pixel(x, y) == text.rgb()) ++y;
        caretColumn = y > caretArea.bottom();
    }
    EXPECT_TRUE(caretColumn) << "no caret of the text colour at x " << caretArea.left() + 2;

    // The run log: status in green, an error in red, output in the text colour, each readable.
    Parts(window).Pages->setCurrentWidget(Parts(window).tsRun);
    TRunLog& log = *Parts(window).memoRun;
    log.AddStatusLine("Running...", TRunLog::StyleStatus);
    log.AppendOutput("output of the script");
    log.AddStatusLine("Error: WebL.jar not found", TRunLog::StyleError);
    log.AddStatusLine("Done.", TRunLog::StyleStatus);
    log.ScrollToEnd(); // the caret on the empty last line, clear of the lines' ink
    QApplication::processEvents();
    QTest::qWait(60); // the log repaints after appends on a short timer
    const QImage logImage = log.viewport()->grab().toImage();
    const QRgb logBase = log.palette().color(QPalette::Base).rgb();
    ASSERT_EQ(logBase, base);
    // The log's line height: that of the taller of its two fonts.
    const auto height = [&](const QFont& font) { return static_cast<int>(std::ceil(QFontMetricsF(font, log.viewport()).height())); };
    const int rowHeight = std::max(height(log.FontOfStyle(TRunLog::StyleOutput)), height(log.FontOfStyle(TRunLog::StyleStatus)));
    const struct {
        const char* name;
        int row;
        const char* hue; // none: the text colour
    } rows[] = {{"status", 0, "green"}, {"output", 1, nullptr}, {"error", 2, "red"}, {"status again", 3, "green"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const TInk ink = InkIn(logImage, QRect(0, r.row * rowHeight, logImage.width(), rowHeight), logBase);
        EXPECT_GT(ink.pixels, 20);
        EXPECT_GE(ink.contrast, kReadableContrast);
        if (r.hue) EXPECT_TRUE(Dominant(ink.colour, r.hue)) << std::hex << ink.colour;
        else EXPECT_EQ(ink.colour, text.rgb());
    }

    // Back to the light palette: the exact fixed colours and the black caret again.
    QApplication::setPalette(FLight);
    QApplication::processEvents();
    for (const auto& t : tokens) EXPECT_EQ(Send(Sci::SCI_STYLEGETFORE, static_cast<unsigned long>(t.style)), Bgr(t.light)) << t.name;
    EXPECT_EQ(Send(Sci::SCI_GETCARETFORE), 0);
    QApplication::processEvents();
    QTest::qWait(60);
    const QImage lightLog = log.viewport()->grab().toImage();
    const QRgb lightBase = log.palette().color(QPalette::Base).rgb();
    EXPECT_EQ(InkIn(lightLog, QRect(0, 0, lightLog.width(), rowHeight), lightBase).colour, QColor(0, 128, 0).rgb());
    EXPECT_EQ(InkIn(lightLog, QRect(0, 2 * rowHeight, lightLog.width(), rowHeight), lightBase).colour, QColor(255, 0, 0).rgb());
}

} // namespace
