#pragma once

// A parts-list style library in the temporary folder: style 1, whose section 15 binds geometry
// and position leaders, 20 keeps its lines sorted and binds nothing, 25 asks for the section
// every time, 30 sorts its lines by their records (its record column). Section and point requests
// are answered as a test says.
#include "PartsListFixture.h"

#include "hostapi/docs/UserRequests.h"
#include "hostapi/owl/TDialog.h"
#include "hostapi/styles/SpcStyleFile.h"
#include "hostapi/styles/StyleServices.h"

class StyledPartsListFixture : public PartsListFixture {
protected:
    void SetUp() override {
        PartsListFixture::SetUp();
        std::vector<std::unique_ptr<SpcStyle>> styles;
        styles.push_back(std::make_unique<SpcStyle>());
        SpcStyle& s = *styles.back();
        s.number = 1, s.name = "Спецификация";
        s.tuning.options[0] = 1; // lines kept in step with the drawings
        for (unsigned n : {15u, 20u, 25u}) {
            s.sections.Add(new SpcStyleSection("Детали", n));
            auto* tuning = new SpcTuningSection(n);
            tuning->flags = n == 15 ? SpcTuningSection::Geometry | SpcTuningSection::Positions
                            : n == 20 ? SpcTuningSection::Sorted
                                      : SpcTuningSection::Subsections;
            s.tuning.sections.Add(tuning);
        }
        auto* records = new SpcStyleSection("Стандартные изделия", 30);
        records->columns.Add(new SpcStyleColumn("Наименование", sct_Name, 1, svt_String));
        records->columns.Add(new SpcStyleColumn("Запись", sct_User, 1, svt_Record));
        records->sortColumn = recordColumn = records->columns[1]->SortKey();
        s.sections.Add(records);
        s.tuning.sections.Add(new SpcTuningSection(30));
        s.tuning.sections[3]->flags = SpcTuningSection::Sorted;
        library = Path("eskd.lyt");
        ASSERT_TRUE(WriteSpcStyles(library, styles));
    }
    void TearDown() override {
        SetSectionAnswerer({});
        SetPointAnswerer({});
        SetFileChooser({});
        PartsListFixture::TearDown();
    }

    // A document text with every "LIB" turned into the library's file name.
    std::string Styled(std::string text) const {
        for (size_t at; (at = text.find("LIB")) != std::string::npos;) text.replace(at, 3, library);
        return text;
    }
    static void Select(GrDocumentEditor& editor, std::vector<unsigned> members) {
        MdBaseGroup group;
        group.members = std::move(members);
        editor.UnselectAllObjects();
        editor.SelectGroup(group, true);
    }

    std::string library;
    std::uint32_t recordColumn = 0;
};
