#pragma once

// A main frame with its MDI client, a temporary folder of hand-written documents, and the
// module-wide state of windows, message boxes and registries reset around each test.
#include "hostapi/OwlFixture.h"
#include "hostapi/docs/ModelOperations.h"
#include "hostapi/docs/SpcDocument.h"
#include "hostapi/owl/ItFrame.h"
#include "hostapi/owl/Messages.h"
#include "hostapi/owl/TDialog.h"
#include "hostapi/platform/Text.h"
#include "hostapi/styles/SpcStyleFile.h"
#include "hostapi/textkit/ApGraphWindow.h"
#include "hostapi/textkit/DocumentChoice.h"
#include "partlist/documents/SpcBlindArr.h"
#include "partlist/documents/SpcDocumentEditor.h"

#include <fstream>
#include <functional>
#include <sstream>

// The host's main frame: it serves the 3D model operations (a test may answer the selection
// questions of a model shown in a window itself) and notes the files it is asked to open.
class HostFrame : public ItFrame {
public:
    HostFrame() : ItFrame(nullptr, "main", new TMDIClient()) {}
    ModelDocumentService models;
    std::function<LRESULT(unsigned operation, const void* record)> modelAnswers;
    std::vector<std::string> openRequests;

protected:
    LRESULT DefaultProcessing(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_HOST_MODELOPERATION && modelAnswers)
            return modelAnswers(unsigned(wParam), reinterpret_cast<const void*>(lParam));
        if (msg == WM_HOST_MODELOPERATION) return models.Serve(unsigned(wParam), reinterpret_cast<const void*>(lParam));
        if (msg == WM_HOST_OPENDOCUMENT) {
            const auto* record = velmar::owl::MessageRecord<OpenDocumentRecord>();
            openRequests.push_back(record ? record->fileName : std::string());
            return 0;
        }
        return ItFrame::DefaultProcessing(msg, wParam, lParam);
    }
};

class PartsListFixture : public OwlFixture {
protected:
    void SetUp() override {
        OwlFixture::SetUp();
        main_ = new HostFrame;
        GetApplicationObject()->SetMainWindow(main_);
        main_->Create();
        WriteEskdLibrary(1);
    }
    void TearDown() override {
        EXPECT_EQ(velmar::owl::QueuedDialogScripts(), 0) << "a scripted dialog never ran";
        velmar::owl::ResetDialogScripts();
        // Companions first: they close their windowless editors; windows go with the frame.
        CloseAll();
        GetApplicationObject()->SetMainWindow(nullptr);
        GetApplicationObject()->repeatingCommand = false;
        velmar::host::ResetDocumentChoice();
        delete main_;
        SpcBlindArr::editArr.Flush(DeleteItem);
        OwlFixture::TearDown();
    }

    // The style library "eskd.lyt" beside the documents: style 1, whose tuning's first options byte
    // is that: the synchronisation mode that keeps its parts lists in step with their drawings,
    // and the tuning's switches (zones).
    void WriteEskdLibrary(int options) const {
        std::vector<std::unique_ptr<SpcStyle>> styles;
        styles.push_back(std::make_unique<SpcStyle>());
        styles.back()->number = 1, styles.back()->name = "Спецификация";
        styles.back()->tuning.options[0] = static_cast<std::uint8_t>(options);
        ASSERT_TRUE(WriteSpcStyles(Path("eskd.lyt"), styles));
    }

    void CloseAll() {
        while (SpcBlindArr::spcArr.count) delete SpcBlindArr::spcArr[SpcBlindArr::spcArr.count - 1];
    }

    // Writes a document given in the text format, CP1251 texts turned into the file's UTF-8.
    std::string Write(const std::string& name, const std::string& cp1251Text) const {
        const std::string path = Path(name);
        std::ofstream(path, std::ios::binary) << velmar::platform::Cp1251ToUtf8(cp1251Text);
        return path;
    }
    static std::unique_ptr<VelmarDocument> Read(const std::string& path) {
        std::string error;
        auto doc = ReadDocument(path, error);
        EXPECT_TRUE(doc) << error;
        return doc;
    }
    // The parts-list description of style ("eskd.lyt", 1) in a document file.
    static CmSpcDescription* Description(VelmarDocument& doc) {
        return doc.partsLists ? doc.partsLists->GetDescription("eskd.lyt", 1) : nullptr;
    }
    // Opens a drawing in a window of the host, as the user does.
    ApGraphWindow* OpenWindow(const std::string& path) {
        std::string error;
        auto doc = ReadDocument(path, error);
        auto* window = new ApGraphWindow(nullptr, std::unique_ptr<GrDocument>(static_cast<GrDocument*>(doc.release())));
        (new TMDIChild(Client(), nullptr, window))->Create();
        return window;
    }
    TMDIClient& Client() const { return *dynamic_cast<TMDIClient*>(main_->GetClientWindow()); }
    // Opens a drawing in a window of the host, as the user does.
    static ApGraphWindow* OpenWindow(TMDIClient& client, const std::string& path) {
        std::string error;
        auto doc = ReadDocument(path, error);
        auto* window = new ApGraphWindow(nullptr, std::unique_ptr<GrDocument>(static_cast<GrDocument*>(doc.release())));
        (new TMDIChild(client, nullptr, window))->Create();
        return window;
    }
    static std::vector<unsigned> BoxIds() {
        std::vector<unsigned> ids;
        for (const auto& box : velmar::platform::RecordedMessageBoxes()) ids.push_back(box.textId);
        return ids;
    }

    HostFrame* main_ = nullptr;
};

// A document's text whose parts-list style library "eskd.lyt" is named by that full name.
inline std::string WithLibrary(std::string text, const std::string& library) {
    return text.replace(text.find("\"eskd.lyt\""), 10, "\"" + library + "\"");
}

// Two drawing sheets with objects, and a parts list linked to both.
inline const char* const sheetA = R"(velmar-document 1
type drawing
sheet A4
line 0 0 100 100
partlist "eskd.lyt" 1 owner "list.vdoc"
object 1 15 "AB.01" "Body" 1
object 2 15 "AB.02" "Cover" 2 note "painted"
)";

inline const char* const sheetB = R"(velmar-document 1
type drawing
sheet A3 landscape
partlist "eskd.lyt" 1 owner "list.vdoc"
object 7 20 "GOST 7798" "Bolt M8" 4
)";

inline const char* const partsList = R"(velmar-document 1
type partlist
style "eskd.lyt" 1
linked "a.vdoc"
linked "b.vdoc"
)";
