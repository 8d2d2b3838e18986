// What the machine charges for touching memory that has lain idle: writes a buffer the size
// of a large window's pixels once to bring it in, then again right away and after pauses of
// growing length, and prints each write's time. A program's first full repaint after a quiet
// spell touches that much memory (its window's pixels, the drawing code and data); on a
// machine that reclaims or re-checks idle pages, that first repaint costs what the longer
// pauses show here, whatever the program.
//
//   idle_memory [MEGABYTES]   (default 4: about a 1280 x 800 window at 4 bytes a pixel)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

int main(int argc, char** argv)
{
    using Clock = std::chrono::steady_clock;
    const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 4;
    std::vector<unsigned> pixels(megabytes * 1024 * 1024 / sizeof(unsigned));
    unsigned colour = 0xff000000u;
    const auto write = [&] {
        const auto start = Clock::now();
        ++colour;
        for (unsigned& pixel : pixels) pixel = colour;
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    write();
    std::printf("writing %zu MB: right after the last write %.2f ms", megabytes, write());
    for (const int seconds : {1, 2, 5}) {
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        std::printf(", after %d s idle %.2f ms", seconds, write());
    }
    std::printf("\n");
    return pixels[pixels.size() / 2] == colour ? 0 : 1;
}
