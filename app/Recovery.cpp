#include "app/Recovery.h"

#include "util/FileSystem.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <random>
#include <utility>

namespace {

const std::string_view Magic = "Quillrun recovery 1\n";
const std::string_view CopyExtension = ".recovery";
const std::string_view LockExtension = ".lock";

// Reads "<name> " then a number up to the end of the line, moving past them.
template <typename T>
bool ReadNumber(std::string_view& in, T& value)
{
    while (!in.empty() && in.front() == ' ') in.remove_prefix(1);
    const auto [end, error] = std::from_chars(in.data(), in.data() + in.size(), value);
    if (error != std::errc()) return false;
    in.remove_prefix(static_cast<size_t>(end - in.data()));
    return true;
}

bool ReadWord(std::string_view& in, std::string_view word)
{
    if (in.substr(0, word.size()) != word) return false;
    in.remove_prefix(word.size());
    return true;
}

bool ReadLineEnd(std::string_view& in) { return ReadWord(in, "\n"); }

// Takes length bytes and the line break after them.
bool ReadBlock(std::string_view& in, size_t length, std::string& out, bool lineAfter)
{
    if (in.size() < length) return false;
    out.assign(in.substr(0, length));
    in.remove_prefix(length);
    return !lineAfter || ReadLineEnd(in);
}

std::string NewInstanceId()
{
    std::random_device random;
    char id[32];
    std::snprintf(id, sizeof id, "q%08x%08x", random(), random());
    return id;
}

std::string Join(const std::string& folder, const std::string& name)
{
    return folder + PathSeparator() + name;
}

} // namespace

std::string FormatRecoveryFile(const TRecoveryRecord& record)
{
    const TFileIdentity& id = record.disk.identity;
    std::string file(Magic);
    file += "path " + std::to_string(record.documentPath.size()) + "\n" + record.documentPath + "\n";
    file += "time " + std::to_string(record.savedAt) + "\n";
    file += "disk " + std::to_string(id.exists ? 1 : 0) + " " + std::to_string(id.device) + " "
        + std::to_string(id.inode) + " " + std::to_string(id.size) + " " + std::to_string(id.modified) + " "
        + std::to_string(record.disk.hash) + "\n";
    file += "text " + std::to_string(record.bytes.size()) + "\n";
    file += record.bytes;
    return file;
}

std::optional<TRecoveryRecord> ParseRecoveryFile(std::string_view in)
{
    TRecoveryRecord record;
    size_t length = 0;
    int exists = 0;
    TFileIdentity& id = record.disk.identity;
    if (!ReadWord(in, Magic)) return std::nullopt;
    if (!ReadWord(in, "path") || !ReadNumber(in, length) || !ReadLineEnd(in)
        || !ReadBlock(in, length, record.documentPath, true))
        return std::nullopt;
    if (!ReadWord(in, "time") || !ReadNumber(in, record.savedAt) || !ReadLineEnd(in)) return std::nullopt;
    if (!ReadWord(in, "disk") || !ReadNumber(in, exists) || !ReadNumber(in, id.device) || !ReadNumber(in, id.inode)
        || !ReadNumber(in, id.size) || !ReadNumber(in, id.modified) || !ReadNumber(in, record.disk.hash)
        || !ReadLineEnd(in))
        return std::nullopt;
    id.exists = exists != 0;
    // The text runs to the end: a copy cut short is no copy.
    if (!ReadWord(in, "text") || !ReadNumber(in, length) || !ReadLineEnd(in) || in.size() != length)
        return std::nullopt;
    record.bytes.assign(in);
    return record;
}

std::string DefaultRecoveryFolder()
{
    const std::string state = UserStateFolder();
    if (state.empty()) return std::string();
    return Join(Join(state, "Quillrun"), "recovery");
}

TRecoveryStore::TRecoveryStore(std::string folder) : FFolder(std::move(folder))
{
    if (FFolder.empty() || !CreateFolders(FFolder)) return;
    // A fresh id whose lock nobody holds; its old files, if any, belong to nobody.
    for (int attempt = 0; attempt < 20 && !FLock.Held(); ++attempt) {
        const std::string id = NewInstanceId();
        FOwnFile = Join(FFolder, id + std::string(CopyExtension));
        FOwnLockFile = Join(FFolder, id + std::string(LockExtension));
        if (FileExists(FOwnFile) || FileExists(FOwnLockFile)) continue;
        FLock = TFileLock::TryLock(FOwnLockFile);
    }
    if (!FLock.Held()) FOwnFile.clear();
}

TRecoveryStore::~TRecoveryStore()
{
    if (!FLock.Held()) return;
    DeleteFileIfExists(FOwnFile);
    FLock.Release(); // Windows deletes no file that is open
    DeleteFileIfExists(FOwnLockFile);
}

std::vector<TLeftRecovery> TRecoveryStore::FindLeftOver()
{
    namespace fs = std::filesystem;
    std::vector<TLeftRecovery> left;
    if (!Enabled()) return left;
    std::vector<std::string> ids;
    std::vector<std::string> lockOnly;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(FFolder), error)) {
        const std::string name = entry.path().filename().string();
        const auto ends = [&name](std::string_view ext) {
            return name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0;
        };
        if (ends(CopyExtension)) ids.push_back(name.substr(0, name.size() - CopyExtension.size()));
        else if (ends(LockExtension)) lockOnly.push_back(name.substr(0, name.size() - LockExtension.size()));
    }
    for (const std::string& id : ids) {
        TLeftRecovery item;
        item.file = Join(FFolder, id + std::string(CopyExtension));
        item.lockFile = Join(FFolder, id + std::string(LockExtension));
        if (item.file == FOwnFile) continue;
        item.lock = TFileLock::TryLock(item.lockFile);
        if (!item.lock.Held()) continue; // its instance runs, or another one offers it
        std::optional<TRecoveryRecord> record;
        try {
            record = ParseRecoveryFile(ReadFileBytes(item.file));
        } catch (...) {
        }
        if (!record) {
            // Gone meanwhile (another instance discarded it), or not a copy of ours: left alone.
            item.lock.Release();
            if (!FileExists(item.file)) DeleteFileIfExists(item.lockFile);
            continue;
        }
        item.record = std::move(*record);
        left.push_back(std::move(item));
    }
    for (const std::string& id : lockOnly) {
        if (std::find(ids.begin(), ids.end(), id) != ids.end()) continue;
        const std::string lockFile = Join(FFolder, id + std::string(LockExtension));
        if (lockFile == FOwnLockFile) continue;
        TFileLock lock = TFileLock::TryLock(lockFile);
        if (!lock.Held()) continue;
        lock.Release();
        DeleteFileIfExists(lockFile); // an instance that ended with nothing to keep
    }
    std::stable_sort(left.begin(), left.end(),
                     [](const TLeftRecovery& a, const TLeftRecovery& b) { return a.record.savedAt < b.record.savedAt; });
    return left;
}

void TRecoveryStore::Discard(TLeftRecovery& left)
{
    // The copy first, while its lock is still held: nobody can pick it up half-deleted.
    DeleteFileIfExists(left.file);
    left.lock.Release();
    DeleteFileIfExists(left.lockFile);
}

TRecoveryWriter::TRecoveryWriter(std::string file) : FFile(std::move(file)), FThread([this] { Work(); }) {}

TRecoveryWriter::~TRecoveryWriter()
{
    {
        std::lock_guard<std::mutex> lock(FMutex);
        FStop = true;
    }
    FWake.notify_all();
    FThread.join();
}

void TRecoveryWriter::Write(TRecoveryRecord record)
{
    {
        std::lock_guard<std::mutex> lock(FMutex);
        FPendingWrite = std::move(record);
        FPendingRemove = false;
    }
    FWake.notify_all();
}

void TRecoveryWriter::Remove()
{
    {
        std::lock_guard<std::mutex> lock(FMutex);
        FPendingWrite.reset();
        FPendingRemove = true;
    }
    FWake.notify_all();
}

void TRecoveryWriter::Wait()
{
    std::unique_lock<std::mutex> lock(FMutex);
    FIdle.wait(lock, [this] { return !FBusy && !FPendingWrite && !FPendingRemove; });
}

void TRecoveryWriter::Work()
{
    std::unique_lock<std::mutex> lock(FMutex);
    for (;;) {
        FWake.wait(lock, [this] { return FStop || FPendingWrite || FPendingRemove; });
        if (!FPendingWrite && !FPendingRemove) return; // stopped with nothing left to do
        std::optional<TRecoveryRecord> write = std::exchange(FPendingWrite, std::nullopt);
        const bool remove = std::exchange(FPendingRemove, false);
        FBusy = true;
        lock.unlock();
        // A failed write keeps the previous copy; the next edit tries again.
        if (write) {
            if (!FFile.empty()) ReplaceFileBytes(FFile, FormatRecoveryFile(*write), true);
        } else if (remove && !FFile.empty()) {
            DeleteFileIfExists(FFile);
        }
        lock.lock();
        FBusy = false;
        FIdle.notify_all();
    }
}
