// Opening a large script: the time from OpenDocument until the text is in the editor with
// its action states applied, against reading the same file's bytes alone, and the peak
// memory of the process.
#include "bench/support/BenchWindow.h"
#include "bench/support/Timing.h"
#include "util/ui/mwCustomEdit.h"
#include "util/FileSystem.h"
#include "support/MainWindowParts.h"

#include <QAction>
#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    UseOffscreenUnlessAsked();
    QApplication application(argc, argv);
    TTempDir dir;
    KeepStateIn(dir);
    const std::string path = dir.File("big.webl");
    const std::string text = ScriptOfLines(100000);
    WriteBytes(path, text);

    TBenchWindow bench(dir.File("Quillrun.ini"));
    TfmQuillrunMain& window = bench.window;

    std::vector<double> open, read;
    for (int run = 0; run < 7; ++run) {
        window.NewFileExecute();
        QApplication::processEvents();
        open.push_back(MillisecondsOf([&] { window.OpenDocument(path); }));
        read.push_back(MillisecondsOf([&] { volatile size_t n = ReadFileBytes(path).size(); (void)n; }));
        QApplication::processEvents(); // the first paint, as the user would see it
    }
    if (Parts(window).edCode->LineCount() != 100000 || !Parts(window).RunProg->isEnabled()) {
        std::fprintf(stderr, "the script did not arrive whole\n");
        return 1;
    }
    std::printf("open 100,000-line script (%.1f MB): median %.1f ms (reading the bytes alone: %.1f ms, ratio %.1f)\n",
                static_cast<double>(text.size()) / 1e6, Median(open), Median(read), Median(open) / Median(read));
    std::printf("peak memory (resident): %.1f MB\n", PeakMegabytes());
    return 0;
}
