#pragma once
// The settings store as one INI file: values of the program's key in the section
// "[General]", each subkey a section of its own name. Every value is a string; bytes
// that would break the line format are escaped (\\, \r, \n, \xHH) and a value with
// blanks at either end is quoted.
//
// The file is read at the first use; reads and writes then work on that copy. Flush reads
// the file again, makes this store's changes to what it holds now and writes it anew (fresh
// file, then rename), so that a failed write never damages what was stored and values other
// programs wrote meanwhile stay. A save is a Refresh, the changes made from what it read, and
// the Flush: instances saving at the same time take turns through a lock on "<file>.lock"
// beside the file, held from the Refresh (or the Flush) to the end of the Flush. Comments and lines the store does not understand are kept. A file that is there but cannot be read (no read permission,
// a folder in its place, an I/O error) is never written: the store then starts empty and
// refuses every write, raising "Failed to set data for '<name>'" for the first one.
#include "util/IniDocument.h"
#include "util/RegistryStore.h"
#include "util/FileLock.h"

#include <string>
#include <vector>

class IniRegistryStore final : public RegistryStore {
public:
    // The file of the current user: $XDG_CONFIG_HOME (else ~/.config)/Quillrun/Quillrun.ini.
    static std::string DefaultPath();

    explicit IniRegistryStore(std::string filePath);

    const std::string& FilePath() const { return FPath; }

    bool KeyExists(std::string_view subkey) const override;
    // Opens the key in memory; the file is written at the next Flush.
    bool CreateKey(std::string_view subkey) override;
    TRegValueType ValueType(std::string_view subkey, std::string_view name) const override;
    std::optional<std::string> ReadString(std::string_view subkey, std::string_view name) const override;
    using RegistryStore::ReadString;
    void WriteString(std::string_view subkey, std::string_view name, std::string_view value) override;
    bool DeleteValue(std::string_view subkey, std::string_view name) override;
    bool DeleteKey(std::string_view subkey) override;
    // Reads the file again; the changes not flushed yet stay on top. Other instances' saves
    // wait from here to the end of the next Flush.
    void Refresh() override;
    // Writes the changes made since the last flush, if any, over the file as it is now:
    // values this store never wrote keep what other programs gave them, deletions included.
    void Flush() override;

    // Whether the file was there but could not be read, so that writes are refused.
    bool ReadFailed() const;

    // The file format, exposed for tests.
    using Section = TIniSection;
    static std::vector<Section> Parse(std::string_view text);
    static std::string Format(const std::vector<Section>& sections);

private:
    struct TChange {
        enum class TKind { CreateKey, Write, DeleteValue, DeleteKey } kind;
        std::string subkey;
        std::string name;
        std::string value;
    };
    void Load() const;
    bool Refuse(std::string_view name); // true when the store refuses writes (after a failed read)
    void Apply(TIniDocument& document, const TChange& change) const;
    std::string BatchName() const;
    std::string WriteTarget() const;
    // The file as it is now with this store's pending changes made to it; false (and
    // nothing changed) when the file is there but cannot be read.
    bool ReadMerged(TIniDocument& merged) const;
    static std::string SectionName(std::string_view subkey);

    std::string FPath;
    mutable bool FLoaded = false;
    mutable bool FReadFailed = false;
    mutable bool FKeyExists = false;  // the file, or the key opened in memory
    mutable TIniDocument FDocument;
    std::vector<TChange> FBatch;     // changes since the last flush
    TFileLock FSaveLock;             // held from a Refresh or Flush to the end of the Flush
    std::string FRefusedName;        // a refused write not reported yet
    bool FRefusalReported = false;
};
