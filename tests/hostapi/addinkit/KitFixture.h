#pragma once

// A fresh toolkit for every test, with an empty A4 drawing open.
#include "hostapi/addinkit/KitDrawing.h"
#include "hostapi/addinkit/KitLog.h"

#include <gtest/gtest.h>

#include <memory>

namespace velmar::test {

class KitFixture : public ::testing::Test {
protected:
    void SetUp() override {
        addinkit::ResetAddinKit();
        auto doc = std::make_unique<GrDocument>();
        doc->AddSheet(210, 297, "A4");
        addinkit::SetCurrentDrawing(std::move(doc));
    }
    void TearDown() override { addinkit::ResetAddinKit(); }
};

} // namespace velmar::test
