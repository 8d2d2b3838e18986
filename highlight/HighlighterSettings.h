#pragma once
// The tokenizer's settings in the settings store. Under the highlighter's key: the value
// "KeyWords" (the keyword list's text) and one subkey per attribute, named after it, with
// the integer values "Background", "Foreground" and "Style": colours in the platform's layout
// (0x00BBGGRR, see TColor), the style as its bits. The store keeps integers in its own way:
// DWORD values in the registry, decimal text in the settings file.
#include <string>

class RegistryStore;
class TmwMyGeneralSyn;

// Key missing: false, nothing changes and nothing is created. Else "KeyWords", when
// present, replaces the keyword list as it is (no upper-casing); then the attributes in
// their order, each value only when present. Stops at the first attribute subkey that is
// missing and returns false then. A stored number that is not a 32-bit integer raises.
// In the registry, a colour stored as text is the older form (red in the high byte) and is
// read as such; in the settings file the two forms cannot be told apart, and the file is
// read in the current one.
bool LoadHighlighterSettings(const RegistryStore& store, const std::string& keyPath, TmwMyGeneralSyn& highlighter);
// Creates the key and the attributes' subkeys and writes every value; false when a key can
// be neither opened nor created.
bool SaveHighlighterSettings(RegistryStore& store, const std::string& keyPath, TmwMyGeneralSyn& highlighter);
