#include "util/IniRegistryStore.h"

#include "util/Errors.h"
#include "util/FileSystem.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

EQuillrunError WriteFailure(std::string_view name)
{
    return EQuillrunError("Failed to set data for '" + std::string(name) + "'");
}

// The lock that makes a save's read, merge and write one step among the programs sharing
// the file. It is held for milliseconds; a holder that keeps it for seconds (a stopped
// process) is not waited for any longer, and a lock file that cannot be made is no reason
// not to save.
TFileLock LockForSave(const std::string& lockPath)
{
    for (int attempt = 0; attempt < 500; ++attempt) {
        TFileLock lock = TFileLock::TryLock(lockPath);
        if (lock.Held() || !FileExists(lockPath)) return lock;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return TFileLock();
}

} // namespace

std::string IniRegistryStore::DefaultPath()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (xdg && *xdg == '/') base = xdg;
    else {
        const char* home = std::getenv("HOME");
        base = std::string(home ? home : "") + "/.config";
    }
    return base + "/Quillrun/Quillrun.ini";
}

IniRegistryStore::IniRegistryStore(std::string filePath) : FPath(std::move(filePath)) {}

std::vector<IniRegistryStore::Section> IniRegistryStore::Parse(std::string_view text)
{
    return TIniDocument::Parse(text).Sections();
}

std::string IniRegistryStore::Format(const std::vector<Section>& sections)
{
    return TIniDocument::Format(sections);
}

std::string IniRegistryStore::SectionName(std::string_view subkey)
{
    return subkey.empty() ? std::string("General") : std::string(subkey);
}

void IniRegistryStore::Load() const
{
    if (FLoaded) return;
    FLoaded = true;
    std::error_code ec;
    const fs::file_status entry = fs::symlink_status(FPath, ec);
    if (entry.type() == fs::file_type::not_found) return; // no settings yet
    if (entry.type() == fs::file_type::symlink && fs::status(FPath, ec).type() == fs::file_type::not_found)
        return; // a link to a file still to be made
    // Anything else there must be read; if it cannot be, it must not be replaced either.
    try {
        FDocument = TIniDocument::Parse(ReadFileBytes(FPath));
    } catch (const EQuillrunError&) {
        FReadFailed = true;
        return;
    }
    FKeyExists = true;
}

bool IniRegistryStore::ReadFailed() const
{
    Load();
    return FReadFailed;
}

// The file a flush writes: the target of a link that points nowhere yet, so that the link
// stays a link; otherwise the path itself (a save through a live link keeps the link too).
std::string IniRegistryStore::WriteTarget() const
{
    std::error_code ec;
    if (fs::symlink_status(FPath, ec).type() != fs::file_type::symlink || fs::exists(FPath, ec)) return FPath;
    const fs::path target = fs::read_symlink(FPath, ec);
    if (ec) return FPath;
    return (target.is_absolute() ? target : fs::path(FPath).parent_path() / target).string();
}

// The name a failed flush reports: the first value written or deleted in the batch.
std::string IniRegistryStore::BatchName() const
{
    for (const TChange& change : FBatch)
        if (!change.name.empty()) return change.name;
    return FBatch.empty() ? std::string() : FBatch.front().subkey;
}

void IniRegistryStore::Apply(TIniDocument& document, const TChange& change) const
{
    const std::string section = SectionName(change.subkey);
    switch (change.kind) {
    case TChange::TKind::CreateKey:
        if (!change.subkey.empty()) document.AddSection(section);
        break;
    case TChange::TKind::Write: document.Set(section, change.name, change.value); break;
    case TChange::TKind::DeleteValue: document.EraseValue(section, change.name); break;
    case TChange::TKind::DeleteKey: document.EraseSection(section); break;
    }
}

bool IniRegistryStore::KeyExists(std::string_view subkey) const
{
    Load();
    if (FReadFailed) return false;
    // The program's key exists with the file; a subkey exists with its section.
    return subkey.empty() ? FKeyExists : FDocument.HasSection(SectionName(subkey));
}

bool IniRegistryStore::CreateKey(std::string_view subkey)
{
    Load();
    if (FReadFailed) return true; // the writes that follow are refused and reported
    const bool created = subkey.empty() ? !FKeyExists : FDocument.AddSection(SectionName(subkey));
    FKeyExists = true;
    if (created) FBatch.push_back({TChange::TKind::CreateKey, std::string(subkey), {}, {}});
    return true;
}

TRegValueType IniRegistryStore::ValueType(std::string_view subkey, std::string_view name) const
{
    return ReadString(subkey, name) ? TRegValueType::String : TRegValueType::Missing;
}

std::optional<std::string> IniRegistryStore::ReadString(std::string_view subkey, std::string_view name) const
{
    Load();
    if (FReadFailed) return std::nullopt;
    if (const std::string* value = FDocument.Find(SectionName(subkey), name)) return *value;
    return std::nullopt;
}

void IniRegistryStore::WriteString(std::string_view subkey, std::string_view name, std::string_view value)
{
    Load();
    if (FReadFailed) {
        // The user hears of it once; the writes after it are dropped as well.
        if (FRefusalReported) return;
        FRefusalReported = true;
        throw WriteFailure(name);
    }
    FDocument.Set(SectionName(subkey), name, std::string(value));
    FKeyExists = true;
    FBatch.push_back({TChange::TKind::Write, std::string(subkey), std::string(name), std::string(value)});
}

bool IniRegistryStore::DeleteValue(std::string_view subkey, std::string_view name)
{
    Load();
    if (FReadFailed) {
        if (FRefusedName.empty()) FRefusedName = name;
        return false;
    }
    // Recorded even when this copy has no such value: another program may have written it.
    FDocument.EraseValue(SectionName(subkey), name);
    FBatch.push_back({TChange::TKind::DeleteValue, std::string(subkey), std::string(name), {}});
    return true;
}

bool IniRegistryStore::DeleteKey(std::string_view subkey)
{
    if (subkey.empty()) return true;
    Load();
    if (FReadFailed) {
        if (FRefusedName.empty()) FRefusedName = subkey;
        return false;
    }
    FDocument.EraseSection(SectionName(subkey));
    FBatch.push_back({TChange::TKind::DeleteKey, std::string(subkey), {}, {}});
    return true;
}

bool IniRegistryStore::ReadMerged(TIniDocument& merged) const
{
    std::error_code ec;
    const fs::file_status entry = fs::symlink_status(FPath, ec);
    const bool absent = entry.type() == fs::file_type::not_found
        || (entry.type() == fs::file_type::symlink && fs::status(FPath, ec).type() == fs::file_type::not_found);
    TIniDocument now;
    if (!absent) {
        try {
            now = TIniDocument::Parse(ReadFileBytes(FPath));
        } catch (const EQuillrunError&) {
            return false;
        }
    }
    for (const TChange& change : FBatch) Apply(now, change);
    merged = std::move(now);
    return true;
}

void IniRegistryStore::Refresh()
{
    // What is read here is what this instance's save changes: no other save may come between.
    if (!FSaveLock.Held()) FSaveLock = LockForSave(FPath + ".lock");
    Load();
    if (FReadFailed) return;
    TIniDocument merged;
    if (!ReadMerged(merged)) return; // the flush will report it
    FDocument = std::move(merged);
    std::error_code ec;
    if (fs::exists(FPath, ec)) FKeyExists = true; // another program may have made the file
}

void IniRegistryStore::Flush()
{
    const struct TUnlock {
        TFileLock& lock;
        ~TUnlock() { lock.Release(); }
    } unlock {FSaveLock};
    Load();
    if (FReadFailed) {
        if (FRefusalReported || FRefusedName.empty()) return;
        FRefusalReported = true;
        throw WriteFailure(FRefusedName);
    }
    if (FBatch.empty()) return;

    const std::string target = WriteTarget();
    bool written = true;
    if (target == FPath) {
        const std::string folder = fs::path(FPath).parent_path().string();
        written = folder.empty() || CreateFolders(folder);
    }
    // Two instances saving at once (a logout ends both) must not both read the old file and
    // each write it without the other's changes.
    if (!FSaveLock.Held()) FSaveLock = LockForSave(FPath + ".lock");

    // Other programs (a second Quillrun, an editor) may have written since this one read
    // the file: only this store's changes are made to what the file holds now.
    TIniDocument merged;
    if (!ReadMerged(merged)) throw WriteFailure(BatchName()); // what cannot be read is not replaced
    FDocument = std::move(merged);

    if (written) {
        try {
            SaveFileBytes(target, FDocument.Format());
        } catch (const EQuillrunError&) {
            written = false;
        }
    }
    // The batch stays for the next flush, so that nothing written in memory is dropped.
    if (!written) throw WriteFailure(BatchName());
    FBatch.clear();
}
