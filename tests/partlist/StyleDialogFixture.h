/*
 * Resets the recorded message boxes and the queued dialog scripts around each test, so neither
 * leaks from one into the next. A test queues one script per dialog in the order the dialogs open,
 * runs the code, then compares the recorded boxes and the changed data. The static helpers turn
 * pictures, boxes and subsection numbers into plain vectors that googletest can compare and print.
 */
#pragma once

// Runs the parts-list style dialogs with a scripted user and records their message boxes.
#include "hostapi/owl/ItListBox.h"
#include "hostapi/owl/TDialog.h"
#include "hostapi/platform/MessageBox.h"
#include "hostapi/styles/SpcStyle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class StyleDialogTest : public ::testing::Test {
protected:
    using DialogUser = velmar::owl::DialogUser;

    void SetUp() override {
        velmar::platform::ResetMessageBoxes();
        velmar::platform::SetMessageBoxEcho(false);
        velmar::owl::ResetDialogScripts();
    }
    void TearDown() override {
        // Counted before the reset below empties the queue; EXPECT lets the two resets run even
        // when scripts are left over.
        EXPECT_EQ(velmar::owl::QueuedDialogScripts(), 0) << "a scripted dialog never ran";
        velmar::owl::ResetDialogScripts();
        velmar::platform::ResetMessageBoxes();
    }

    // The pictures an owner-drawn list draws in a row, as "bitmap@left".
    static std::vector<std::string> Pictures(DialogUser& u, int id, int row) {
        auto* list = dynamic_cast<ItListBox*>(u.Dialog().GetControl(id));
        std::vector<std::string> pictures;
        // A missing control or one of another class gives a row of text that matches no picture
        // list, rather than a crash.
        if (!list) return {"no owner-drawn list"};
        for (const auto& p : list->DrawItem(row).pictures)
            pictures.push_back(std::to_string(p.bitmap) + "@" + std::to_string(p.x));
        return pictures;
    }

    // The texts of the boxes shown so far.
    static std::vector<unsigned> BoxIds() {
        std::vector<unsigned> ids;
        for (const auto& box : velmar::platform::RecordedMessageBoxes()) ids.push_back(box.textId);
        return ids;
    }
    static std::vector<std::string> BoxTexts() {
        std::vector<std::string> texts;
        for (const auto& box : velmar::platform::RecordedMessageBoxes()) texts.push_back(box.text);
        return texts;
    }

    // A subsection dialog answered with a name and number; OK or Cancel.
    static void QueueSubSection(const std::string& name, int number, bool ok = true) {
        // Copies the arguments, because the script runs only when the dialog opens, after this
        // function has returned.
        velmar::owl::QueueDialogScript([=](DialogUser& u) {
            EXPECT_EQ(u.ResourceId(), 8105u);
            u.Type(937, name);
            u.Type(936, std::to_string(number));
            u.Press(ok ? 1 : 2);
        });
    }

    static std::vector<int> Numbers(const SpcTuningSection& tuning) {
        std::vector<int> numbers;
        for (uint32_t i = 0; i < tuning.subsections.count; ++i) numbers.push_back(tuning.subsections[i]->number);
        return numbers;
    }
    static void AddSubSections(SpcTuningSection& tuning, std::initializer_list<std::pair<const char*, int>> subs) {
        for (const auto& [name, number] : subs) tuning.subsections.Add(new SpcStyleSubSection(name, std::uint16_t(number)));
    }
};
