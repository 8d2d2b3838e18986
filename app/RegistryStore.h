#pragma once
// The settings store of the current user: the key "software\Quillrun" with its values and
// named subkeys, every value a string. Backends: IniRegistryStore (one INI file, POSIX) and
// Win32RegistryStore (HKEY_CURRENT_USER\software\Quillrun).
//
// A subkey is named by a path relative to the program's key; "" is the key itself.
// Failures the user must see raise EQuillrunError with the registry's messages.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class TRegValueType { Missing, String, Other };

class RegistryStore {
public:
    virtual ~RegistryStore() = default;

    // Whether the key can be opened without creating it.
    virtual bool KeyExists(std::string_view subkey) const = 0;
    // Opens the key, creating it (and the program's key) when missing; false when it cannot.
    virtual bool CreateKey(std::string_view subkey) = 0;

    virtual TRegValueType ValueType(std::string_view subkey, std::string_view name) const = 0;
    // The string value; nothing when the key or value is missing.
    // A value of another type raises "Invalid data type for '<name>'".
    virtual std::optional<std::string> ReadString(std::string_view subkey, std::string_view name) const = 0;
    // Creates the key when needed. Raises "Failed to set data for '<name>'" on failure,
    // which a store that writes at Flush may report only then.
    virtual void WriteString(std::string_view subkey, std::string_view name, std::string_view value) = 0;
    // True when the value is gone afterwards.
    virtual bool DeleteValue(std::string_view subkey, std::string_view name) = 0;
    // Deletes the subkey with its values; true when it is gone afterwards.
    virtual bool DeleteKey(std::string_view subkey) = 0;
    // Makes the changes since the last flush lasting. A store may keep changes in memory
    // until then (the INI file) or make each at once (the registry). Raises "Failed to set
    // data for '<name>'" with the first value name of the changes that could not be kept.
    virtual void Flush() = 0;

    std::string ReadString(std::string_view subkey, std::string_view name, std::string_view fallback) const
    {
        auto value = ReadString(subkey, name);
        return value ? *value : std::string(fallback);
    }
};

// The store of the current user on this platform (each backend file defines it).
std::unique_ptr<RegistryStore> CreateUserRegistryStore();
