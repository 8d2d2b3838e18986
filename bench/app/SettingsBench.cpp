// The settings store at start-up and at closing, with settings files of 1,000 to 80,000
// values: "open" is what the first show does (the store, the key check, the window's
// restore, the keyword list), "close" what closing does (the window's save and the one
// write of the file). Medians of several runs; the time per value shows whether the cost
// grows linearly.
#include "app/FormStorage.h"
#include "util/IniRegistryStore.h"
#include "highlight/KeywordList.h"
#include "highlight/KeywordStore.h"
#include "bench/support/Timing.h"
#include "support/SettingsWindow.h"
#include "support/TempDir.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// A settings file as the program writes it, grown to `values` values with the settings
// of other sections (as other tools or older versions may leave them).
std::string SettingsText(int values)
{
    TKeywordList keywords;
    LoadDefaultKeywords(keywords);
    std::string text = "[General]\nKeyWords=";
    for (char c : keywords.Text()) text += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    text += "\n\n[TfmQuillrunMain]\nFlags=0\nShowCmd=1\nPixelsPerInch=96\nMinMaxPos=-1,-1,-1,-1\n"
            "NormPos=225,140,937,638\nVisible=0\n";
    int count = 7;
    for (const auto& property : StoredProperties()) {
        text += property.valueName + "=" + property.defaultValue + "\n";
        ++count;
    }
    text += "\n[TfmQuillrunMain.MRUManager1]\n";
    for (int i = 0; i < 10; ++i, ++count) text += "Item_" + std::to_string(i) + "=/home/user/scripts/s" + std::to_string(i) + ".webl\n";
    for (int section = 0; count < values; ++section) {
        text += "\n[Other.Section" + std::to_string(section) + "]\n";
        for (int i = 0; i < 1000 && count < values; ++i, ++count)
            text += "Value" + std::to_string(i) + "=some stored text " + std::to_string(section * 1000 + i) + "\n";
    }
    return text;
}

} // namespace

int main()
{
    std::printf("%-8s %10s %10s %12s %12s %10s\n", "values", "file KB", "open ms", "open us/val", "close ms", "close us/val");
    for (const int values : {1000, 10000, 80000}) {
        TTempDir dir;
        const std::string path = dir.File("Quillrun.ini");
        const std::string text = SettingsText(values);
        std::vector<double> open, close;
        for (int run = 0; run < 7; ++run) {
            WriteBytes(path, text);
            TSettingsWindow window({0, 1, {}, {}, {225, 140, 937, 638}, 96, 1920, 1080, true});
            TMruList recent;
            TKeywordList keywords;
            std::unique_ptr<IniRegistryStore> store;
            std::unique_ptr<TFormStorage> storage;
            open.push_back(MillisecondsOf([&] {
                store = std::make_unique<IniRegistryStore>(path);
                storage = std::make_unique<TFormStorage>(*store, recent, window.Window());
                if (!store->KeyExists("")) std::abort();
                storage->Restore();
                LoadKeywords(*store, keywords);
            }));
            recent.Add("/home/user/scripts/new.webl");
            close.push_back(MillisecondsOf([&] { storage->SaveOnClose(); }));
            if (keywords.Count() == 0 || IniRegistryStore(path).ReadString(RecentFilesSection, "Item_0", "") != "/home/user/scripts/new.webl")
                std::abort(); // the work measured must really have been done
        }
        const double openMs = Median(open), closeMs = Median(close);
        std::printf("%-8d %10.0f %10.2f %12.3f %12.2f %10.3f\n", values, text.size() / 1024.0, openMs,
                    openMs * 1000 / values, closeMs, closeMs * 1000 / values);
    }
    return 0;
}
