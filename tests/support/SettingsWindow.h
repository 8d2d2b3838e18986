#pragma once
// The part of a main window that the settings storage works with, without widgets: the
// configuration value behind the program's own accessors (AccessOf, so checking "Log file"
// makes the log file's name editable as a click on the box does), a placement in a plain
// variable, and a record of what the storage did to them.
#include "app/FormStorage.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct TSettingsWindow {
    TConfiguration config = DefaultConfiguration();
    TFormPlacement placement;
    std::vector<std::string> setCalls;    // the entries the storage set, in that order
    std::vector<TFormPlacement> applied;  // the placements the storage set
    int menuRebuilds = 0;                 // times the "Recent" menu was to be rebuilt

    explicit TSettingsWindow(const TFormPlacement& start = {0, 1, {-1, -1}, {-1, -1}, {225, 140, 937, 638}, 96, 1024, 768, false})
        : placement(start)
    {
    }

    // The controls of every stored property, recording each entry set.
    TPropertyAccessMap Properties()
    {
        return AccessOf(config, [this](const std::string& entry) { setCalls.push_back(entry); });
    }

    TFormStorageWindow Window()
    {
        TFormStorageWindow window;
        window.getPlacement = [this] { return placement; };
        window.setPlacement = [this](const TFormPlacement& p) {
            applied.push_back(p);
            placement = p;
        };
        window.recentFilesChanged = [this] { ++menuRebuilds; };
        window.properties = Properties();
        return window;
    }

    // The value behind an entry ("edJRE.Text", "cbLog.Checked"), to read or to change as a
    // user would before the storage sees it.
    std::string& Text(std::string_view entry) { return config.*Member<std::string>(entry); }
    bool& Checked(std::string_view entry) { return config.*Member<bool>(entry); }

private:
    template <typename T>
    static T TConfiguration::*Member(std::string_view entry)
    {
        for (const TConfigurationField& field : ConfigurationFields()) {
            if (entry != field.entry) continue;
            if (const auto* member = std::get_if<T TConfiguration::*>(&field.member)) return *member;
            break;
        }
        throw std::out_of_range("no configuration value of that kind for " + std::string(entry));
    }
};
