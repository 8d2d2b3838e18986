#include "app/Recovery.h"

#include "util/FileSystem.h"
#include "util/TextFile.h"
#include "util/ThreadPriority.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <limits>
#include <map>
#include <system_error>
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
    std::string file;
    FormatRecoveryFile(record, file);
    return file;
}

void FormatRecoveryFile(const TRecoveryRecord& record, std::string& file)
{
    const TFileIdentity& id = record.disk.identity;
    file.assign(Magic);
    file += "path " + std::to_string(record.documentPath.size()) + "\n" + record.documentPath + "\n";
    file += "time " + std::to_string(record.savedAt) + "\n";
    file += "disk " + std::to_string(id.exists ? 1 : 0) + " " + std::to_string(id.device) + " "
        + std::to_string(id.inode) + " " + std::to_string(id.size) + " " + std::to_string(id.modified) + " "
        + std::to_string(record.disk.hash) + "\n";
    file += "text " + std::to_string(record.bytes.size()) + "\n";
    file += record.bytes;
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

TRecoveryRecord SalvageRecoveryFile(std::string_view in)
{
    if (std::optional<TRecoveryRecord> whole = ParseRecoveryFile(in)) return std::move(*whole);
    const std::string_view all = in;
    TRecoveryRecord record;
    TRecoveryRecord header;
    size_t length = 0;
    int exists = 0;
    TFileIdentity& id = header.disk.identity;
    // Each field read moves the salvaged header on; the text is whatever follows "text <n>".
    if (ReadWord(in, Magic) && ReadWord(in, "path") && ReadNumber(in, length) && ReadLineEnd(in)
        && ReadBlock(in, length, header.documentPath, true) && ReadWord(in, "time")
        && ReadNumber(in, header.savedAt) && ReadLineEnd(in) && ReadWord(in, "disk") && ReadNumber(in, exists)
        && ReadNumber(in, id.device) && ReadNumber(in, id.inode) && ReadNumber(in, id.size)
        && ReadNumber(in, id.modified) && ReadNumber(in, header.disk.hash) && ReadLineEnd(in)
        && ReadWord(in, "text") && ReadNumber(in, length) && ReadLineEnd(in)) {
        id.exists = exists != 0;
        header.bytes.assign(in.substr(0, std::min(length, in.size())));
        return header;
    }
    record.bytes.assign(all);
    return record;
}

std::string DefaultRecoveryFolder()
{
    const std::string state = UserStateFolder();
    if (state.empty()) return std::string();
    return Join(Join(state, "Quillrun"), "recovery");
}

int RecoveryDelayMs(const char* setting)
{
    if (!setting || !*setting) return kRecoveryDelayMs;
    const char* end = setting + std::char_traits<char>::length(setting);
    int value = 0;
    const auto [stop, error] = std::from_chars(setting, end, value);
    // from_chars takes a leading minus; a sign, blanks or trailing text keep the default.
    if (error != std::errc() || stop != end || *setting == '-' || value > kMaxRecoveryDelayMs) return kRecoveryDelayMs;
    return value;
}

TRecoveryStore::TRecoveryStore(std::string folder) : FFolder(std::move(folder))
{
    if (FFolder.empty()) {
        FProblem = "No folder for recovery copies is known.";
        return;
    }
    if (!CreateFolders(FFolder)) {
        FProblem = "The folder " + FFolder + " cannot be made.";
        return;
    }
    // A fresh id whose lock nobody holds; its old files, if any, belong to nobody.
    for (int attempt = 0; attempt < 20 && !FLock.Held(); ++attempt) {
        const std::string id = NewInstanceId();
        FOwnFile = Join(FFolder, id + std::string(CopyExtension));
        FOwnLockFile = Join(FFolder, id + std::string(LockExtension));
        if (FileExists(FOwnFile) || FileExists(FOwnLockFile)) continue;
        FLock = TFileLock::TryLock(FOwnLockFile);
    }
    if (!FLock.Held()) {
        FOwnFile.clear();
        FProblem = "No file can be made in the folder " + FFolder + ".";
    }
}

TRecoveryStore::~TRecoveryStore()
{
    if (!FLock.Held() || FKeepOwnCopy) return; // a kept copy keeps its lock file, as after a crash
    DeleteFileIfExists(FOwnFile);
    FLock.Release(); // Windows deletes no file that is open
    DeleteFileIfExists(FOwnLockFile);
}

namespace {

// A left copy's files: the copy itself and the temporary files of writes a kill interrupted.
struct TLeftFiles {
    bool copy = false;
    bool lock = false;
    std::vector<std::string> temps;
};

// Reads a copy file; false when it cannot be read at all.
bool ReadCopy(const std::string& file, std::optional<TRecoveryRecord>& whole, std::string& bytes)
{
    try {
        bytes = ReadFileBytes(file);
    } catch (...) {
        return false;
    }
    whole = ParseRecoveryFile(bytes);
    return true;
}

// Settles the temporary files of an interrupted write beside a copy (held by its lock): the
// newest whole one becomes the copy; cut-off ones go when a whole copy remains, else the
// longest of them becomes the copy.
void SettleTemps(const std::string& copyFile, bool copyExists, const std::vector<std::string>& temps)
{
    std::optional<TRecoveryRecord> copy;
    std::string bytes;
    if (copyExists && !ReadCopy(copyFile, copy, bytes)) return; // unreadable: nothing is decided
    std::string newest; // the newest whole temporary file
    std::int64_t newestTime = 0;
    std::string longest; // the longest cut-off one
    std::uintmax_t longestSize = 0;
    for (const std::string& temp : temps) {
        std::optional<TRecoveryRecord> record;
        std::string tempBytes;
        if (!ReadCopy(temp, record, tempBytes)) continue;
        if (record && (newest.empty() || record->savedAt > newestTime)) {
            newest = temp;
            newestTime = record->savedAt;
        } else if (!record && (longest.empty() || tempBytes.size() > longestSize)) {
            longest = temp;
            longestSize = tempBytes.size();
        }
    }
    namespace fs = std::filesystem;
    std::error_code error;
    // A whole temporary file was written after the copy: the write only missed its rename.
    if (!newest.empty() && (!copy || newestTime >= copy->savedAt)) fs::rename(fs::path(newest), fs::path(copyFile), error);
    else if (!copyExists && !longest.empty()) fs::rename(fs::path(longest), fs::path(copyFile), error);
    if (!FileExists(copyFile)) return;
    for (const std::string& temp : temps) DeleteFileIfExists(temp);
}

} // namespace

std::vector<TLeftRecovery> TRecoveryStore::FindLeftOver()
{
    namespace fs = std::filesystem;
    std::vector<TLeftRecovery> left;
    if (!Enabled()) return left;
    const std::string tempMark = std::string(CopyExtension) + ".~qr";
    std::map<std::string, TLeftFiles> ids;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(FFolder), error)) {
        const std::string name = entry.path().filename().string();
        const auto ends = [&name](std::string_view ext) {
            return name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0;
        };
        const size_t temp = name.find(tempMark);
        if (ends(CopyExtension)) ids[name.substr(0, name.size() - CopyExtension.size())].copy = true;
        else if (ends(LockExtension)) ids[name.substr(0, name.size() - LockExtension.size())].lock = true;
        else if (temp != std::string::npos && temp > 0) ids[name.substr(0, temp)].temps.push_back(Join(FFolder, name));
    }
    for (auto& [id, files] : ids) {
        TLeftRecovery item;
        item.file = Join(FFolder, id + std::string(CopyExtension));
        item.lockFile = Join(FFolder, id + std::string(LockExtension));
        if (item.file == FOwnFile) continue;
        item.lock = TFileLock::TryLock(item.lockFile);
        if (!item.lock.Held()) continue; // its instance runs, or another one offers it
        if (!files.temps.empty()) SettleTemps(item.file, files.copy, files.temps);
        std::string bytes;
        std::optional<TRecoveryRecord> record;
        if (!FileExists(item.file) || !ReadCopy(item.file, record, bytes)) {
            // Gone meanwhile (another instance discarded it), unreadable, or an instance that
            // ended with nothing to keep: an unreadable copy is left as it is.
            item.lock.Release();
            if (!FileExists(item.file)) DeleteFileIfExists(item.lockFile);
            continue;
        }
        item.size = bytes.size();
        item.damaged = !record;
        item.record = record ? std::move(*record) : SalvageRecoveryFile(bytes);
        left.push_back(std::move(item));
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

TRecoveryWriter::TRecoveryWriter(std::string file, TReport report)
    : FFile(std::move(file)), FReport(std::move(report)), FThread([this] { Work(); })
{
}

TRecoveryWriter::~TRecoveryWriter()
{
    {
        std::lock_guard<std::mutex> lock(FMutex);
        FStop = true;
    }
    FWake.notify_all();
    FThread.join();
}

void TRecoveryWriter::Write(TRecoveryRecord record) { Request(std::move(record), std::nullopt); }

void TRecoveryWriter::WriteEditorText(TRecoveryRecord record, std::string editorText)
{
    Request(std::move(record), std::move(editorText));
}

void TRecoveryWriter::Request(TRecoveryRecord record, std::optional<std::string> editorText)
{
    {
        std::lock_guard<std::mutex> lock(FMutex);
        FPendingWrite = std::move(record);
        if (FPendingText) KeepSpare(std::move(*FPendingText)); // a write that never started
        FPendingText = std::move(editorText);
        FPendingRemove = false;
    }
    FWake.notify_all();
}

std::string TRecoveryWriter::SpareBuffer()
{
    std::lock_guard<std::mutex> lock(FMutex);
    if (FSpares.empty()) return {};
    std::string spare = std::move(FSpares.back());
    FSpares.pop_back();
    return spare;
}

void TRecoveryWriter::KeepSpare(std::string buffer)
{
    // Enough for the copies under way at once: one being taken, one waiting, one being written.
    constexpr std::size_t kMaxSpares = 2;
    if (buffer.capacity() == 0 || FSpares.size() >= kMaxSpares) return;
    buffer.clear();
    FSpares.push_back(std::move(buffer));
}

void TRecoveryWriter::Remove()
{
    {
        std::lock_guard<std::mutex> lock(FMutex);
        FPendingWrite.reset();
        FPendingText.reset();
        FPendingRemove = true;
        FSpares.clear();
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
    LowerThisThreadsPriority();
    std::unique_lock<std::mutex> lock(FMutex);
    for (;;) {
        FWake.wait(lock, [this] { return FStop || FPendingWrite || FPendingRemove; });
        if (!FPendingWrite && !FPendingRemove) return; // stopped with nothing left to do
        std::optional<TRecoveryRecord> write = std::exchange(FPendingWrite, std::nullopt);
        std::optional<std::string> text = std::exchange(FPendingText, std::nullopt);
        const bool remove = std::exchange(FPendingRemove, false);
        FBusy = true;
        lock.unlock();
        // A failed write keeps the previous copy; the next edit tries again.
        if (write) {
            if (text) {
                EditorTextToFileBytes(*text, false, FBytes);
                write->bytes = std::move(FBytes);
                lock.lock();
                KeepSpare(std::move(*text)); // back for the next copy before this one is written
                lock.unlock();
            }
            FormatRecoveryFile(*write, FFileBytes);
            if (text) FBytes = std::move(write->bytes);
            std::string failure;
            errno = 0;
            if (FFile.empty()) failure = "There is no recovery folder.";
            else if (!ReplaceFileBytes(FFile, FFileBytes, true))
                failure = errno != 0 ? std::generic_category().message(errno) + "." : "The copy cannot be written.";
            if (FReport) FReport(failure);
        } else if (remove) {
            if (!FFile.empty()) DeleteFileIfExists(FFile);
            FBytes = std::string();
            FFileBytes = std::string();
        }
        lock.lock();
        FBusy = false;
        FIdle.notify_all();
    }
}
