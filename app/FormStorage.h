#pragma once
// The settings storage of the main window: its placement, the recent-files list and the
// configuration controls, restored from and saved to the settings store.
//
// Layout in the store: subkey "TfmQuillrunMain" holds the placement values and the stored
// properties; subkey "TfmQuillrunMain.MRUManager1" holds "Item_0".."Item_9", the most
// recent first. Every value is a string.
//
// The window hands over its controls as get/set pairs keyed by entry name
// ("edJRE.Text"); the storage does the reading, trimming, matching and writing.
//
// Several programs may share the store (two windows on one profile, an editor on the
// settings file): a save writes only what this window changed since it read the store,
// fills in values the store lacks, and leaves every other value as it finds it then.
#include "exec/Configuration.h"
#include "app/MruList.h"
#include "util/RegistryStore.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

extern const char* const MainFormSection;    // "TfmQuillrunMain"
extern const char* const RecentFilesSection; // "TfmQuillrunMain.MRUManager1"

// ---- Stored properties ----

enum class TStoredKind { Text, Boolean };

struct TStoredProperty {
    std::string entry;        // component and property: "edJRE.Text"
    std::string valueName;    // the value in the store: "edJRE_Text"
    TStoredKind kind;
    std::string defaultValue; // the control's value when nothing is stored (a Boolean as "True"/"False")
};

// The seventeen stored properties of the configuration, in the order they are restored and
// saved.
const std::vector<TStoredProperty>& StoredProperties();

struct TTextAccess {
    std::function<std::string()> get;
    std::function<void(const std::string&)> set;
};
struct TBooleanAccess {
    std::function<bool()> get;
    std::function<void(bool)> set; // setting a check box to a new value acts like a click
};
using TPropertyAccess = std::variant<TTextAccess, TBooleanAccess>;
// Keyed by entry name; a Text entry needs a TTextAccess, a Boolean entry a TBooleanAccess.
using TPropertyAccessMap = std::map<std::string, TPropertyAccess, std::less<>>;

// Accessors over a configuration value, one per stored property. Setting a value calls
// changed with its entry, so that whoever shows the value can follow. Setting "cbLog.Checked"
// to a new value acts like a click on the box: the log file's name becomes editable exactly
// when the box is checked.
TPropertyAccessMap AccessOf(TConfiguration& config, std::function<void(const std::string& entry)> changed = {});

// Raises std::invalid_argument when an entry of the table has no accessor of its kind.
void CheckPropertyAccess(const TPropertyAccessMap& controls);

// Reads every stored property in table order and sets the control: a missing value keeps
// the control's current value; blanks and control characters are trimmed from both ends;
// a Boolean takes "True"/"False" in any letter case and ignores any other text; a value of
// another type than a string is skipped.
void RestoreStoredProperties(const RegistryStore& store, const TPropertyAccessMap& controls);
// Writes every stored property in table order: trimmed text, or "True"/"False".
void SaveStoredProperties(RegistryStore& store, const TPropertyAccessMap& controls);
// The value names and texts that SaveStoredProperties writes, in its order.
std::vector<std::pair<std::string, std::string>> StoredPropertyValues(const TPropertyAccessMap& controls);

// ---- Window placement ----

struct TFormPoint {
    int x = 0;
    int y = 0;
    bool operator==(const TFormPoint&) const = default;
};
struct TFormRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const TFormRect&) const = default;
};

// The window's placement (the fields of a Win32 WINDOWPLACEMENT) with the screen facts
// that go with it.
struct TFormPlacement {
    int flags = 0;
    int showCmd = 1;            // 2 (minimized) when the application is minimized
    TFormPoint minPosition;
    TFormPoint maxPosition;
    TFormRect normalPosition;   // current: left, top, left + width, top + height
    int pixelsPerInch = 96;     // of the screen
    int screenWidth = 0;        // pixels
    int screenHeight = 0;
    bool visible = false;       // whether the window is shown yet
    bool operator==(const TFormPlacement&) const = default;
};

enum class TSaveMoment { Closing, Destroying }; // "Visible" is stored as "0" or "1"

// The placement to apply, or nothing when the stored one is not to be used (none stored,
// another pixels-per-inch setting, or left >= right). The window state is not restored.
// A value of another type than a string raises "Invalid data type for '<name>'".
std::optional<TFormPlacement> RestorePlacement(const RegistryStore& store, const TFormPlacement& current);
// Writes Flags, ShowCmd, PixelsPerInch, MinMaxPos with and without the "(WxH)" screen
// suffix, NormPos likewise, and Visible, in that order.
void SavePlacement(RegistryStore& store, const TFormPlacement& placement, TSaveMoment moment);
// The value names and texts that SavePlacement writes, in its order.
std::vector<std::pair<std::string, std::string>> PlacementValues(const TFormPlacement& placement, TSaveMoment moment);

// A window rectangle (its frame) kept inside an area, the screen's available part: moved
// into the area, then shrunk where it is larger, but never below the minimum size. A window
// whose minimum size exceeds the area keeps its left and top edges on the area's, so that
// its title and menus stay reachable.
TFormRect FitIntoArea(const TFormRect& rect, const TFormRect& area, int minWidth, int minHeight);

// ---- Recent files ----

// Clears the list, then adds Item_9 down to Item_0, each at the top when not empty.
// A value of another type raises "Invalid data type for '<name>'", leaving the entries
// added so far.
void RestoreRecentFiles(const RegistryStore& store, TMruList& list);
// Replaces the subkey with Item_0..Item_<n-1> in list order.
void SaveRecentFiles(RegistryStore& store, const TMruList& list);
// The list another program stored (stored) with this window's additions made to it: the
// entries that `now` has put on top of `before` (the list as this window read it), added
// again in the order they were added. Every entry keeps its place in stored otherwise.
TMruList MergeRecentFiles(const TMruList& stored, const std::vector<std::string>& before, const TMruList& now);

// ---- The whole storage ----

// When to save: only in a run in which a restore took place; at every close that goes
// ahead (with "Visible" "0"), and at destruction (with "1") only when no close saved.
class TStorageLifecycle {
public:
    void RestoreStarted() { FRestored = true; }
    bool Restored() const { return FRestored; }
    bool Saved() const { return FSaved; }
    // True when the settings are to be saved at a close; they then count as saved.
    bool TakeCloseSave()
    {
        if (!FRestored) return false;
        FSaved = true;
        return true;
    }
    // True when the settings are to be saved at destruction; they then count as saved.
    bool TakeDestroySave()
    {
        if (!FRestored || FSaved) return false;
        FSaved = true;
        return true;
    }

private:
    bool FRestored = false;
    bool FSaved = false;
};

// What the window supplies.
struct TFormStorageWindow {
    std::function<TFormPlacement()> getPlacement;
    std::function<void(const TFormPlacement&)> setPlacement;
    std::function<void()> recentFilesChanged; // rebuild the "Recent" menu; may be empty
    TPropertyAccessMap properties;
};

class TFormStorage {
public:
    // Raises std::invalid_argument when a stored property has no accessor of its kind.
    TFormStorage(RegistryStore& store, TMruList& recentFiles, TFormStorageWindow window);

    // At the first show: opens (creates) the key, then restores the placement, the recent
    // files (and has the menu rebuilt) and the stored properties. Only the first call
    // restores. A placement or recent-file value of another type than a string raises
    // EQuillrunError; what was restored before it stays.
    void Restore();
    // When closing goes ahead (also a close that waits, and again at the real close):
    // saves with "Visible" "0" unless no restore took place, then flushes the store once.
    // Only what changed since the restore or the last save is written, over what the store
    // holds now; a value the store lacks is filled in. A write failure raises EQuillrunError
    // ("Failed to set data for '<name>'") and the values after it are not written.
    void SaveOnClose();
    // During the window's destruction: saves with "Visible" "1", unless no restore took
    // place or a close saved already.
    void SaveOnDestroy();

    const TStorageLifecycle& Lifecycle() const { return FLifecycle; }

private:
    // What a value was when this window last read or wrote it.
    struct TKnownValue {
        std::optional<std::string> read; // the stored text the restore read, when it changed it
        std::string own;                 // the window's text then
    };
    using TKnownValues = std::map<std::string, TKnownValue, std::less<>>;
    using TValueTexts = std::vector<std::pair<std::string, std::string>>;

    void Save(TSaveMoment moment);
    // Remembers the window's values after a restore (reads: what the store held for the
    // values the restore took; nothing for the others).
    void RememberRestored(const std::map<std::string, std::string>& placementReads,
                          const std::map<std::string, std::string>& propertyReads);
    // Writes the values that are to be written of a group; all of them when `whole`.
    void SaveValues(const TValueTexts& values, TKnownValues& known, bool whole);
    void SaveRecentFileChanges();
    std::map<std::string, std::string> StoredTexts(const TValueTexts& values) const;

    RegistryStore& FStore;
    TMruList& FRecentFiles;
    TFormStorageWindow FWindow;
    TStorageLifecycle FLifecycle;
    TKnownValues FKnownPlacement;
    TKnownValues FKnownProperties;
    std::vector<std::string> FKnownRecentFiles;
};
