/*
 * Runs the provider for Quodex through its module entry points, its dispatch members and the
 * QuodexLink class below them. UseProduct registers a build of the product's library, Answer
 * writes what its dialogs will reply, and afterwards calls.txt and vault.ini show what reached the
 * product. HostState plays the host at the other end. The registration must come before the
 * provider or link is created. Cache, preview state and environment variable are shared by the
 * process, so the fixture resets them around each test.
 */
#include "HostSinks.h"
#include "hostapi/OwlFixture.h"
#include "hostapi/platform/KeyFile.h"
#include "hostapi/platform/Registry.h"
#include "vaultlink/ProviderServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace velmar::com;
using velmar::platform::RecordedMessageBoxes;

class Vault : public OwlFixture {
protected:
    void SetUp() override {
        OwlFixture::SetUp();
        // The vault lies inside the base fixture's folder, so the base set-up has to run first.
        vault_ = (folder_ / "vault").string();
        std::filesystem::create_directories(vault_);
        ::setenv("QDX_VAULT", vault_.c_str(), 1);
        vaultlink::ResetModuleState();
    }
    void TearDown() override {
        vaultlink::ResetModuleState();
        ::unsetenv("QDX_VAULT");
        // Compared after the module state is dropped, so that strings held there do not count as
        // leaked.
        EXPECT_EQ(LiveStringCount(), strings_);
        OwlFixture::TearDown();
    }

    // Registers the product's folder (raw bytes, as the installer wrote them).
    void RegisterFolder(const std::string& bytes) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, QuodexLink::productKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        // The size is that of the given bytes and adds no terminator. A caller that wants one must
        // include it, and one test leaves it out on purpose.
        RegSetValueExA(key, "Path", 0, REG_SZ, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                       static_cast<std::uint32_t>(bytes.size()));
        RegCloseKey(key);
    }
    // The zero is added as a character, which really lengthens the string; adding the literal "\0"
    // would append nothing.
    void UseProduct(const std::string& variant) { RegisterFolder(std::string(QDX_BUILD_DIR) + "/" + variant + '\0'); }
    // Adds one reply. It starts with the dialog's result, followed by a file name where there is
    // one: "1 /w/a.cdw", or just "0".
    void Answer(const std::string& line) { std::ofstream(vault_ + "/dialogs.txt", std::ios::app) << line << '\n'; }
    std::string Calls() const {
        std::ifstream in(vault_ + "/calls.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Loads the file again on each call, so it sees what the product has just written. "(none)"
    // tells an absent key from an empty value.
    std::string VaultValue(const std::string& section, const std::string& key) const {
        velmar::platform::KeyFile file;
        file.Load(vault_ + "/vault.ini");
        const std::string* value = file.Find(section, key);
        return value ? *value : "(none)";
    }
    // Appends a section to the file. The extra text lands in the same section and must end with a
    // line break, because the next element's heading is written right after it.
    void AddElement(int id, const std::string& file, int right, const std::string& extra = "") {
        std::ofstream(vault_ + "/vault.ini", std::ios::app)
            << "[element " << id << "]\nfile=" << file << "\nright=" << right << "\n" << extra;
    }

    std::string vault_;
    // Set when the fixture object is built, before SetUp, so strings made during set-up are
    // covered by the check too.
    int strings_ = LiveStringCount();
};

using Result = CallAnswer;

Result Invoke(IDispatch* object, const char* member, std::initializer_list<VARIANT> args,
              std::uint16_t flags = DISPATCH_METHOD) {
    return Ask(object, member, args, flags);
}

VARIANT Empty() {
    return VARIANT();
}

// The casts go down to DispatchObject and up to IDispatch without QueryInterface, so no reference
// is added and one Release by the test destroys the provider. They are valid because
// CreateProvider hands out a DispatchObject.
IDispatch* NewProvider() {
    IUnknown* unknown = vaultlink::CreateProvider(nullptr, 0);
    return static_cast<IDispatch*>(static_cast<velmar::com::DispatchObject*>(unknown));
}


// Follows a full round: register, look the class up by its program name, unregister, register
// again. Removal is checked on both trees, the class id and the program name.
TEST_F(Vault, RegistrationWritesTheSevenEntriesAndUnregistrationRemovesThem) {
    ASSERT_EQ(DllRegisterServer(), S_OK);
    const std::string clsid = "HKEY_CLASSES_ROOT\\CLSID\\{479737A0-58E3-11D4-A30E-00C026EE094F}";
    std::string value;
    ASSERT_TRUE(velmar::platform::ReadRegistryText(clsid, "", value));
    EXPECT_EQ(value, "Velmar OpenSave Provider for Quodex");
    ASSERT_TRUE(velmar::platform::ReadRegistryText(clsid + "\\InprocServer32", "", value));
    // The rest of the path depends on where the module was built, so just its absolute start is
    // checked.
    EXPECT_EQ(value.front(), '/'); // the module's full path
    ASSERT_TRUE(velmar::platform::ReadRegistryText(clsid + "\\ProgID", "", value));
    EXPECT_EQ(value, "Velmar.OpenSave Provider for Quodex");
    ASSERT_TRUE(velmar::platform::ReadRegistryText(clsid + "\\InprocHandler32", "", value));
    EXPECT_EQ(value, "ole32.dll");
    ASSERT_TRUE(velmar::platform::ReadRegistryText(clsid + "\\VelmarOpenSaveProvider", "", value));
    EXPECT_EQ(value, "Velmar OpenSave Provider for Quodex");
    ASSERT_TRUE(velmar::platform::ReadRegistryText("HKEY_CLASSES_ROOT\\Velmar.OpenSave Provider for Quodex\\CLSID", "",
                                                   value));
    EXPECT_EQ(value, "{479737A0-58E3-11D4-A30E-00C026EE094F}");
    CLSID found;
    EXPECT_EQ(CLSIDFromProgID("Velmar.OpenSave Provider for Quodex", &found), S_OK);
    EXPECT_EQ(found, vaultlink::ProviderClsid());
    // The switches are accepted with "/" or "-" and in either letter case. A command line with
    // neither registration switch answers S_FALSE, as "-Embedding" does below.
    EXPECT_EQ(DllRegisterCommand("server.exe /UNREGSERVER"), S_OK);
    EXPECT_FALSE(velmar::platform::RegistryKeyExists(clsid));
    EXPECT_FALSE(velmar::platform::RegistryKeyExists("HKEY_CLASSES_ROOT\\Velmar.OpenSave Provider for Quodex"));
    EXPECT_EQ(DllRegisterCommand("-regserver"), S_OK);
    EXPECT_TRUE(velmar::platform::RegistryKeyExists(clsid + "\\VelmarOpenSaveProvider"));
    EXPECT_EQ(DllRegisterCommand("-Embedding"), S_FALSE);
}

TEST_F(Vault, ClassFactoryAndTheFactoryOptions) {
    IClassFactory* factory = nullptr;
    EXPECT_EQ(DllGetClassObject(IID_IDispatch, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
              CLASS_E_CLASSNOTAVAILABLE);
    ASSERT_EQ(DllGetClassObject(vaultlink::ProviderClsid(), IID_IClassFactory, reinterpret_cast<void**>(&factory)),
              S_OK);
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE); // the factory is held
    IDispatch* object = nullptr;
    IUnknown* outer = factory;
    // A non-null outer object means aggregation, which the factory refuses; the factory itself
    // serves as that outer object here.
    EXPECT_EQ(factory->CreateInstance(outer, IID_IDispatch, reinterpret_cast<void**>(&object)), CLASS_E_NOAGGREGATION);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&object)), S_OK);
    factory->Release();
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    // Zero shows that the test held the single reference, and with it goes the last thing that
    // kept the module loaded.
    EXPECT_EQ(object->Release(), 0u);
    EXPECT_EQ(DllCanUnloadNow(), S_OK);

    // 0x4000: no object; the outer one comes back unless 0x0400 is set too.
    EXPECT_EQ(vaultlink::CreateProvider(outer, 0x4000), outer);
    EXPECT_EQ(vaultlink::CreateProvider(outer, 0x4400), nullptr);
    // 0x0004 alone keeps a provider and serves nothing; 0x0404 serves the kept one.
    EXPECT_EQ(vaultlink::CreateProvider(nullptr, 0x0004), nullptr);
    IUnknown* served = vaultlink::CreateProvider(nullptr, 0x0404);
    ASSERT_NE(served, nullptr);
    served->Release();
    // The kept provider was handed over and not copied, so one Release leaves nothing behind.
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST_F(Vault, TheStandAloneServerNeverReturnsTheObjectItDestroyed) {
    // The quit message is queued beforehand so that a message loop run inside the next call ends
    // at once instead of waiting for ever.
    PostQuitMessage(0);
    EXPECT_EQ(vaultlink::CreateProvider(nullptr, 0x2000), nullptr);
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

// No folder is registered here, so each member has to answer by itself. Saving and opening give
// -1, questions give 0 or empty text, and JustOpen and JustSave2 give true.
TEST_F(Vault, WithoutTheProductEveryMemberGivesItsFallback) {
    IDispatch* provider = NewProvider();
    EXPECT_EQ(Invoke(provider, "ZQOSP_Name", {MakeText("/w/деталь.cdw")}, DISPATCH_PROPERTYPUT).hr, S_OK);
    // The member name is written in small letters on purpose: names are found in any letter case.
    EXPECT_EQ(Invoke(provider, "zqosp_name", {}, DISPATCH_PROPERTYGET).text, "/w/деталь.cdw");
    const Result save = Invoke(provider, "ZQOSP_SaveName", {});
    EXPECT_EQ(save.vt, VT_I2);
    EXPECT_EQ(save.number, -1);
    // A save that did not take place leaves the name as the host set it.
    EXPECT_EQ(Invoke(provider, "ZQOSP_Name", {}).text, "/w/деталь.cdw");
    EXPECT_EQ(Invoke(provider, "ZQOSP_OpenName", {MakeBool(true)}).number, -1);
    EXPECT_EQ(Invoke(provider, "ZQOSP_OpenNames", {MakeBool(false)}).number, -1);
    EXPECT_EQ(Invoke(provider, "ZQOSP_IsProvided", {MakeText("/w/деталь.cdw")}).number, 0);
    EXPECT_EQ(Invoke(provider, "ZQOSP_GetAccessMode", {MakeText("/w/деталь.cdw")}).number, 0);
    EXPECT_EQ(Invoke(provider, "ZQOSP_GetDocAttrByName", {MakeText("a"), MakeText("b")}).text, "");
    EXPECT_EQ(Invoke(provider, "ZQOSP_SetDocAttrByName", {MakeText("a"), MakeText("b"), MakeText("c")}).number, 0);
    EXPECT_EQ(Invoke(provider, "ZQOSP_JustOpen", {MakeText("a"), Empty()}).vt, VT_BOOL);
    // Compared with 0 because a true VARIANT_BOOL is -1 and not 1.
    EXPECT_NE(Invoke(provider, "ZQOSP_JustOpen", {MakeText("a"), Empty()}).number, 0);
    EXPECT_NE(Invoke(provider, "ZQOSP_JustSave2", {MakeText("a"), Empty()}).number, 0);
    EXPECT_EQ(Invoke(provider, "ZQOSP_SetSink2", {Empty()}).number, 0);
    // Wrong argument counts and types are refused by the dispatch table.
    EXPECT_EQ(Invoke(provider, "ZQOSP_IsProvided", {}).hr, DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(Invoke(provider, "ZQOSP_IsProvided", {MakeI4(3)}).hr, DISP_E_TYPEMISMATCH);
    EXPECT_EQ(Invoke(provider, "ZQOSP_Nothing", {}).hr, DISP_E_UNKNOWNNAME);
    // An absent product is a normal state and is not reported to the user.
    EXPECT_TRUE(RecordedMessageBoxes().empty());
    provider->Release();
}

TEST_F(Vault, ASaveAndAnOpenCarryTheDocumentsAttributesBothWays) {
    UseProduct("full");
    HostState host;
    // A description is a caption, a bar and an attribute id. The last three have no bar, no number
    // after it, or no text at all, so two attributes, 5 and 7, are left. This is the count=2 in
    // the product's call below.
    host.descriptions = {"Обозначение|5", "Наименование|7", "без черты", "Буквы|x", ""};
    host.attributes = {{5, "АБВГ.123"}, {7, "Вал"}};
    IDispatch* provider = NewProvider();
    DispatchObject* providerSink = NewLateProviderSink(host);
    EXPECT_NE(Invoke(provider, "ZQOSP_SetSink", {MakeDispatch(providerSink)}).number, 0);
    // The provider took a reference of its own in ZQOSP_SetSink, so the test can let go of its one
    // at once.
    providerSink->Release();
    Invoke(provider, "ZQOSP_Name", {MakeText("/w/вал.cdw")}, DISPATCH_PROPERTYPUT);
    Answer("1 /w/вал.cdw");
    DispatchObject* document = NewLateDocumentSink(host);
    EXPECT_EQ(Invoke(provider, "ZQOSP_SaveNameDoc", {MakeDispatch(document)}).number, 1);
    document->Release();
    // The product got the window, the filter, the application name and the two attributes.
    EXPECT_NE(Calls().find("qdxSaveFile2 owner=4660 filter=Чертежи (*.cdw)|*.cdw name=/w/вал.cdw size=32767 count=2 "
                           "app=ВЕЛМАР"),
              std::string::npos)
        << Calls();
    EXPECT_EQ(VaultValue("element 0", "data.5"), "АБВГ.123");
    EXPECT_EQ(VaultValue("element 0", "data.7"), "Вал");
    // Shows that the "x" after the bar in "Буквы|x" was not taken for attribute 0.
    EXPECT_EQ(VaultValue("element 0", "data.0"), "(none)");
    // Known now in any letter case, Cyrillic included.
    EXPECT_NE(Invoke(provider, "ZQOSP_IsProvided", {MakeText("/W/ВАЛ.CDW")}).number, 0);
    EXPECT_EQ(Invoke(provider, "ZQOSP_GetAccessMode", {MakeText("/w/вал.cdw")}).number, 1); // right 2

    // Another document opens the file: the product's attributes come into it.
    HostState opened;
    // Attribute 5 differs from the product's value, 7 is equal already and 9 is unknown to the
    // product. Just the first may be written when the file is opened.
    opened.attributes = {{5, ""}, {7, "Вал"}, {9, "x"}};
    Answer("1 /w/вал.cdw");
    EXPECT_EQ(Invoke(provider, "ZQOSP_OpenName", {MakeBool(false)}).number, 1);
    EXPECT_EQ(Invoke(provider, "ZQOSP_Name", {}).text, "/w/вал.cdw");
    DispatchObject* openedSink = NewLateDocumentSink(opened);
    EXPECT_NE(Invoke(provider, "ZQOSP_JustOpen", {MakeText("/w/вал.cdw"), MakeDispatch(openedSink)}).number, 0);
    openedSink->Release();
    EXPECT_EQ(opened.attributes[5], "АБВГ.123");
    EXPECT_EQ(opened.directAccessMode, 1); // access mode 1
    // Only the differing attribute was written.
    EXPECT_EQ(std::count(opened.calls.begin(), opened.calls.end(), "ZQDocSink_SetAttribute 5"), 1);
    EXPECT_EQ(std::count(opened.calls.begin(), opened.calls.end(), "ZQDocSink_SetAttribute 7"), 0);

    // The host changes an attribute and saves: the product gets old and new records.
    host.attributes[7] = "Вал ступенчатый";
    std::ofstream(vault_ + "/vault.ini", std::ios::app); // right stays 2
    DispatchObject* again = NewLateDocumentSink(host);
    {
        velmar::platform::KeyFile file;
        file.Load(vault_ + "/vault.ini");
        file.Set("element 0", "right", "3"); // access mode 2: attributes handed over on save
        file.Save(vault_ + "/vault.ini");
    }
    // The access mode is read from the changed file: with right 2 it was 1, with right 3 it is 2.
    EXPECT_NE(Invoke(provider, "ZQOSP_JustSave", {MakeText("/w/вал.cdw"), MakeDispatch(again)}).number, 0);
    again->Release();
    // Both sets hold attributes 5 and 7, hence 2 and 2; the old set has the value from the first
    // save and the new one the changed text.
    EXPECT_NE(Calls().find("qdxSetInterfaceData owner=4660 0 old=2 new=2"), std::string::npos) << Calls();
    EXPECT_EQ(VaultValue("element 0", "data.7"), "Вал ступенчатый");
    provider->Release();
}

// Follows the reference counts of two provider sinks. After ZQOSP_SetSink2 the test and the
// provider each hold one reference to a sink, and the object dies when both are gone.
TEST_F(Vault, EarlyBoundSinksAreReleasedAndReplaced) {
    UseProduct("full");
    HostState host;
    host.descriptions = {"Обозначение|5"};
    host.attributes = {{5, "A-1"}};
    IDispatch* provider = NewProvider();
    IOSProviderSink* first = NewEarlyProviderSink(host);
    IOSProviderSink* second = NewEarlyProviderSink(host);
    EXPECT_NE(Invoke(provider, "ZQOSP_SetSink2", {MakeUnknown(first)}).number, 0);
    EXPECT_NE(Invoke(provider, "ZQOSP_SetSink2", {MakeUnknown(second)}).number, 0);
    first->Release();
    EXPECT_EQ(LiveEarlySinks(), 1); // the first one was let go when the second took its place
    IDocumentSink* document = NewEarlyDocumentSink(host);
    Answer("1 /w/a.cdw");
    EXPECT_EQ(Invoke(provider, "ZQOSP_SaveNameDoc2", {MakeUnknown(document)}).number, 1);
    EXPECT_EQ(VaultValue("element 0", "data.5"), "A-1");
    // A sink that is not a document sink: the plain save.
    Answer("0");
    // The object is alive but answers for the provider interface, so asking it for the document
    // interface fails. The dialog still runs and its reply, 0, comes back.
    EXPECT_EQ(Invoke(provider, "ZQOSP_SaveNameDoc2", {MakeUnknown(second)}).number, 0);
    document->Release();
    second->Release();
    EXPECT_EQ(LiveEarlySinks(), 1); // the provider still holds the second
    provider->Release();
    EXPECT_EQ(LiveEarlySinks(), 0);
}

// Id 0 is a valid element and must not be mistaken for "not found", which is -1.
TEST_F(Vault, ElementIdZeroIsUsedByTheAttributeOperations) {
    UseProduct("full");
    AddElement(0, "/w/корпус.cdw", 1, "attr.Материал=Сталь 45\n");
    IDispatch* provider = NewProvider();
    EXPECT_EQ(Invoke(provider, "ZQOSP_GetDocAttrByName", {MakeText("/w/корпус.cdw"), MakeText("Материал")}).text,
              "Сталь 45");
    EXPECT_NE(Invoke(provider, "ZQOSP_SetDocAttrByName",
                     {MakeText("/w/КОРПУС.cdw"), MakeText("Масса"), MakeText("1,5")})
                  .number,
              0);
    EXPECT_EQ(VaultValue("element 0", "attr.Масса"), "1,5");
    // Asked once: the id is cached (and only then is the file known).
    EXPECT_EQ(QuodexLink::FindElementId("/w/корпус.cdw"), 0);
    EXPECT_NE(Invoke(provider, "ZQOSP_IsProvided", {MakeText("/w/корпус.cdw")}).number, 0);
    EXPECT_EQ(Invoke(provider, "ZQOSP_GetDocAttrByName", {MakeText("/w/нет.cdw"), MakeText("Материал")}).text, "");
    // One entry: the capital spelling found the same element, and the file the product does not
    // know was not added.
    EXPECT_EQ(QuodexLink::Cache().size(), 1u);
    provider->Release();
}

TEST_F(Vault, AccessRightsMapToAccessModes) {
    UseProduct("full");
    // Indexed by the right: 0 gives 0, 1 gives 3, 2 gives 1, 3 gives 2. Right 4 gives 0 again, the
    // same as a file without an element.
    const int modes[] = {0, 3, 1, 2, 0};
    for (int right = 0; right <= 4; ++right) AddElement(right, "/w/r" + std::to_string(right), right);
    QuodexLink link;
    for (int right = 0; right <= 4; ++right)
        EXPECT_EQ(link.GetAccessMode("/w/r" + std::to_string(right)), modes[right]) << right;
    EXPECT_EQ(link.GetAccessMode("/w/unknown"), 0);
}

TEST_F(Vault, TheOpenDialogsPreviewSwitchWithoutTheToolkit) {
    UseProduct("full");
    HostState host;
    IDispatch* provider = NewProvider();
    // The sink has no such member, so asking for the filter fails while the other questions are
    // answered.
    DispatchObject* sink = NewLateProviderSink(host, {"ZQOSPSink_GetFilter"});
    Invoke(provider, "ZQOSP_SetSink", {MakeDispatch(sink)});
    sink->Release();
    Answer("1 /w/a.cdw");
    EXPECT_EQ(Invoke(provider, "ZQOSP_OpenNames", {MakeBool(true)}).number, 1);
    // No toolkit: the product gets no switch; the host allows the preview, so the state becomes 0.
    // A sink without the filter member gives the empty filter and the dialog still runs.
    EXPECT_NE(Calls().find("qdxOpenFiles2 owner=4660 filter= name= size=32767 preview=null app=ВЕЛМАР"),
              std::string::npos)
        << Calls();
    EXPECT_EQ(Quodex_OSProvider::PreviewState(), 0);
    // A result without a file name. The number 7 is passed on to the host unchanged.
    Answer("7");
    EXPECT_EQ(Invoke(provider, "ZQOSP_OpenName", {MakeBool(false)}).number, 7);
    EXPECT_EQ(Invoke(provider, "ZQOSP_Name", {}).text, "/w/a.cdw"); // a cancelled dialog keeps the name
    provider->Release();
}

TEST_F(Vault, LibraryVariantsGiveTheFallbacks) {
    struct Case {
        const char* variant;
        int save;              // ZQOSP_SaveName with the answer "1 /w/v.cdw"
        // The older function's name is the beginning of the newer one's, so the blank after it is
        // needed: "qdxSaveFile" alone would also be found in a call to qdxSaveFile2.
        const char* saveCall;  // the function the product saw
        bool knownAfterSave;
    };
    const Case cases[] = {
        {"full", 1, "qdxSaveFile2", true},
        {"older", 1, "qdxSaveFile ", false}, // the older save fills no cache
        {"missing", -1, "", false},
        {"failing", -5, "qdxSaveFile2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        // The variants run in one test, so the state of the previous library, its cache and its
        // files are cleared by hand. Removing a file that does not exist is no error here.
        vaultlink::ResetModuleState();
        std::filesystem::remove(vault_ + "/calls.txt");
        std::filesystem::remove(vault_ + "/vault.ini");
        std::filesystem::remove(vault_ + "/dialogs.txt");
        UseProduct(c.variant);
        IDispatch* provider = NewProvider();
        Invoke(provider, "ZQOSP_Name", {MakeText("/w/v.cdw")}, DISPATCH_PROPERTYPUT);
        Answer("1 /w/v.cdw");
        EXPECT_EQ(Invoke(provider, "ZQOSP_SaveName", {}).number, c.save);
        // The "missing" variant has no save function to be called, so there is no trace to look
        // for.
        if (*c.saveCall) {
            EXPECT_NE(Calls().find(c.saveCall), std::string::npos) << Calls();
        }
        EXPECT_EQ(Invoke(provider, "ZQOSP_IsProvided", {MakeText("/w/v.cdw")}).number != 0, c.knownAfterSave);
        Answer("1 /w/o.cdw");
        const int open = Invoke(provider, "ZQOSP_OpenName", {MakeBool(false)}).number;
        EXPECT_EQ(open, c.save) << "open";
        // The answer is not compared, as it differs between variants; the call has to return and,
        // as checked after the loop, show no message box.
        Invoke(provider, "ZQOSP_GetDocAttrByName", {MakeText("/w/v.cdw"), MakeText("x")});
        provider->Release();
    }
    EXPECT_TRUE(RecordedMessageBoxes().empty());
}

TEST_F(Vault, AProductThatAnswersBadlyCannotOverflowTheBuffers) {
    UseProduct("hostile");
    // Each text is longer than its destination: the attribute has 2000 characters for a buffer of
    // 16, the value 300 for a record that holds 254. Element 1 has no data lines and serves the
    // case of the absurd count.
    AddElement(0, "/w/h.cdw", 2, "attr.Длинный=" + std::string(2000, 'q') + "\ndata.1=" + std::string(300, 'z') +
                                      "\ndata.2=b\n");
    AddElement(1, "/w/empty.cdw", 2);
    QuodexLink link;
    // The calls below need the loaded library, so the test stops here without it.
    ASSERT_TRUE(link.IsFound());
    // One record more than the count: written into the margin, never read.
    ASSERT_TRUE(link.LoadInterfaceData("/w/h.cdw", DocumentSinks{}));
    const InterfaceData* data = QuodexLink::FindCachedData("/w/h.cdw");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->count, 1);
    EXPECT_EQ(data->Value(0).size(), 254u); // a value of 300 characters, kept to 254 and terminated
    // An absurd count is refused before anything is allocated.
    EXPECT_FALSE(link.LoadInterfaceData("/w/empty.cdw", DocumentSinks{}));
    // Texts without a terminator are cut at the buffer's end.
    char value[16];
    EXPECT_TRUE(link.GetElementAttr("/w/h.cdw", "Длинный", value, sizeof value));
    // Fifteen characters and the terminator fill the 16 bytes exactly.
    EXPECT_EQ(std::string(value), std::string(15, 'q'));
}

TEST_F(Vault, TheProductIsLoadedOnlyFromAnAbsoluteFolderAndPathStaysAlone) {
    // Kept to show at the end that loading the product did not change the search path. getenv
    // gives null for an unset variable, and std::string cannot take null.
    const std::string pathBefore = std::getenv("PATH") ? std::getenv("PATH") : "";
    // A relative folder is not searched for.
    RegisterFolder(std::string("vault") + '\0');
    EXPECT_FALSE(QuodexLink().IsFound());
    EXPECT_TRUE(RecordedMessageBoxes().empty());
    // A folder value without its terminator is read as far as it goes.
    RegisterFolder(std::string(QDX_BUILD_DIR) + "/full/");
    EXPECT_TRUE(QuodexLink().IsFound());
    // A directory where the library should be: not loaded, and the user is told.
    std::filesystem::create_directories(folder_ / "fake" / QuodexLink::libraryName);
    RegisterFolder((folder_ / "fake").string() + '\0');
    EXPECT_FALSE(QuodexLink().IsFound());
    ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
    const auto& box = RecordedMessageBoxes()[0];
    EXPECT_EQ(box.caption, "OpenSave Provider for Quodex");
    EXPECT_EQ(box.style, MB_ICONHAND);
    // rfind with position 0 can match just at the start, so this is a test for a prefix. The text
    // after the error code is left open.
    EXPECT_EQ(box.text.rfind("Ошибка загрузки подсистемы\n\"" + (folder_ / "fake").string() + "/libqdxintf.so\"\n"
                             "Код ошибки - 22\n", 0), 0u) << box.text;
    EXPECT_EQ(std::string(std::getenv("PATH") ? std::getenv("PATH") : ""), pathBefore);
}

// Two spellings of one name share an entry. The second call replaces the data, so the count
// becomes 2, but its id 9 is ignored and 3 stays. The letters Ё and Е remain different, so "елка"
// is not found.
TEST_F(Vault, TheCacheIsAppendOnlyAndCaseBlind) {
    InterfaceData first = InterfaceData::Build({{5, "a"}});
    QuodexLink::CacheData("/w/Ёлка.cdw", first, 3);
    QuodexLink::CacheData("/W/ЁЛКА.CDW", InterfaceData::Build({{6, "b"}, {7, "c"}}), 9);
    ASSERT_EQ(QuodexLink::Cache().size(), 1u);
    EXPECT_EQ(QuodexLink::FindElementId("/w/ёлка.cdw"), 3); // the id stays as first cached
    EXPECT_EQ(QuodexLink::FindCachedData("/w/ёлка.cdw")->count, 2);
    EXPECT_EQ(QuodexLink::FindElementId("/w/елка.cdw"), -1);
    EXPECT_EQ(QuodexLink::FindCachedData("/w/other"), nullptr);
    // Records are 259 bytes: id, then a terminated value of at most 254 characters.
    const InterfaceData records = InterfaceData::Build({{-1, std::string(300, 'v')}, {70000, "w"}});
    ASSERT_EQ(records.bytes.size(), 2u * 259);
    EXPECT_EQ(records.Id(0), -1);
    EXPECT_EQ(records.Value(0), std::string(254, 'v'));
    // The second record starts at byte 259. 70000 is 0x00011170, so its lowest bytes are 70, 11
    // and 01.
    EXPECT_EQ(records.bytes[259], 0x70); // 70000 little-endian
    EXPECT_EQ(records.bytes[260], 0x11);
    EXPECT_EQ(records.bytes[261], 0x01);
    EXPECT_EQ(records.Value(1), "w");
}

} // namespace
