// Parts lists restored from the host's autosaved copies, and mailed as a message file.
#include "PartsListFixture.h"
#include "tests/Slurp.h"

#include "hostapi/docs/SyFileAutosaver.h"
#include "hostapi/textkit/ApSpcEdit.h"
#include "partlist/partlist.h"

#include <filesystem>
#include <iterator>

namespace {

// Every test starts with an autosave folder and an outbox inside its own test directory and with
// no unnamed-document numbers in use, so a copy, a number or a message seen later comes from that
// test.
class RestoreAndMail : public PartsListFixture {
protected:
    void SetUp() override {
        PartsListFixture::SetUp();
        SyFileAutosaver::SetFolder(Path("autosave"));
        FsNonameNumbServer::Reset();
        main_->GetMailer()->SetOutbox(Path("outbox"));
    }
    void TearDown() override {
        // The folder and the numbers are static state that outlives the fixture, so both are
        // cleared here before the base class tears down; otherwise the next test would inherit
        // them.
        SyFileAutosaver::SetFolder("");
        FsNonameNumbServer::Reset();
        PartsListFixture::TearDown();
    }
    // An autosaved copy of a parts list with one line, standing for that file (or for the unnamed
    // document of the number).
    std::string Autosaved(const std::string& fileName, int noname, const char* line) {
        // The document is a local filled by hand and never shown in a window, so the copy on disk
        // is what a restore has to work from. The returned path is that copy's, not fileName.
        SpcDocument doc;
        doc.description.SetStyle("eskd.lyt", 1);
        SpcObject o;
        o.number = 1, o.section = 15, o.quantity = 2, o.designation = "AB.03", o.name = line;
        doc.description.objects.push_back(o);
        doc.fileName = fileName;
        return SyFileAutosaver::Autosave(doc, noname);
    }
    // An index past the open windows throws from at(), while a window whose client is of another
    // type gives null.
    ApSpcEdit* Window(size_t i) const { return dynamic_cast<ApSpcEdit*>(Client().MDIChildren().at(i)->GetClientWindow()); }
};

// A second reader of the message: the header value after the key, and the base64 body decoded.
std::string HeaderValue(const std::string& message, const std::string& key) {
    // The value runs from the end of the key to the next line end: a 3-character key at 10 with
    // the line end at 20 gives 20 - 10 - 3 = 7 characters. A missing key gives an empty string.
    const size_t at = message.find(key);
    return at == std::string::npos ? std::string() : message.substr(at + key.size(), message.find("\r\n", at) - at - key.size());
}

// Gives back raw bytes and converts no character set. In "a%20b" the percent sign at 1 takes "20"
// as hexadecimal 32, a space, and reading goes on at "b". A percent sign with fewer than two
// characters after it is copied as it stands.
std::string PercentDecoded(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '%' && i + 2 < text.size()) out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16)), i += 2;
        else out += text[i];
    return out;
}

// Gathers 6 bits per digit and emits a byte whenever 8 or more are waiting. "QUI=" starts with 16
// and 20, making 1044 in 12 bits; 1044 >> 4 is 65, "A", and 4 bits stay for the next digit, which
// completes "B".
std::string Base64Decoded(const std::string& text) {
    const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned value = 0;
    int bits = 0;
    for (char c : text) {
        const size_t d = digits.find(c);
        // Line breaks and the "=" padding are not digits, so they are skipped without adding bits.
        if (d == std::string::npos) continue;
        value = value << 6 | unsigned(d), bits += 6;
        if (bits >= 8) bits -= 8, out += char((value >> bits) & 0xFF);
    }
    return out;
}

} // namespace

TEST_F(RestoreAndMail, AnAutosavedCopyComesBackUnderTheNameItStandsFor) {
    const std::string list = Write("list.vdoc", "velmar-document 1\ntype partlist\nstyle \"eskd.lyt\" 1\n");
    // Listed as closed beforehand, so that the empty list after the restore shows the entry was
    // taken out.
    main_->closedDocuments = {list};
    const std::string copy = Autosaved(list, 0, "Flange");
    ASSERT_FALSE(copy.empty());
    // While the copy waits, the file is left to the host.
    EXPECT_TRUE(VelmarDocument::CheckAutosavedDocument(list.c_str()));
    EXPECT_FALSE(EDITSPECIFICATIONDOCUMENT(const_cast<char*>(list.c_str()), false, false, false));
    EXPECT_TRUE(Client().MDIChildren().empty());

    RESTORESPECIFICATIONDOCUMENT(copy.c_str());
    EXPECT_FALSE(std::filesystem::exists(copy));
    ASSERT_EQ(SpcBlindArr::spcArr.count, 1u);
    SpcDocument& doc = *SpcBlindArr::spcArr[0]->document;
    EXPECT_EQ(doc.fileName, list);
    EXPECT_TRUE(doc.autoRecovered);
    EXPECT_FALSE(doc.autoModified);
    EXPECT_TRUE(main_->closedDocuments.empty());
    ASSERT_EQ(Client().MDIChildren().size(), 1u);
    EXPECT_EQ(Window(0)->Rows(), (std::vector<std::string>{" | AB.03 | Flange | 2"}));
    EXPECT_EQ(Window(0)->GetNonameNumber(), 0);
    // Restored, the file is the open window's again.
    EXPECT_FALSE(VelmarDocument::CheckAutosavedDocument(list.c_str()));
    // Refused again, though no copy waits now: the count of 1 shows that no second document was
    // made for the file.
    EXPECT_FALSE(EDITSPECIFICATIONDOCUMENT(const_cast<char*>(list.c_str()), false, false, false));
    EXPECT_EQ(SpcBlindArr::spcArr.count, 1u);
}

TEST_F(RestoreAndMail, AnUnnamedDocumentComesBackWithItsNumberAndNoName) {
    const std::string copy = Autosaved("", 3, "Flange");
    RESTORESPECIFICATIONDOCUMENT(copy.c_str());
    ASSERT_EQ(SpcBlindArr::spcArr.count, 1u);
    EXPECT_EQ(SpcBlindArr::spcArr[0]->document->fileName, "");
    EXPECT_EQ(Window(0)->GetNonameNumber(), 3);
    EXPECT_TRUE(FsNonameNumbServer::IsNonameNumberUsed(sdt_Specification, 3));
    EXPECT_FALSE(FsNonameNumbServer::IsNonameNumberUsed(sdt_Specification, 4));
}

TEST_F(RestoreAndMail, ACopyStaysUnlessItsDocumentCameBack) {
    // Recorded, but without a style: the table cannot be shown.
    SpcDocument bare;
    bare.fileName = Path("bare.vdoc");
    const std::string unshown = SyFileAutosaver::Autosave(bare, 0);
    // Not a copy of the service at all.
    const std::string stranger = Write("stranger.vdoc", "velmar-document 1\ntype partlist\nstyle \"eskd.lyt\" 1\n");
    // The last file never existed, so for it "remains" is false without anything having been
    // deleted.
    struct Case {
        std::string file;
        bool remains;
    } cases[] = {{unshown, true}, {stranger, true}, {Path("none.vdoc"), false}};
    for (const Case& c : cases) {
        RESTORESPECIFICATIONDOCUMENT(c.file.c_str());
        EXPECT_EQ(std::filesystem::exists(c.file), c.remains) << c.file;
        EXPECT_EQ(SpcBlindArr::spcArr.count, 0u);
        EXPECT_TRUE(Client().MDIChildren().empty());
    }
    // The count covers all three restores together, and the wait state must be off once they are
    // over.
    EXPECT_EQ(main_->waitCalls, 1);
    EXPECT_FALSE(main_->waitState);
    // The copy that could not be shown still waits for the host, with the work it holds.
    EXPECT_TRUE(VelmarDocument::CheckAutosavedDocument(Path("bare.vdoc").c_str()));
}

TEST_F(RestoreAndMail, TheActiveListIsMailedAsAnAttachmentOfAMessageFile) {
    Write("a.vdoc", sheetA), Write("b.vdoc", sheetB);
    std::string path = Write("list.vdoc", partsList);
    SpcDocument* named = EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false);
    ASSERT_TRUE(named);
    // The call takes no document and mails the active list, so each one has to follow directly on
    // the opening of its own.
    SENDSPCDOCUMENT();
    SpcDocument* unnamed = NEWSPECIFICATIONDOCUMENT(false, false);
    ASSERT_TRUE(unnamed);
    SENDSPCDOCUMENT();
    const auto& sent = main_->GetMailer()->Sent();
    ASSERT_EQ(sent.size(), 2u);
    struct Expected {
        std::string name;
        const SpcDocument* document;
    } expected[] = {{"list.vdoc", named}, {"БЕЗ ИМЕНИ.vdoc", unnamed}};
    for (size_t i = 0; i < 2; ++i) {
        const std::string message = Slurp(sent[i]);
        const std::string disposition = HeaderValue(message, "Content-Disposition: attachment; filename*=windows-1251''");
        EXPECT_EQ(PercentDecoded(disposition), expected[i].name);
        // The slice starts at the blank line after the part's headers, which the decoder skips,
        // and must stop before the last boundary, whose letters would otherwise be decoded as
        // digits.
        const size_t body = message.find("\r\n\r\n", message.find("Content-Disposition"));
        const std::string attachment = Base64Decoded(message.substr(body, message.rfind("--velmar") - body));
        std::string error;
        auto doc = ParseDocument(attachment, error);
        ASSERT_TRUE(doc) << error;
        EXPECT_EQ(static_cast<SpcDocument&>(*doc).TableRows(), expected[i].document->TableRows());
    }
    // Guards the comparison above, which two empty tables would also pass.
    EXPECT_EQ(named->TableRows().size(), 3u);
    // The temporary copies are gone; without a parts list in front nothing is mailed.
    EXPECT_TRUE(std::filesystem::is_empty(Path("autosave")));
    // Index 0 is used twice because the remaining window moves to the front when the first one
    // closes.
    Client().MDIChildren()[0]->CloseWindow();
    Client().MDIChildren()[0]->CloseWindow();
    SENDSPCDOCUMENT();
    EXPECT_EQ(sent.size(), 2u);
}
