// The settings store over the Win32 registry API (ANSI functions, the program's
// single-byte strings). Every operation opens the key it needs and closes it again.
#include "util/Win32RegistryStore.h"

#include "util/Errors.h"

#include <windows.h>

#include <memory>
#include <vector>

namespace {

// Owns one open registry key and closes it on every way out, exceptions included. Copying is
// barred because two owners would close the same handle. Use each object for one Open or Create: a
// second would overwrite the handle without closing the first.
class Key {
public:
    Key() = default;
    ~Key() { if (FKey) RegCloseKey(FKey); }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    bool Open(const std::string& path, REGSAM access)
    {
        return RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, access, &FKey) == ERROR_SUCCESS;
    }
    bool Create(const std::string& path, REGSAM access)
    {
        return RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                               nullptr, &FKey, nullptr) == ERROR_SUCCESS;
    }
    HKEY Handle() const { return FKey; }

private:
    HKEY FKey = nullptr;
};

// Both kinds count as strings, but a REG_EXPAND_SZ value is returned as stored, with its
// %variables% unexpanded.
bool IsString(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

[[noreturn]] void InvalidType(std::string_view name)
{
    throw EQuillrunError("Invalid data type for '" + std::string(name) + "'");
}

} // namespace

// The POSIX source defines the same function, so a build must link only one of the two.
std::unique_ptr<RegistryStore> CreateUserRegistryStore()
{
    return std::make_unique<Win32RegistryStore>();
}

Win32RegistryStore::Win32RegistryStore(std::string keyPath) : FKeyPath(std::move(keyPath)) {}

// An empty subkey means the program's own key; "Recent" under the default path gives
// "software\Quillrun\Recent".
std::string Win32RegistryStore::PathOf(std::string_view subkey) const
{
    return subkey.empty() ? FKeyPath : FKeyPath + "\\" + std::string(subkey);
}

// A key that exists but may not be read also counts as missing.
bool Win32RegistryStore::KeyExists(std::string_view subkey) const
{
    Key key;
    return key.Open(PathOf(subkey), KEY_READ);
}

bool Win32RegistryStore::CreateKey(std::string_view subkey)
{
    Key key;
    // Succeeds for an existing key too, and creates missing parent keys on the way.
    return key.Create(PathOf(subkey), KEY_READ | KEY_WRITE);
}

TRegValueType Win32RegistryStore::ValueType(std::string_view subkey, std::string_view name) const
{
    Key key;
    if (!key.Open(PathOf(subkey), KEY_READ)) return TRegValueType::Missing;
    DWORD type = REG_NONE;
    // A string_view need not end in NUL, which the ANSI functions require, hence the copy.
    const std::string valueName(name);
    if (RegQueryValueExA(key.Handle(), valueName.c_str(), nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS)
        return TRegValueType::Missing;
    return IsString(type) ? TRegValueType::String : TRegValueType::Other;
}

std::optional<std::string> Win32RegistryStore::ReadString(std::string_view subkey, std::string_view name) const
{
    Key key;
    if (!key.Open(PathOf(subkey), KEY_READ)) return std::nullopt;
    const std::string valueName(name);
    DWORD type = REG_NONE;
    DWORD size = 0;
    // With no buffer given, this query reports just the type and the size in bytes.
    LONG result = RegQueryValueExA(key.Handle(), valueName.c_str(), nullptr, &type, nullptr, &size);
    if (result != ERROR_SUCCESS) return std::nullopt;
    if (!IsString(type)) InvalidType(name);
    std::vector<char> data;
    // The value may grow between the two queries; ask again until it fits.
    do {
        // The extra byte keeps the buffer from being empty for a value of size 0. If a value of 6
        // bytes grows to 10, the 7-byte buffer fails with ERROR_MORE_DATA, size becomes 10 and the
        // next round offers 11.
        data.resize(size + 1);
        size = static_cast<DWORD>(data.size());
        result = RegQueryValueExA(key.Handle(), valueName.c_str(), nullptr, &type,
                                  reinterpret_cast<BYTE*>(data.data()), &size);
    } while (result == ERROR_MORE_DATA);
    if (result != ERROR_SUCCESS) return std::nullopt; // gone, or unreadable: as if absent
    // The type is checked again because the value may have been replaced between the queries.
    if (!IsString(type)) InvalidType(name);
    // The stored size counts the terminating NUL, when there is one.
    std::string value(data.data(), size);
    while (!value.empty() && value.back() == '\0') value.pop_back();
    return value;
}

void Win32RegistryStore::WriteString(std::string_view subkey, std::string_view name, std::string_view value)
{
    const std::string valueName(name);
    Key key;
    const std::string data(value); // with its terminating NUL
    // Create opens the key or makes it when absent, so no CreateKey call is needed first. The size
    // includes the NUL: "abc" is stored as 4 bytes.
    if (!key.Create(PathOf(subkey), KEY_WRITE)
        || RegSetValueExA(key.Handle(), valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                          static_cast<DWORD>(data.size() + 1)) != ERROR_SUCCESS)
        throw EQuillrunError("Failed to set data for '" + valueName + "'");
}

std::optional<std::uint32_t> Win32RegistryStore::ReadInteger(std::string_view subkey, std::string_view name) const
{
    Key key;
    if (!key.Open(PathOf(subkey), KEY_READ)) return std::nullopt;
    const std::string valueName(name);
    DWORD type = REG_NONE;
    DWORD size = 0;
    // The type is asked for without data first: a longer value of another type would otherwise
    // fail with ERROR_MORE_DATA and look absent instead of raising the type error.
    if (RegQueryValueExA(key.Handle(), valueName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    if (type != REG_DWORD) InvalidType(name);
    DWORD value = 0;
    size = sizeof value;
    if (RegQueryValueExA(key.Handle(), valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size)
        != ERROR_SUCCESS)
        return std::nullopt; // gone in between: as if absent
    // The registry does not enforce four bytes for a REG_DWORD, and a shorter one would fill only
    // part of value.
    if (type != REG_DWORD || size != sizeof value) InvalidType(name);
    return static_cast<std::uint32_t>(value);
}

void Win32RegistryStore::WriteInteger(std::string_view subkey, std::string_view name, std::uint32_t value)
{
    const std::string valueName(name);
    Key key;
    const DWORD data = value;
    if (!key.Create(PathOf(subkey), KEY_WRITE)
        || RegSetValueExA(key.Handle(), valueName.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                          sizeof data) != ERROR_SUCCESS)
        throw EQuillrunError("Failed to set data for '" + valueName + "'");
}

bool Win32RegistryStore::DeleteValue(std::string_view subkey, std::string_view name)
{
    Key key;
    // True means the value is not there afterwards, so a missing key is a success, while a key
    // that can be read but not written gives false.
    if (!key.Open(PathOf(subkey), KEY_WRITE)) return !KeyExists(subkey);
    const std::string valueName(name);
    const LONG result = RegDeleteValueA(key.Handle(), valueName.c_str());
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

bool Win32RegistryStore::DeleteKey(std::string_view subkey)
{
    if (subkey.empty()) return false; // the program's own key is never deleted here
    // RegDeleteKeyA refuses a key that still has subkeys, so these must be deleted first, or the
    // result is false.
    const LONG result = RegDeleteKeyA(HKEY_CURRENT_USER, PathOf(subkey).c_str());
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}
