#pragma once

#include "hostapi/PlatformFixture.h"
#include "hostapi/owl/TWindow.h"

// PlatformFixture with the window library's module-wide state reset around each test.
class OwlFixture : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        velmar::owl::ResetWindows();
    }
    void TearDown() override {
        velmar::owl::ResetWindows();
        PlatformFixture::TearDown();
    }
};
