#pragma once
// The real main window on the suite's own X server, made the active window so that keys from
// xdotool reach it. A test without a real X server is skipped.
#include "support/MainWindowFixture.h"
#include "support/RealX.h"

class RealXWindowFixture : public MainWindowFixture {
protected:
    static void SetUpTestSuite() { TRealX::Start(); }
    static void TearDownTestSuite() { TRealX::Stop(); }

    void SetUp() override
    {
        QUILLRUN_REQUIRE_REAL_X();
        MainWindowFixture::SetUp();
        ASSERT_TRUE(TRealX::Activate(window.get()));
    }
};
