#pragma once
// The settings store in the Windows registry of the current user: the program's key
// (by default HKEY_CURRENT_USER\software\Quillrun) and its subkeys, string values (REG_SZ)
// and integer values (REG_DWORD).
#include "util/RegistryStore.h"

#include <string>

class Win32RegistryStore final : public RegistryStore {
public:
    // keyPath is relative to HKEY_CURRENT_USER; tests give a key of their own.
    explicit Win32RegistryStore(std::string keyPath = "software\\Quillrun");

    const std::string& KeyPath() const { return FKeyPath; }

    bool KeyExists(std::string_view subkey) const override;
    bool CreateKey(std::string_view subkey) override;
    TRegValueType ValueType(std::string_view subkey, std::string_view name) const override;
    std::optional<std::string> ReadString(std::string_view subkey, std::string_view name) const override;
    using RegistryStore::ReadString;
    void WriteString(std::string_view subkey, std::string_view name, std::string_view value) override;
    bool TypedIntegers() const override { return true; }
    // A REG_DWORD value; a value of any other type raises "Invalid data type for '<name>'".
    std::optional<std::uint32_t> ReadInteger(std::string_view subkey, std::string_view name) const override;
    void WriteInteger(std::string_view subkey, std::string_view name, std::uint32_t value) override;
    bool DeleteValue(std::string_view subkey, std::string_view name) override;
    bool DeleteKey(std::string_view subkey) override;
    void Flush() override {} // every change is made in the registry at once

private:
    std::string PathOf(std::string_view subkey) const;

    std::string FKeyPath;
};
