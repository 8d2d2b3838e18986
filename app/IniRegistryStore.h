#pragma once
// The settings store as one INI file: values of the program's key in the section
// "[General]", each subkey a section of its own name. Every value is a string; bytes
// that would break the line format are escaped (\\, \r, \n, \xHH) and a value with
// blanks at either end is quoted. The file is written anew (fresh file, then rename) on
// every change, so a failed write never damages what was stored.
#include "app/RegistryStore.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class IniRegistryStore final : public RegistryStore {
public:
    // The file of the current user: $XDG_CONFIG_HOME (else ~/.config)/Quillrun/Quillrun.ini.
    static std::string DefaultPath();

    explicit IniRegistryStore(std::string filePath);

    const std::string& FilePath() const { return FPath; }

    bool KeyExists(std::string_view subkey) const override;
    bool CreateKey(std::string_view subkey) override;
    TRegValueType ValueType(std::string_view subkey, std::string_view name) const override;
    std::optional<std::string> ReadString(std::string_view subkey, std::string_view name) const override;
    using RegistryStore::ReadString;
    void WriteString(std::string_view subkey, std::string_view name, std::string_view value) override;
    bool DeleteValue(std::string_view subkey, std::string_view name) override;
    bool DeleteKey(std::string_view subkey) override;

    // The file format, exposed for tests.
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> values;
    };
    static std::vector<Section> Parse(std::string_view text);
    static std::string Format(const std::vector<Section>& sections);

private:
    bool Load() const;               // re-reads the file; false when it does not exist
    bool Store(const std::vector<Section>& sections) const;
    static std::string SectionName(std::string_view subkey);

    std::string FPath;
    mutable std::vector<Section> FSections;
    mutable bool FExists = false;
};
