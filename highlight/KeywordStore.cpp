#include "highlight/KeywordStore.h"

#include "util/RegistryStore.h"
#include "util/TextFile.h"
#include "highlight/DefaultKeywords.h"
#include "util/FileSystem.h"

namespace {

// The program's key itself.
constexpr const char* kKey = "";
constexpr const char* kValueName = "KeyWords";

} // namespace

void LoadDefaultKeywords(TKeywordList& list)
{
    // Sorted once: the defaults are loaded at start-up and again when no list is stored,
    // and their 2,002 lines take longer to sort than the sorted 168 take to check.
    static const TKeywordList defaults = [] {
        TKeywordList sorted;
        sorted.Assign(DefaultKeywordLines());
        return sorted;
    }();
    list = defaults; // already sorted and unique: copied as it is
}

bool LoadKeywords(const RegistryStore& store, TKeywordList& list)
{
    if (!store.KeyExists(kKey)) return false;
    if (store.ValueType(kKey, kValueName) != TRegValueType::Missing) {
        const auto text = store.ReadString(kKey, kValueName); // raises for a non-string value
        list.SetText(text ? *text : std::string());
        return true;
    }
    LoadDefaultKeywords(list);
    return false;
}

bool SaveKeywords(RegistryStore& store, const TKeywordList& list)
{
    if (!store.CreateKey(kKey)) return false;
    store.WriteString(kKey, kValueName, list.Text());
    store.Flush();
    return true;
}

bool RestoreDefaultKeywords(RegistryStore& store, TKeywordList& list)
{
    store.Refresh(); // the key may have come from another program since it was read
    if (!store.KeyExists(kKey)) {
        store.Flush(); // nothing to write: ends the save the refresh began
        return false;
    }
    store.DeleteValue(kKey, kValueName);
    LoadDefaultKeywords(list);
    store.Flush();
    return true;
}

std::vector<std::string> ReadKeywordFile(const std::string& path)
{
    return SplitTextLines(ReadFileBytes(path));
}

void LoadKeywordFile(RegistryStore& store, const std::string& path, TKeywordList& list)
{
    const std::vector<std::string> lines = ReadKeywordFile(path);
    list.Assign(lines);
    SaveKeywords(store, list);
}
