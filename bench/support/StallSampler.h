#pragma once
// Event-loop stalls, sampled from inside the process: a precise 1 ms timer whose lateness is
// how long the GUI thread was busy elsewhere (a key's handling, a paint, a copy's bytes, a
// write). Each tick records its gap beyond the interval; a pause is the worst of those.
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

class TStallSampler {
public:
    static constexpr int kIntervalMs = 1;

    TStallSampler()
    {
        FTimer.setTimerType(Qt::PreciseTimer);
        FTimer.setInterval(kIntervalMs);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            const double gap = static_cast<double>(FSince.nsecsElapsed()) / 1e6;
            FSince.restart();
            FLateMs.push_back(std::max(0.0, gap - kIntervalMs));
        });
    }

    void Start()
    {
        FLateMs.clear();
        FSince.start();
        FTimer.start();
    }
    // The time since the last tick counts too: a pause that lasts to the end is not missed.
    void Stop()
    {
        FTimer.stop();
        FLateMs.push_back(std::max(0.0, static_cast<double>(FSince.nsecsElapsed()) / 1e6 - kIntervalMs));
    }

    // The median, p90 and p99 lateness and the worst pause, with the count of pauses over
    // 16 ms (a frame at 60 Hz).
    void Print(const std::string& name) const { PrintFigures(name, FLateMs); }

    static double Percentile(std::vector<double> v, double p)
    {
        if (v.empty()) return 0;
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
    }

    static void PrintFigures(const std::string& name, const std::vector<double>& ms)
    {
        const auto over = std::count_if(ms.begin(), ms.end(), [](double v) { return v > 16.0; });
        std::printf("%-46s median %6.2f ms  p90 %6.2f ms  p99 %6.2f ms  worst %7.2f ms  >16 ms: %ld of %zu\n",
                    name.c_str(), Percentile(ms, 0.5), Percentile(ms, 0.9), Percentile(ms, 0.99),
                    ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end()), static_cast<long>(over), ms.size());
        std::fflush(stdout);
    }

private:
    QTimer FTimer;
    QElapsedTimer FSince;
    std::vector<double> FLateMs;
};
