#pragma once
// The settings store of the current user: the key "software\Quillrun" with its values and
// named subkeys, string values and 32-bit integer values. Backends: IniRegistryStore (one
// INI file, POSIX; an integer is its decimal text there) and Win32RegistryStore
// (HKEY_CURRENT_USER\software\Quillrun; integers are DWORD values).
//
// A subkey is named by a path relative to the program's key; "" is the key itself.
// Failures the user must see raise EQuillrunError with the registry's messages.
#include "util/Errors.h"

#include <charconv>
#include <cstdint>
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
    // Reads again what other programs may have changed since the store was read, for a
    // store that keeps a copy (the INI file); its changes not flushed yet stay on top.
    virtual void Refresh() {}

    std::string ReadString(std::string_view subkey, std::string_view name, std::string_view fallback) const
    {
        auto value = ReadString(subkey, name);
        return value ? *value : std::string(fallback);
    }

    // Whether integers are values of a type of their own (the registry's DWORD). Where they
    // are not, an integer is stored as its decimal text and reads back from such a text.
    virtual bool TypedIntegers() const { return false; }
    // The integer value; nothing when the key or value is missing. A value that is no
    // integer (of another type, or a text that is no 32-bit number) raises
    // "Invalid data type for '<name>'".
    virtual std::optional<std::uint32_t> ReadInteger(std::string_view subkey, std::string_view name) const
    {
        const auto text = ReadString(subkey, name);
        if (!text) return std::nullopt;
        return IntegerFromText(*text, name);
    }
    // Raises "Failed to set data for '<name>'" as WriteString does. As text the value is
    // written signed, as a 32-bit integer reads in decimal: 0x80000005 is "-2147483643".
    virtual void WriteInteger(std::string_view subkey, std::string_view name, std::uint32_t value)
    {
        WriteString(subkey, name, std::to_string(static_cast<std::int32_t>(value)));
    }

    // A stored integer's decimal text, signed or unsigned 32-bit; anything else raises
    // "Invalid data type for '<name>'".
    static std::uint32_t IntegerFromText(std::string_view text, std::string_view name)
    {
        long long value = 0;
        const char* last = text.data() + text.size();
        const auto [end, error] = std::from_chars(text.data(), last, value);
        if (text.empty() || error != std::errc() || end != last || value < INT32_MIN || value > UINT32_MAX)
            throw EQuillrunError("Invalid data type for '" + std::string(name) + "'");
        return static_cast<std::uint32_t>(value);
    }
};

// The store of the current user on this platform (each backend file defines it).
std::unique_ptr<RegistryStore> CreateUserRegistryStore();
