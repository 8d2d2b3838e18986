/*
 * Moves the main window's placement, the configuration fields and the recent files between the
 * program and a RegistryStore. The free functions translate one group each way; TFormStorage runs
 * them in order and decides what to write. Restore applies the stored values, then
 * RememberRestored notes what the window holds in FKnownPlacement, FKnownProperties and
 * FKnownRecentFiles. Save compares the window with those notes, so values that another program
 * stored in the meantime survive unless this window changed them too. After the flush, Save renews
 * the notes for the next comparison.
 */
#include "app/FormStorage.h"

#include "util/StrUtils.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <utility>

const char* const MainFormSection = "TfmQuillrunMain";
const char* const RecentFilesSection = "TfmQuillrunMain.MRUManager1";

namespace {

// Derives the store's value name by turning the first dot of the entry into an underscore, so
// "A.B" is stored as "A_B". The entry must contain a dot, since the position found is used as it
// is.
TStoredProperty Property(const std::string& entry, TStoredKind kind, std::string defaultValue)
{
    std::string valueName = entry;
    valueName[valueName.find('.')] = '_';
    return {entry, valueName, kind, std::move(defaultValue)};
}

// A whole decimal integer with an optional sign; nothing for any other text.
std::optional<int> ParseInt(std::string_view text)
{
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) i = 1;
    // Empty text or a sign alone has no digits and is no number.
    if (i == text.size()) return std::nullopt;
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
        // Checked after each digit, so a long run of digits cannot overflow the sum. The limit is
        // one above the largest int to let "-2147483648" through; the same digits without the
        // minus are refused after the loop.
        if (value > 2147483648LL) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > 2147483647LL) return std::nullopt;
    return static_cast<int>(value);
}

// A missing value and one that is not a whole number both give the fallback.
int ReadInt(const RegistryStore& store, const char* name, int fallback)
{
    const auto text = store.ReadString(MainFormSection, name);
    if (!text) return fallback;
    return ParseInt(*text).value_or(fallback);
}

// The words of a text separated by runs of blanks and commas.
std::vector<std::string_view> Words(std::string_view text)
{
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == ',')) ++i;
        const size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != ',') ++i;
        // Separators at the end of the text leave start at the end too, and this test keeps them
        // from adding an empty word. "10, 20," gives "10" and "20".
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// Word n (1-based) as a number, the fallback when it is missing or not a number.
int WordAsInt(const std::vector<std::string_view>& words, size_t n, int fallback)
{
    if (n > words.size()) return fallback;
    return ParseInt(words[n - 1]).value_or(fallback);
}

// Builds the part that ties a position to a screen size: 1920 by 1080 gives "(1920x1080)", and so
// a value name such as "NormPos(1920x1080)".
std::string ScreenSuffix(const TFormPlacement& placement)
{
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, "(%dx%d)", placement.screenWidth, placement.screenHeight);
    return suffix;
}

// The value under its screen-size suffixed name, else the plain one; empty when neither has text.
std::string ReadPositionText(const RegistryStore& store, const std::string& name, const std::string& suffix)
{
    std::string text = store.ReadString(MainFormSection, name + suffix, "");
    if (text.empty()) text = store.ReadString(MainFormSection, name, "");
    return text;
}

std::string FourInts(int a, int b, int c, int d)
{
    char text[64];
    std::snprintf(text, sizeof text, "%d,%d,%d,%d", a, b, c, d);
    return text;
}

// Finds the accessor for a property or throws. An entry that is absent, one that holds the other
// kind, and one whose get or set is empty all end in the same exception, so callers can use the
// result without checks.
template <typename Access>
const Access& AccessFor(const TPropertyAccessMap& controls, const TStoredProperty& property)
{
    const auto found = controls.find(property.entry);
    const Access* access = found == controls.end() ? nullptr : std::get_if<Access>(&found->second);
    if (!access || !access->get || !access->set)
        throw std::invalid_argument("no accessor of the right kind for " + property.entry);
    return *access;
}

} // namespace

// ---- Stored properties ----

const std::vector<TStoredProperty>& StoredProperties()
{
    // Built once, at the first call, in the order of ConfigurationFields. The member pointer's
    // type decides the kind; a Boolean default is kept as text, just as it is stored.
    static const std::vector<TStoredProperty> table = [] {
        const TConfiguration defaults = DefaultConfiguration();
        std::vector<TStoredProperty> rows;
        for (const TConfigurationField& field : ConfigurationFields()) {
            if (const auto* text = std::get_if<std::string TConfiguration::*>(&field.member))
                rows.push_back(Property(field.entry, TStoredKind::Text, defaults.**text));
            else
                rows.push_back(Property(field.entry, TStoredKind::Boolean,
                                        BoolToText(defaults.*std::get<bool TConfiguration::*>(field.member))));
        }
        return rows;
    }();
    return table;
}

// Makes accessors that work directly on a configuration. They hold config by reference, so it must
// outlive the map; the member pointer, the entry and the callback are copied into them.
TPropertyAccessMap AccessOf(TConfiguration& config, std::function<void(const std::string& entry)> changed)
{
    TPropertyAccessMap access;
    for (const TConfigurationField& field : ConfigurationFields()) {
        const std::string entry = field.entry;
        if (const auto* text = std::get_if<std::string TConfiguration::*>(&field.member)) {
            const auto member = *text;
            access.emplace(entry, TTextAccess {[&config, member] { return config.*member; },
                                               [&config, member, entry, changed](const std::string& value) {
                                                   config.*member = value;
                                                   if (changed) changed(entry);
                                               }});
        } else {
            const auto member = std::get<bool TConfiguration::*>(field.member);
            access.emplace(entry, TBooleanAccess {[&config, member] { return config.*member; },
                                                  [&config, member, entry, changed](bool value) {
                                                      // Compared before the assignment, because only a
                                                      // real change of log carries over to
                                                      // logFileNameEnabled. Setting log to the value it
                                                      // already has leaves that field alone, while the
                                                      // callback runs in both cases.
                                                      const bool clicked = config.*member != value;
                                                      config.*member = value;
                                                      if (member == &TConfiguration::log && clicked)
                                                          config.logFileNameEnabled = value;
                                                      if (changed) changed(entry);
                                                  }});
        }
    }
    return access;
}

// Calls AccessFor only for its exception. The TFormStorage constructor runs this, so a missing
// accessor shows up before anything is read or written.
void CheckPropertyAccess(const TPropertyAccessMap& controls)
{
    for (const auto& property : StoredProperties()) {
        if (property.kind == TStoredKind::Text) AccessFor<TTextAccess>(controls, property);
        else AccessFor<TBooleanAccess>(controls, property);
    }
}

// Applies the stored texts through the accessors, in table order. The control's present value
// serves as the default, so a missing value leaves a Boolean as it is and sets a text to its own
// trimmed content.
void RestoreStoredProperties(const RegistryStore& store, const TPropertyAccessMap& controls)
{
    for (const auto& property : StoredProperties()) {
        // A value that is not a string is passed over and the control keeps what it has.
        if (store.ValueType(MainFormSection, property.valueName) == TRegValueType::Other) continue;
        if (property.kind == TStoredKind::Text) {
            const auto& control = AccessFor<TTextAccess>(controls, property);
            control.set(TrimBlanksAndControls(store.ReadString(MainFormSection, property.valueName, control.get())));
        } else {
            const auto& control = AccessFor<TBooleanAccess>(controls, property);
            const std::string value =
                TrimBlanksAndControls(store.ReadString(MainFormSection, property.valueName, BoolToText(control.get())));
            // Any text other than these two words, in whatever case, leaves the control untouched.
            if (SameTextAscii(value, "False")) control.set(false);
            else if (SameTextAscii(value, "True")) control.set(true);
        }
    }
}

// Gives the texts exactly as a save would write them, trimmed. Save and RememberRestored both
// compare these, so blanks around a control's text do not count as a change.
std::vector<std::pair<std::string, std::string>> StoredPropertyValues(const TPropertyAccessMap& controls)
{
    std::vector<std::pair<std::string, std::string>> values;
    for (const auto& property : StoredProperties()) {
        if (property.kind == TStoredKind::Text)
            values.emplace_back(property.valueName,
                                TrimBlanksAndControls(AccessFor<TTextAccess>(controls, property).get()));
        else
            values.emplace_back(property.valueName, BoolToText(AccessFor<TBooleanAccess>(controls, property).get()));
    }
    return values;
}

// Writes every property without comparing; TFormStorage goes through SaveValues instead.
void SaveStoredProperties(RegistryStore& store, const TPropertyAccessMap& controls)
{
    for (const auto& [name, text] : StoredPropertyValues(controls)) store.WriteString(MainFormSection, name, text);
}

// ---- Window placement ----

std::optional<TFormPlacement> RestorePlacement(const RegistryStore& store, const TFormPlacement& current)
{
    // Starting from the current placement keeps whatever the store lacks. The stored ShowCmd and
    // Visible values are not read here.
    TFormPlacement placement = current;
    if (!current.visible) placement.showCmd = 0; // applying it must not show the window
    placement.flags = ReadInt(store, "Flags", current.flags);
    const std::string suffix = ScreenSuffix(current);

    const std::string minMax = ReadPositionText(store, "MinMaxPos", suffix);
    if (!minMax.empty()) {
        const auto words = Words(minMax);
        // Missing or unreadable numbers become 0 here, whereas the normal rectangle below falls
        // back to the window's present edges: "10,20" moves left and top and keeps right and
        // bottom.
        placement.minPosition = {WordAsInt(words, 1, 0), WordAsInt(words, 2, 0)};
        placement.maxPosition = {WordAsInt(words, 3, 0), WordAsInt(words, 4, 0)};
    }
    const std::string normal = ReadPositionText(store, "NormPos", suffix);
    if (!normal.empty()) {
        const auto words = Words(normal);
        const TFormRect& now = current.normalPosition;
        placement.normalPosition = {WordAsInt(words, 1, now.left), WordAsInt(words, 2, now.top),
                                    WordAsInt(words, 3, now.right), WordAsInt(words, 4, now.bottom)};
    }
    // With no stored setting the current one is assumed, so the comparison below does not reject
    // the placement.
    const int pixelsPerInch = ReadInt(store, "PixelsPerInch", current.pixelsPerInch);

    // A rectangle stored at another pixels-per-inch setting would come out at the wrong size.
    if ((minMax.empty() && normal.empty()) || pixelsPerInch != current.pixelsPerInch
        || placement.normalPosition.left >= placement.normalPosition.right)
        return std::nullopt;
    return placement;
}

// Both positions are listed twice: under the name for this screen size, which ReadPositionText
// tries first, and under the plain name, which serves when another screen size has no entry of its
// own. The moment affects only Visible.
std::vector<std::pair<std::string, std::string>> PlacementValues(const TFormPlacement& placement, TSaveMoment moment)
{
    const std::string suffix = ScreenSuffix(placement);
    const std::string minMax = FourInts(placement.minPosition.x, placement.minPosition.y,
                                        placement.maxPosition.x, placement.maxPosition.y);
    const TFormRect& r = placement.normalPosition;
    const std::string normal = FourInts(r.left, r.top, r.right, r.bottom);
    return {{"Flags", std::to_string(placement.flags)},
            {"ShowCmd", std::to_string(placement.showCmd)},
            {"PixelsPerInch", std::to_string(placement.pixelsPerInch)},
            {"MinMaxPos" + suffix, minMax},
            {"MinMaxPos", minMax},
            {"NormPos" + suffix, normal},
            {"NormPos", normal},
            {"Visible", moment == TSaveMoment::Closing ? "0" : "1"}};
}

void SavePlacement(RegistryStore& store, const TFormPlacement& placement, TSaveMoment moment)
{
    for (const auto& [name, text] : PlacementValues(placement, moment)) store.WriteString(MainFormSection, name, text);
}

namespace {

// One axis of FitIntoArea: the start and length of the window on the area's span.
std::pair<long long, long long> FitSpan(long long start, long long length, long long areaStart, long long areaLength,
                                        long long minLength)
{
    // The length is settled first, then the far edge, then the near one. On a span from 0 to 1920,
    // a window at 1800 with length 800 moves to 1120. Doing the near edge last means that a
    // minimum longer than the area overhangs at the far end and the start stays inside.
    length = std::max(std::min(length, areaLength), minLength);
    if (start + length > areaStart + areaLength) start = areaStart + areaLength - length;
    if (start < areaStart) start = areaStart;
    return {start, length};
}

} // namespace

// The edges are subtracted as long long because the distance between two ints may not fit in an
// int. A negative minimum counts as 0.
TFormRect FitIntoArea(const TFormRect& rect, const TFormRect& area, int minWidth, int minHeight)
{
    const auto [left, width] = FitSpan(rect.left, static_cast<long long>(rect.right) - rect.left, area.left,
                                       static_cast<long long>(area.right) - area.left, std::max(minWidth, 0));
    const auto [top, height] = FitSpan(rect.top, static_cast<long long>(rect.bottom) - rect.top, area.top,
                                       static_cast<long long>(area.bottom) - area.top, std::max(minHeight, 0));
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(left + width),
            static_cast<int>(top + height)};
}

// ---- Recent files ----

namespace {
std::string ItemName(size_t index) { return "Item_" + std::to_string(index); }
} // namespace

void RestoreRecentFiles(const RegistryStore& store, TMruList& list)
{
    list.Clear();
    // Runs from the highest position down, because the entry added last becomes the newest; Item_0
    // thus ends up first. Gaps are skipped, which closes them up in the list.
    for (size_t n = TMruList::Capacity; n-- > 0;) {
        const std::string path = store.ReadString(RecentFilesSection, ItemName(n), "");
        if (!path.empty()) list.Add(path);
    }
}

void SaveRecentFiles(RegistryStore& store, const TMruList& list)
{
    // Deleting the key first keeps a shorter list from leaving old items behind.
    store.DeleteKey(RecentFilesSection);
    const auto& items = list.Items();
    for (size_t i = 0; i < items.size(); ++i) store.WriteString(RecentFilesSection, ItemName(i), items[i]);
}

TMruList MergeRecentFiles(const TMruList& stored, const std::vector<std::string>& before, const TMruList& now)
{
    // Only additions change the list: `now` is its added entries, newest first, over what
    // is left of `before`. The shortest such run of added entries is this window's part.
    const auto& items = now.Items();
    // The answer when no smaller count fits: all entries of this window count as added.
    size_t added = items.size();
    for (size_t count = 0; count < items.size(); ++count) {
        TMruList replay(now.Rule());
        // Both replays add the oldest entry first, so the newest ends on top. With before B, A and
        // now C, B, A, count 0 yields B, A and fails, and count 1 yields the list. Merged into a
        // stored D, B, this gives C, D, B.
        for (auto it = before.rbegin(); it != before.rend(); ++it) replay.Add(*it);
        for (size_t i = count; i-- > 0;) replay.Add(items[i]);
        if (replay.Items() == items) {
            added = count;
            break;
        }
    }
    TMruList merged = stored;
    for (size_t i = added; i-- > 0;) merged.Add(items[i]);
    return merged;
}

// ---- The whole storage ----

namespace {

// The value's text when the store holds it as a string; nothing when it is missing or of
// another type.
std::optional<std::string> StringValue(const RegistryStore& store, std::string_view subkey, std::string_view name)
{
    if (store.ValueType(subkey, name) != TRegValueType::String) return std::nullopt;
    return store.ReadString(subkey, name);
}

// Whether the store holds exactly the list, as SaveRecentFiles writes it.
bool HoldsRecentFiles(const RegistryStore& store, const std::vector<std::string>& items)
{
    // Looks at every position up to the capacity: those within the list must hold its text, and
    // those after it must be missing altogether, so a leftover value of any type counts as a
    // difference.
    for (size_t i = 0; i < TMruList::Capacity; ++i) {
        const auto value = StringValue(store, RecentFilesSection, ItemName(i));
        if (i < items.size() ? value != items[i] : store.ValueType(RecentFilesSection, ItemName(i)) != TRegValueType::Missing)
            return false;
    }
    return true;
}

} // namespace

// Rejects a window without placement or property accessors at once. The recentFilesChanged
// callback is optional and is tested before each call.
TFormStorage::TFormStorage(RegistryStore& store, TMruList& recentFiles, TFormStorageWindow window)
    : FStore(store), FRecentFiles(recentFiles), FWindow(std::move(window))
{
    if (!FWindow.getPlacement || !FWindow.setPlacement) throw std::invalid_argument("no placement accessor");
    CheckPropertyAccess(FWindow.properties);
}

// Collects the raw texts the store holds under the given names, leaving out names that are missing
// or have another type. The texts passed in are ignored.
std::map<std::string, std::string> TFormStorage::StoredTexts(const TValueTexts& values) const
{
    std::map<std::string, std::string> texts;
    for (const auto& [name, text] : values)
        if (auto stored = StringValue(FStore, MainFormSection, name)) texts.emplace(name, std::move(*stored));
    return texts;
}

// Applies placement, recent files and properties in this order, and returns at once when the
// lifecycle says it was done before. An exception still reaches the caller, but only after the
// known values are recorded.
void TFormStorage::Restore()
{
    if (FLifecycle.Restored()) return;
    FLifecycle.RestoreStarted();
    FStore.CreateKey("");
    std::map<std::string, std::string> placementReads;
    std::map<std::string, std::string> propertyReads;
    try {
        const TFormPlacement current = FWindow.getPlacement();
        // Only the names matter here, so either moment would do.
        const auto stored = StoredTexts(PlacementValues(current, TSaveMoment::Closing));
        if (const auto placement = RestorePlacement(FStore, current)) FWindow.setPlacement(*placement);
        // Assigned only after the placement was applied. If reading or applying it throws, the
        // reads stay empty and no stored text is noted as one that the window had to change.
        placementReads = stored;
        try {
            RestoreRecentFiles(FStore, FRecentFiles);
        } catch (...) {
            if (FWindow.recentFilesChanged) FWindow.recentFilesChanged(); // the menu shows what was read
            throw;
        }
        if (FWindow.recentFilesChanged) FWindow.recentFilesChanged();
        const auto storedProperties = StoredTexts(StoredPropertyValues(FWindow.properties));
        RestoreStoredProperties(FStore, FWindow.properties);
        propertyReads = storedProperties;
    } catch (...) {
        // Whatever was applied before the failure is now the window's state, and later saves must
        // be measured against that.
        RememberRestored(placementReads, propertyReads);
        throw;
    }
    RememberRestored(placementReads, propertyReads);
}

// Records for each value the text the window holds now and, only if it differs, the raw text the
// store had. A stored " a" shown as "a" is kept as that pair, which lets SaveValues replace the
// untrimmed text later.
void TFormStorage::RememberRestored(const std::map<std::string, std::string>& placementReads,
                                    const std::map<std::string, std::string>& propertyReads)
{
    const auto remember = [](const TValueTexts& values, const std::map<std::string, std::string>& reads) {
        TKnownValues known;
        for (const auto& [name, text] : values) {
            const auto read = reads.find(name);
            known[name] = {read != reads.end() && read->second != text ? std::optional(read->second) : std::nullopt, text};
        }
        return known;
    };
    // Noted with the Closing moment, so Visible is known as "0". A first save at Destroying has
    // "1" there and therefore writes the whole placement.
    FKnownPlacement = remember(PlacementValues(FWindow.getPlacement(), TSaveMoment::Closing), placementReads);
    FKnownProperties = remember(StoredPropertyValues(FWindow.properties), propertyReads);
    FKnownRecentFiles = FRecentFiles.Items();
}

// The lifecycle decides whether closing still has a save to make; SaveOnDestroy asks it the same
// for its own moment.
void TFormStorage::SaveOnClose()
{
    if (FLifecycle.TakeCloseSave()) Save(TSaveMoment::Closing);
}

void TFormStorage::SaveOnDestroy()
{
    if (FLifecycle.TakeDestroySave()) Save(TSaveMoment::Destroying);
}

// A value is written when this window changed it since it last read or wrote it; when the
// store lacks it (or holds another type); or when the restore read a text it had to change
// (blanks trimmed, a click rule) and the store still holds that text. Any other value in the
// store is another program's to keep.
void TFormStorage::SaveValues(const TValueTexts& values, TKnownValues& known, bool whole)
{
    for (const auto& [name, text] : values) {
        const auto found = known.find(name);
        // A name without a note counts as changed.
        const bool changed = found == known.end() || found->second.own != text;
        bool write = whole || changed;
        if (!write) {
            const auto stored = StringValue(FStore, MainFormSection, name);
            // Reached only for values this window left alone. If " a" was read and shown as "a", a
            // store still holding " a" gets "a", but a "b" written by another program stays.
            write = !stored || (found->second.read && stored == found->second.read);
        }
        if (write) FStore.WriteString(MainFormSection, name, text);
    }
}

// Brings the stored list up to date without dropping what other programs added to it, and writes
// only when the store does not already hold the result.
void TFormStorage::SaveRecentFileChanges()
{
    // Read into a separate list, so the one this window shows is not altered by the save.
    TMruList stored(FRecentFiles.Rule());
    bool readable = true;
    try {
        RestoreRecentFiles(FStore, stored);
    } catch (const EQuillrunError&) {
        readable = false; // a value of another type: this window's list mends it
    }
    const bool changed = FRecentFiles.Items() != FKnownRecentFiles;
    // Three cases: an unreadable store takes this window's list whole, a changed list has its
    // additions merged into the stored one, and an unchanged list leaves the stored one to stand.
    const TMruList list = !readable ? FRecentFiles : changed ? MergeRecentFiles(stored, FKnownRecentFiles, FRecentFiles) : stored;
    // A list stored with gaps, repeats or extra positions is written back in order.
    if (!readable || !HoldsRecentFiles(FStore, list.Items())) SaveRecentFiles(FStore, list);
}

void TFormStorage::Save(TSaveMoment moment)
{
    // What other programs stored since this window read the store.
    FStore.Refresh();
    FStore.CreateKey("");
    // The placement describes one window: written whole when any part of it changed.
    const TValueTexts placement = PlacementValues(FWindow.getPlacement(), moment);
    bool placementChanged = false;
    for (const auto& [name, text] : placement) {
        const auto found = FKnownPlacement.find(name);
        placementChanged = placementChanged || found == FKnownPlacement.end() || found->second.own != text;
    }
    // The Boolean passed as the last argument makes one changed value, say a moved left edge,
    // rewrite every placement value, so that the stored parts belong together. Properties are
    // independent and pass false.
    SaveValues(placement, FKnownPlacement, placementChanged);
    SaveRecentFileChanges();
    const TValueTexts properties = StoredPropertyValues(FWindow.properties);
    SaveValues(properties, FKnownProperties, false);
    // The notes below are renewed only after the flush. If a step up to here throws, they keep
    // their former content, and the next save still sees the same changes.
    FStore.Flush();

    // From here on, only changes made after this save are this window's to write.
    FKnownPlacement.clear();
    // No read text is noted any more: SaveValues has already replaced those that were still in the
    // store.
    for (const auto& [name, text] : placement) FKnownPlacement[name] = {std::nullopt, text};
    FKnownProperties.clear();
    for (const auto& [name, text] : properties) FKnownProperties[name] = {std::nullopt, text};
    // This is the window's own list, not the merged one, because the next merge has to replay this
    // window's additions from here.
    FKnownRecentFiles = FRecentFiles.Items();
}
