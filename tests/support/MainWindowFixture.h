#pragma once
// A real main window, shown offscreen, with its settings in a temporary folder and its
// dialogs answered by the test.
#include "about/ui/AboutFU.h"
#include "util/ui/Application.h"
#include "util/IniRegistryStore.h"
#include "app/ui/MainFU.h"
#include "util/ui/mwCustomEdit.h"
#include "search/ui/fmQuickSearchU.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "support/MainWindowParts.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

class MainWindowFixture : public ::testing::Test {
protected:
    TTempDir dir;
    std::unique_ptr<IniRegistryStore> store;
    TScriptedDialogs dialogs;
    std::unique_ptr<TfmQuillrunMain> window;
    std::unique_ptr<TfmQuickSearch> quickSearch; // created after the window, as the program does
    std::unique_ptr<TAboutF> aboutBox;           // created after the window; parentless, so it outlives a reset window

    // Creates and shows the window as the program entry does.
    void Start(std::vector<std::string> arguments = {})
    {
        Stop(); // a second start in one test follows the end of the first window
        SetApplicationTitle(QStringLiteral("WebL Editor - (unnamed)"));
        store = std::make_unique<IniRegistryStore>(dir.File("config/Quillrun/Quillrun.ini"));
        TMainServices services;
        services.store = store.get();
        services.dialogs = &dialogs;
        services.arguments = std::move(arguments);
        window = std::make_unique<TfmQuillrunMain>(std::move(services));
        quickSearch = std::make_unique<TfmQuickSearch>();
        window->SetQuickSearch(quickSearch.get());
        aboutBox = std::make_unique<TAboutF>();
        window->SetAboutBox(aboutBox.get());
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QApplication::processEvents();
    }

    void SetUp() override { Start(); }

    void TearDown() override { Stop(); }

    // Destroys the windows, the main window last (it saves its settings if closing did not).
    void Stop()
    {
        quickSearch.reset();
        aboutBox.reset();
        window.reset();
    }

    // Types text into the editor as a user would.
    void Type(const QString& text)
    {
        Parts(window).edCode->setFocus();
        QTest::keyClicks(Parts(window).edCode, text);
    }
};
