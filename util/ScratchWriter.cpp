/*
 * Hands writes from the calling thread to one worker through a queue. Work takes one entry at a
 * time to the file, and Take collects the count and any failure, with FMutex guarding this shared
 * state. FWake tells the worker of new work or a stop; FIdle tells waiting callers that a write
 * has ended.
 */
#include "util/ScratchWriter.h"

#include <utility>

TScratchWriter::TScratchWriter(TScratchFile& file, std::function<void()> onFinished)
    : FFile(file), FOnFinished(std::move(onFinished)), FThread([this] { Work(); })
{
}

TScratchWriter::~TScratchWriter()
{
    {
        std::lock_guard<std::mutex> lock(FMutex);
        FQueue.clear();
        FStop = true;
    }
    FWake.notify_all();
    FThread.join();
}

void TScratchWriter::Write(std::uint64_t offset, const char* data, std::size_t size)
{
    {
        std::lock_guard<std::mutex> lock(FMutex);
        if (FFailed) return;
        FQueue.push_back({offset, data, size});
    }
    FWake.notify_all();
}

TScratchWriter::TResult TScratchWriter::Take()
{
    std::lock_guard<std::mutex> lock(FMutex);
    TResult result;
    result.written = std::exchange(FDone, 0);
    // Clearing the flag lets Write queue again. If the second of three queued writes fails, the
    // result is written 1 and failed true.
    result.failed = std::exchange(FFailed, false);
    result.error = std::exchange(FError, std::string());
    return result;
}

TScratchWriter::TResult TScratchWriter::Finish()
{
    {
        std::unique_lock<std::mutex> lock(FMutex);
        // Work removes a write from the queue before doing it, so an empty queue alone does not
        // mean finished.
        FIdle.wait(lock, [this] { return FQueue.empty() && !FBusy; });
    }
    return Take();
}

void TScratchWriter::Drop()
{
    std::unique_lock<std::mutex> lock(FMutex);
    FQueue.clear();
    FIdle.wait(lock, [this] { return !FBusy; });
    FDone = 0;
    FFailed = false;
    FError.clear();
}

void TScratchWriter::Work()
{
    std::unique_lock<std::mutex> lock(FMutex);
    for (;;) {
        FWake.wait(lock, [this] { return FStop || !FQueue.empty(); });
        if (FQueue.empty()) return; // stopped
        const TWrite write = FQueue.front();
        FQueue.pop_front();
        FBusy = true;
        lock.unlock();
        const bool ok = FFile.WriteAt(write.offset, write.data, write.size);
        lock.lock();
        FBusy = false;
        if (ok) {
            ++FDone;
        } else {
            // Later writes would leave a gap behind the failed one: they wait for a new try.
            FFailed = true;
            FError = FFile.WriteError();
            FQueue.clear();
        }
        FIdle.notify_all();
        if (FOnFinished) {
            // Called unlocked, so that the callback may call Take, which locks FMutex itself.
            // FBusy is already false, so Finish or Drop may return before the callback ends.
            lock.unlock();
            FOnFinished();
            lock.lock();
        }
    }
}
