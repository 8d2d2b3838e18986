#pragma once
// Recovery copies of unsaved work. While a document holds edits, a copy of its text sits in
// the recovery folder (<state folder>/Quillrun/recovery) under a name of this instance; it
// is removed when the edits are saved or discarded and when the program ends normally. A copy
// whose instance is gone (a crash, a kill, a power cut) is offered at the next start.
//
// Every instance holds a lock on "<id>.lock" for its lifetime, where id is the process id and
// a random number; its copy is "<id>.recovery". A copy counts as left over only while nobody
// holds the lock of its id: a running instance holds its own, and an instance offering a left
// copy holds that one's, so two instances never take each other's copies.
#include "util/DiskState.h"
#include "util/FileLock.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

struct TRecoveryRecord {
    std::string documentPath;    // the document's name; empty for an unnamed document
    std::int64_t savedAt = 0;    // seconds since 1970 (UTC) when the copy was taken
    TDiskState disk;             // the document's file as it was last read or written
    std::string bytes;           // the text as a save would write it
};

// The file form: a header of text lines ("Quillrun recovery 1", "path <length>" with the path
// on the next line, "time <seconds>", "disk <exists> <device> <inode> <size> <time> <hash>",
// "text <length>") followed by the text's bytes.
std::string FormatRecoveryFile(const TRecoveryRecord& record);
// The same into file, whose content it replaces while its room is kept.
void FormatRecoveryFile(const TRecoveryRecord& record, std::string& file);
// Nothing for a file of another form or a cut-off one.
std::optional<TRecoveryRecord> ParseRecoveryFile(std::string_view file);
// What a damaged copy still holds: the header's fields as far as they can be read, and the
// text as far as it was written; a file whose header cannot be read gives all its bytes as
// the text, with no document name.
TRecoveryRecord SalvageRecoveryFile(std::string_view file);

// The recovery folder under the user's state folder; empty when there is none.
std::string DefaultRecoveryFolder();

// The pause from the last edit to its recovery copy, in milliseconds: kRecoveryDelayMs, or
// the value of the environment variable QUILLRUN_RECOVERY_DELAY_MS (given here as setting,
// null when unset) when that is a whole number from 0 to kMaxRecoveryDelayMs. The benchmarks
// set 0 to take a copy after every key; any other value keeps the default.
inline constexpr int kRecoveryDelayMs = 3000;
inline constexpr int kMaxRecoveryDelayMs = 3600 * 1000;
int RecoveryDelayMs(const char* setting);

// A copy left by an instance that is gone, held (its lock taken) until Discard or Release.
struct TLeftRecovery {
    std::string file;
    std::string lockFile;
    TRecoveryRecord record;
    TFileLock lock;
    bool damaged = false;     // cut short or not in the copy's form: record holds what was salvaged
    std::uintmax_t size = 0;  // the copy file's size in bytes
};

// This instance's place in the recovery folder.
class TRecoveryStore {
public:
    // Creates the folder (mode 0700) and takes this instance's lock. Without a folder or a
    // lock the store is disabled: nothing is written, nothing offered.
    explicit TRecoveryStore(std::string folder);
    ~TRecoveryStore(); // removes this instance's copy and lock file
    TRecoveryStore(const TRecoveryStore&) = delete;
    TRecoveryStore& operator=(const TRecoveryStore&) = delete;

    bool Enabled() const { return FLock.Held(); }
    const std::string& Folder() const { return FFolder; }
    const std::string& OwnFile() const { return FOwnFile; } // this instance's copy

    // The copies of instances that are gone, oldest first, each now held by this instance.
    // Lock files of gone instances without a copy are removed on the way. A write of a copy
    // that a kill interrupted leaves a temporary file beside it: a whole one is the newest
    // copy and takes the copy's place; a cut-off one is removed when a whole copy remains,
    // else it takes the copy's place as a damaged copy. Damaged copies are offered too.
    std::vector<TLeftRecovery> FindLeftOver();
    // Deletes a left copy and its lock file (Recover, after its text is safe, or Discard).
    static void Discard(TLeftRecovery& left);
    // Keeps a left copy for a later start and lets other instances offer it again.
    static void Release(TLeftRecovery& left) { left.lock.Release(); }
    // Why the store is disabled; empty while it is enabled.
    const std::string& Problem() const { return FProblem; }
    // The copy stays when this instance ends (its edits were not saved: the program is ended
    // by a signal or by the loss of its display).
    void KeepOwnCopy() { FKeepOwnCopy = true; }

private:
    std::string FFolder;
    std::string FOwnFile;
    std::string FOwnLockFile;
    TFileLock FLock;
    std::string FProblem;
    bool FKeepOwnCopy = false;
};

// Writes this instance's copy on a thread of its own, so that a large text costs the GUI
// thread only the taking of the bytes. Requests are done in order; a write that has not
// started yet is replaced by a newer one, and Remove drops it.
//
// The writer keeps the buffers of its copies for the next ones until a Remove: with a copy
// after every key of a script of megabytes, fresh buffers each time would be fresh memory
// each time, whose first touch (and its return to the system) costs far more than the copy.
class TRecoveryWriter {
public:
    // report is called on the writer's thread after every write: with an empty text when the
    // copy was written, else with the reason it was not.
    using TReport = std::function<void(const std::string& failure)>;
    explicit TRecoveryWriter(std::string file, TReport report = {});
    ~TRecoveryWriter(); // finishes what was asked, then stops
    TRecoveryWriter(const TRecoveryWriter&) = delete;
    TRecoveryWriter& operator=(const TRecoveryWriter&) = delete;

    // The new copy, written new and renamed over the old.
    void Write(TRecoveryRecord record);
    // The same for a copy of the editor's text (lines joined by LF): made into record.bytes,
    // the bytes a save would write, on the writer's thread.
    void WriteEditorText(TRecoveryRecord record, std::string editorText);
    // An emptied buffer of an editor text already made into bytes, with its room, for the
    // next copy to be taken into; an empty string when there is none.
    std::string SpareBuffer();
    void Remove();                      // the copy deleted, and the kept buffers freed
    void Wait();                        // returns once every request is done

private:
    void Request(TRecoveryRecord record, std::optional<std::string> editorText);
    void Work();
    void KeepSpare(std::string buffer); // with FMutex held
    std::string FFile;
    TReport FReport;
    std::mutex FMutex;
    std::condition_variable FWake;
    std::condition_variable FIdle;
    std::optional<TRecoveryRecord> FPendingWrite;
    std::optional<std::string> FPendingText;
    bool FPendingRemove = false;
    bool FBusy = false;
    bool FStop = false;
    std::vector<std::string> FSpares;   // editor texts' buffers, for SpareBuffer
    // The writer thread's own: the last copy's bytes and its file, kept for their room.
    std::string FBytes;
    std::string FFileBytes;
    std::thread FThread;
};
