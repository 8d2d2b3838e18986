// Timing driver for the highlighter (offscreen, one process):
//  1. the scanner alone over ~5 MB of WebL-like text, in MB/s;
//  2. the same text styled in a QsciScintilla through the lexer adapter (SCI_COLOURISE 0,-1);
//  3. the anchor: Scintilla's own C++ lexer (QsciLexerCPP) styling the same text the same way;
//  4. the time from setting a 100,000-line script into a shown editor to the first fully
//     styled visible range, with the adapter, with QsciLexerCPP and with Scintilla's null lexer.
// Each timed step runs several times; the median is reported.
#include "highlight/ui/HighlighterLexer.h"
#include "highlight/WeblHighlighter.h"
#include "highlight/mwMyGeneralSyn.h"
#include "bench/support/Timing.h"

#include <Qsci/qscilexercpp.h>
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using Sci = QsciScintillaBase;

// WebL-like lines: keywords, calls, strings, numbers, line and block comments.
std::vector<std::string> MakeScript(size_t targetBytes)
{
    std::mt19937 random(12345);
    const char* words[] = {"var", "if", "then", "else", "end", "every", "in", "do", "fun", "return",
                           "Print", "PrintLn", "GetURL", "Elem", "Text", "page", "result", "count", "x", "url"};
    auto word = [&] { return std::string(words[random() % std::size(words)]); };
    std::vector<std::string> lines;
    size_t bytes = 0;
    while (bytes < targetBytes) {
        std::string line(static_cast<size_t>(random() % 3) * 2, ' ');
        switch (random() % 10) {
        case 0: line += "// " + word() + " " + word() + " and more notes here"; break;
        case 1:
            if (random() % 8 == 0) { // a block comment over a few lines
                lines.push_back(line + "/* " + word() + " section");
                for (int i = static_cast<int>(random() % 4); i > 0; --i) lines.push_back("   " + word() + " explained");
                line += "*/";
            } else {
                line += word() + " := '" + word() + " " + word() + "';";
            }
            break;
        case 2: line += "var " + word() + std::to_string(random() % 1000) + " = " + std::to_string(random() % 100000) + ";"; break;
        case 3: line += "if " + word() + " > " + std::to_string(random() % 100) + ".5 then " + word() + "() end;"; break;
        case 4: line += "every " + word() + " in Elem(" + word() + ", \"td\") do PrintLn(Text(" + word() + ")) end;"; break;
        case 5: line += word() + " = GetURL(\"http://www.example.com/" + word() + "?q=" + std::to_string(random() % 9999) + "\");"; break;
        case 6: line += "return [" + std::to_string(random() % 10) + ".." + std::to_string(random() % 100) + ", $1F, #13#10];"; break;
        default: line += word() + "." + word() + "(" + word() + ", " + word() + " + 1);"; break;
        }
        bytes += line.size() + 1;
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string Join(const std::vector<std::string>& lines, size_t count)
{
    std::string text;
    for (size_t i = 0; i < count && i < lines.size(); ++i) {
        text += lines[i];
        text += '\n';
    }
    return text;
}

class CountingSyn : public TmwMyGeneralSyn {
public:
    void StartLine(const char* text) override
    {
        ++lines;
        TmwMyGeneralSyn::StartLine(text);
    }
    long lines = 0;
};

long Send(QsciScintilla& e, unsigned int msg, unsigned long w = 0, long l = 0)
{
    return e.SendScintilla(msg, w, l);
}

double FullStyleMs(QsciScintilla& editor, const std::string& text, int runs)
{
    editor.SendScintilla(Sci::SCI_SETTEXT, text.c_str());
    return MedianMillisecondsOf(runs, [&] { Send(editor, Sci::SCI_COLOURISE, 0, -1); });
}

// From SCI_SETTEXT into a shown editor until the lines on screen are styled.
double FirstScreenMs(QsciScintilla& editor, const std::string& text)
{
    editor.SendScintilla(Sci::SCI_CLEARALL);
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    editor.SendScintilla(Sci::SCI_SETTEXT, text.c_str());
    for (;;) {
        QApplication::processEvents();
        const long last = Send(editor, Sci::SCI_GETFIRSTVISIBLELINE) + Send(editor, Sci::SCI_LINESONSCREEN);
        const long needed = Send(editor, Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(last));
        if (Send(editor, Sci::SCI_GETENDSTYLED) >= needed || timer.elapsed() > 60000) break;
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = 7;

    const std::vector<std::string> lines = MakeScript(5u << 20);
    const std::string text = Join(lines, lines.size());
    const double mb = static_cast<double>(text.size()) / (1024.0 * 1024.0);
    std::printf("text: %zu lines, %.2f MB\n", lines.size(), mb);

    // 1. The scanner alone.
    TmwMyGeneralSyn syn;
    ConfigureWeblHighlighter(syn);
    long tokens = 0;
    const double scanMs = MedianMillisecondsOf(runs, [&] {
        tokens = 0;
        syn.ClearRange();
        for (const auto& line : lines) {
            syn.StartLine(line.c_str());
            while (!syn.AtLineEnd()) {
                ++tokens;
                syn.NextToken();
            }
        }
    });

    // 2. Through the adapter into Scintilla.
    QsciScintilla ours;
    AttachHighlighter(ours, syn);
    const double adapterMs = FullStyleMs(ours, text, runs);

    // 3. Scintilla's C++ lexer on the same text.
    QsciScintilla cpp;
    cpp.setLexer(new QsciLexerCPP(&cpp));
    const double cppMs = FullStyleMs(cpp, text, runs);

    const double scanRate = mb / (scanMs / 1000.0);
    const double adapterRate = mb / (adapterMs / 1000.0);
    const double cppRate = mb / (cppMs / 1000.0);
    std::printf("scanner alone:            %8.1f ms  %7.1f MB/s  (%ld tokens)\n", scanMs, scanRate, tokens);
    std::printf("adapter, SCI_COLOURISE:   %8.1f ms  %7.1f MB/s\n", adapterMs, adapterRate);
    std::printf("QsciLexerCPP, COLOURISE:  %8.1f ms  %7.1f MB/s\n", cppMs, cppRate);
    std::printf("ratio scanner / C++ lexer: %.2f\n", scanRate / cppRate);
    std::printf("ratio adapter / C++ lexer: %.2f\n", adapterRate / cppRate);

    // 4. A 100,000-line script into a shown editor, until the visible lines are styled.
    const std::string script = Join(lines, 100000);
    CountingSyn counting;
    ConfigureWeblHighlighter(counting);
    struct Case { const char* name; std::function<void(QsciScintilla&)> setup; };
    const Case cases[] = {
        {"adapter", [&](QsciScintilla& e) { AttachHighlighter(e, counting); }},
        {"QsciLexerCPP", [&](QsciScintilla& e) { e.setLexer(new QsciLexerCPP(&e)); }},
        // Scintilla's null lexer: everything in the default style; the cost of the text alone.
        {"SCLEX_NULL", [](QsciScintilla& e) { e.SendScintilla(Sci::SCI_SETLEXER, static_cast<unsigned long>(Sci::SCLEX_NULL)); }},
    };
    for (const auto& c : cases) {
        std::vector<double> times;
        long scanned = 0;
        for (int i = 0; i < 5; ++i) {
            QsciScintilla editor;
            c.setup(editor);
            editor.resize(1000, 700);
            editor.show();
            QApplication::processEvents();
            counting.lines = 0;
            times.push_back(FirstScreenMs(editor, script));
            scanned = counting.lines;
        }
        std::sort(times.begin(), times.end());
        std::printf("100,000 lines to first styled screen, %-12s %7.1f ms", c.name, times[times.size() / 2]);
        if (std::string(c.name) == "adapter") std::printf("  (%ld lines scanned)", scanned);
        std::printf("\n");
    }
    return 0;
}
