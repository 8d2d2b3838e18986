#pragma once
// Writes to a scratch file on a thread of its own, so that the thread that fills the data
// never waits for the disk. Writes are done in the order they were queued; the first one that
// fails drops those queued after it, so that what was written is always a run from the first
// write on.
//
// The data of a queued write is read by the writer's thread: it must stay alive and
// unchanged until Take() has counted that write (or Drop() has returned).
#include "util/ScratchFile.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class TScratchWriter {
public:
    // onFinished is called on the writer's thread after each write, done or failed.
    explicit TScratchWriter(TScratchFile& file, std::function<void()> onFinished = {});
    ~TScratchWriter(); // drops what has not started and waits for the write in progress
    TScratchWriter(const TScratchWriter&) = delete;
    TScratchWriter& operator=(const TScratchWriter&) = delete;

    // Queues a write. After a failure, writes are dropped until Take has reported it.
    void Write(std::uint64_t offset, const char* data, std::size_t size);

    struct TResult {
        std::size_t written = 0; // writes done since the last Take, in queued order
        bool failed = false;     // the next one failed and the rest were dropped
        std::string error;       // why, in the system's words
    };
    // The writes finished since the last Take; never waits.
    TResult Take();
    // Waits until nothing is queued or in progress, then takes as Take does.
    TResult Finish();
    // Drops the writes not started and waits for the one in progress; nothing is counted.
    void Drop();

private:
    struct TWrite {
        std::uint64_t offset;
        const char* data;
        std::size_t size;
    };
    void Work();

    TScratchFile& FFile;
    std::function<void()> FOnFinished;
    std::mutex FMutex;
    std::condition_variable FWake;
    std::condition_variable FIdle;
    std::deque<TWrite> FQueue;
    bool FBusy = false;
    bool FStop = false;
    std::size_t FDone = 0; // finished and not yet taken
    bool FFailed = false;
    std::string FError;
    std::thread FThread;
};
