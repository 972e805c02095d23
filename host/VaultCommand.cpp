// velmar vault register|unregister|product|save|open|attr: drives the open and save provider of
// libvaultlink as the host does, through the registry and the automation interface, against the
// document vault of libqdxintf (the folder $QDX_VAULT, see vaultlink/qdxintf/qdxintf.h).
#include "host/VaultCommand.h"

#include "host/CommandLine.h"
#include "host/ModuleLoader.h"
#include "hostapi/com/Automation.h"
#include "hostapi/platform/Registry.h"
#include "hostapi/platform/Text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

using namespace velmar::com;

namespace {

const char* const progId = "Velmar.OpenSave Provider for Quodex";
// ProductFolder reads and SetProduct writes the value Path of this key, both under
// HKEY_LOCAL_MACHINE.
const char* const productKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Quodex.exe";

// The host's two sinks: the application (attribute descriptions "id|id") and one document whose
// attributes are those given on the command line.
class HostProvider : public DispatchObject {
public:
    // The order of the names matters: the cases of Call go by their places, counted from 1, so the
    // third name, ZQOSPSink_GetFilter, arrives as 3. A name put in the middle would shift every
    // case after it.
    explicit HostProvider(std::vector<std::int32_t> ids)
        : DispatchObject({"ZQOSPSink_GetAppName", "ZQOSPSink_GetMainHWnd", "ZQOSPSink_GetFilter",
                          "ZQOSPSink_GetDocTypes", "ZQOSPSink_GetEnPreview", "ZQOSPSink_GetAttrDescription",
                          "ZQOSPSink_IsDocEditing"}),
          ids_(std::move(ids)) {}

protected:
    HRESULT Call(DISPID id, std::uint16_t, const std::vector<VARIANT*>& args, VARIANT* result) override {
        std::int32_t index = -1;
        switch (id) {
        case 1:
            *result = MakeText("Velmar");
            break;
        case 3:
            *result = MakeText("*.*");
            break;
        case 6:
            // index stays -1 when the argument is missing or is no number, and then the empty text
            // is the answer, as it is past the end. With the ids 1 and 7, index 0 gives "1|1",
            // index 1 gives "7|7" and index 2 the empty text.
            if (!args.empty()) ReadInteger(*args[0], index);
            *result = MakeText(index >= 0 && static_cast<std::size_t>(index) < ids_.size()
                                   ? std::to_string(ids_[static_cast<std::size_t>(index)]) + "|" +
                                         std::to_string(ids_[static_cast<std::size_t>(index)])
                                   : std::string());
            break;
        case 2:
        case 5:
        case 7:
            *result = MakeI4(0);
            break;
        default:
            *result = MakeText("");
            break;
        }
        return S_OK;
    }

private:
    // The ids in command-line order, which is the order in which the provider can ask for them by
    // index.
    std::vector<std::int32_t> ids_;
};

// Answers for one document out of a map that belongs to the caller. What the provider sets lands
// directly in the local map of Save or Open, so that map must outlive the object. As in
// HostProvider, a method's id is its place in the list of names.
class HostDocument : public DispatchObject {
public:
    explicit HostDocument(std::map<std::int32_t, std::string>& attributes)
        : DispatchObject({"ZQDocSink_IsSupportAttribute", "ZQDocSink_GetAttribute", "ZQDocSink_SetAttribute",
                          "ZQDocSink_SetDirectAccessMode"}),
          attributes_(attributes) {}

protected:
    HRESULT Call(DISPID id, std::uint16_t, const std::vector<VARIANT*>& args, VARIANT* result) override {
        std::int32_t attr = 0;
        // Every call must bring a number as its first argument, whichever method it is for;
        // without one it fails before the switch and changes nothing.
        if (args.empty() || !ReadInteger(*args[0], attr)) return DISP_E_TYPEMISMATCH;
        std::string value;
        switch (id) {
        case 1:
            *result = MakeBool(true);
            break;
        // An attribute that is not in the map is answered with an empty text, and operator[] adds
        // it to the map with that value.
        case 2:
            *result = MakeText(attributes_[attr]);
            break;
        case 3:
            // When the second argument is missing, value is still empty and the attribute is set
            // to an empty text.
            if (args.size() > 1) ReadText(*args[1], value);
            attributes_[attr] = value;
            *result = MakeBool(true);
            break;
        default:
            *result = MakeBool(true);
            break;
        }
        return S_OK;
    }

private:
    std::map<std::int32_t, std::string>& attributes_;
};

// For output only: the file names, attribute names and values inside the command are CP1251 and
// are turned back just before printing.
std::string Utf8(const std::string& text) {
    return velmar::platform::Cp1251ToUtf8(text);
}

// The opposite way, used once on the parsed arguments in RunVault, so that the functions in
// between need no conversion of their own.
std::string Cp1251(const std::string& text) {
    return velmar::platform::Utf8ToCp1251(text);
}

// The provider made through the registry, as the host makes it; null after a message.
IDispatch* CreateProvider() {
    // Goes from the program's name to its class id and from there to a new object. The caller owns
    // the reference returned and must release it.
    CLSID clsid;
    IDispatch* provider = nullptr;
    if (FAILED(CLSIDFromProgID(progId, &clsid)) ||
        FAILED(CoCreateInstance(clsid, nullptr, IID_IDispatch, reinterpret_cast<void**>(&provider)))) {
        std::fprintf(stderr, "velmar vault: the provider is not registered (run velmar vault register)\n");
        return nullptr;
    }
    return provider;
}

// The product's folder as the registry names it; empty while none is set.
std::string ProductFolder() {
    std::string folder;
    // The outcome is not checked: folder starts empty, and callers take an empty folder to mean
    // that none is set.
    velmar::platform::ReadRegistryText(std::string("HKEY_LOCAL_MACHINE\\") + productKey, "Path", folder);
    return folder;
}

// The vault's folder: $QDX_VAULT, else the product library's own folder.
std::string VaultFolder() {
    const char* vault = std::getenv("QDX_VAULT");
    // A QDX_VAULT that is set but empty counts as not set. The result can still be empty, when no
    // product folder is registered either.
    return vault && *vault ? std::string(vault) : ProductFolder();
}

// Whether an answer waits in the vault's dialogs.txt for the product's next dialog.
bool AnswerWaiting() {
    // A file that does not exist yields no lines and so counts as no answer, as does one that
    // holds only blanks or bare carriage returns.
    std::ifstream in(VaultFolder() + "/dialogs.txt");
    for (std::string line; std::getline(in, line);)
        if (line.find_first_not_of(" \t\r") != std::string::npos) return true;
    return false;
}

// The answer of the product's next dialog, written to the vault's dialogs.txt.
bool QueueAnswer(const std::string& answer) {
    // No answer to queue is a success, so commands without --answer need no vault folder.
    if (answer.empty()) return true;
    const std::string vault = VaultFolder();
    if (vault.empty()) {
        std::fprintf(stderr, "velmar vault: --answer needs the vault folder in QDX_VAULT, or the product's "
                             "folder (velmar vault product DIR)\n");
        return false;
    }
    // Opened for appending, so answers already waiting keep their place ahead of this one. The
    // temporary stream closes at the end of the statement, which puts the line in the file before
    // the provider is called.
    std::ofstream(vault + "/dialogs.txt", std::ios::app) << answer << '\n';
    return true;
}

// Returns 2 for a path that is not absolute and 1 when the registry refuses the key or the value.
int SetProduct(const std::string& folder) {
    if (folder.empty() || folder[0] != '/') {
        std::fprintf(stderr, "velmar vault: the product's folder must be an absolute path\n");
        return 2;
    }
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, productKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return 1;
    // A REG_SZ value is stored with its terminator, hence the extra byte: "/opt/qdx" has 8
    // characters and is written as 9 bytes.
    const long result =
        RegSetValueExA(key, "Path", 0, REG_SZ, reinterpret_cast<const std::uint8_t*>(folder.c_str()),
                       static_cast<std::uint32_t>(folder.size() + 1));
    RegCloseKey(key);
    return result == ERROR_SUCCESS ? 0 : 1;
}

int Register(bool on) {
    void* module = LoadModule("vaultlink");
    // A module that did not load and a function that was not found both leave entry null, so one
    // test below covers them and the failing call alike.
    auto entry = module
                     ? FindFunction<HRESULT (*)()>(module, on ? "DllRegisterServer" : "DllUnregisterServer")
                     : nullptr;
    if (!entry || FAILED(entry())) {
        std::fprintf(stderr, "velmar vault: %s failed\n", on ? "registration" : "unregistration");
        return 1;
    }
    std::printf("%s %s\n", progId, on ? "registered" : "unregistered");
    // A fresh build works at once with the product library built beside it.
    if (on && ProductFolder().empty()) {
        // Reached only while no folder is set, so registering again keeps one chosen with "product
        // DIR". Finding no built library is no error: the registration has already succeeded.
        const std::string built = BuiltLibraryFolder("libqdxintf.so", "vaultlink/qdxintf/full");
        if (!built.empty() && SetProduct(built) == 0)
            std::printf("the product's library: %s/libqdxintf.so (velmar vault product DIR names another)\n",
                        built.c_str());
    }
    return 0;
}

// The product answers -1 when the provider cannot reach it: say why, as far as the registry tells.
std::string Refusal(int answer) {
    // Only -1 calls for a look at the registry; any other answer came from the product and is
    // quoted as it is.
    if (answer != -1) return "the product answered " + std::to_string(answer);
    const std::string folder = ProductFolder();
    if (folder.empty()) return "the product's folder is not set: run velmar vault product DIR";
    return "the product's library in " + folder + " could not be used";
}

// Runs the save in the order the provider needs: the sink, the document's name, SaveNameDoc, and
// JustSave only if that answered 1. The attributes are parsed before the provider is made, so a
// malformed one returns 2 with nothing to release.
int Save(const std::string& file, const std::vector<std::string>& attrs) {
    std::map<std::int32_t, std::string> attributes;
    std::vector<std::int32_t> ids;
    for (const std::string& a : attrs) {
        // The first equals sign divides the two, so "1=a=b" sets attribute 1 to "a=b". An empty ID
        // is refused; an empty value, as in "1=", is accepted.
        const std::size_t eq = a.find('=');
        if (eq == std::string::npos || eq == 0) {
            std::fprintf(stderr, "velmar vault: attribute '%s' is not ID=VALUE\n", a.c_str());
            return 2;
        }
        const std::int32_t id = std::atoi(a.substr(0, eq).c_str());
        // If an ID is given twice the later value wins, while ids keeps both entries.
        attributes[id] = a.substr(eq + 1);
        ids.push_back(id);
    }
    IDispatch* provider = CreateProvider();
    if (!provider) return 1;
    auto* sink = new HostProvider(ids);
    Ask(provider, "ZQOSP_SetSink", {MakeDispatch(sink)});
    // Gives up the reference that came with new. By the rules of COM the provider holds one of its
    // own if it goes on using the sink.
    sink->Release();
    Ask(provider, "ZQOSP_Name", {MakeText(file)}, DISPATCH_PROPERTYPUT);
    auto* document = new HostDocument(attributes);
    const CallAnswer saved = Ask(provider, "ZQOSP_SaveNameDoc", {MakeDispatch(document)});
    // Asked for again because the product's dialog can settle on another name than the one put in
    // above; JustSave and the message need the final one.
    const std::string name = Ask(provider, "ZQOSP_Name", {}).text;
    if (saved.number == 1) Ask(provider, "ZQOSP_JustSave", {MakeText(name), MakeDispatch(document)});
    // Released while attributes still exists, as the document refers to that map.
    document->Release();
    provider->Release();
    if (saved.number == 1)
        std::printf("saved %s to the vault as %s\n", Utf8(file).c_str(), Utf8(name).c_str());
    else
        std::fprintf(stderr, "velmar vault: %s was not saved (%s)\n", Utf8(file).c_str(),
                     Refusal(saved.number).c_str());
    return saved.number == 1 ? 0 : 1;
}

// Mirrors Save: OpenName lets the product choose, the name is then read back, and only an answer
// of 1 leads on to JustOpen and the listing. Whatever the outcome, the provider is released before
// returning.
int Open() {
    IDispatch* provider = CreateProvider();
    if (!provider) return 1;
    const CallAnswer opened = Ask(provider, "ZQOSP_OpenName", {MakeBool(false)});
    const std::string name = Ask(provider, "ZQOSP_Name", {}).text;
    if (opened.number == 1)
        std::printf("opened %s from the vault\n", Utf8(name).c_str());
    else
        std::fprintf(stderr, "velmar vault: nothing was opened (%s)\n", Refusal(opened.number).c_str());
    if (opened.number == 1) {
        // Starts empty and is filled through HostDocument while JustOpen runs. Being a std::map,
        // it is printed in order of attribute number, not in the order of the calls.
        std::map<std::int32_t, std::string> attributes;
        auto* document = new HostDocument(attributes);
        Ask(provider, "ZQOSP_JustOpen", {MakeText(name), MakeDispatch(document)});
        document->Release();
        std::printf("access mode: %d\n", Ask(provider, "ZQOSP_GetAccessMode", {MakeText(name)}).number);
        for (const auto& [id, value] : attributes) std::printf("  %d=%s\n", id, Utf8(value).c_str());
    }
    provider->Release();
    return opened.number == 1 ? 0 : 1;
}

// value holds nothing or one text: none means read the attribute and print it, one means store it.
// Reading returns 0 even when the text that comes back is empty.
int Attr(const std::string& file, const std::string& name, const std::vector<std::string>& value) {
    IDispatch* provider = CreateProvider();
    if (!provider) return 1;
    int status = 0;
    if (value.empty()) {
        const std::string text =
            Ask(provider, "ZQOSP_GetDocAttrByName", {MakeText(file), MakeText(name)}).text;
        std::printf("%s\n", Utf8(text).c_str());
    } else {
        // Any answer but zero counts as stored, unlike saving and opening, where only 1 is a
        // success.
        const bool set =
            Ask(provider, "ZQOSP_SetDocAttrByName", {MakeText(file), MakeText(name), MakeText(value[0])})
                .number != 0;
        if (set)
            std::printf("%s of %s set to %s\n", Utf8(name).c_str(), Utf8(file).c_str(),
                        Utf8(value[0]).c_str());
        else
            std::fprintf(stderr, "velmar vault: the product did not store the attribute\n");
        status = set ? 0 : 1;
    }
    provider->Release();
    return status;
}

} // namespace

int RunVault(int argc, char** argv) {
    CLI::App app("The open and save provider of libvaultlink against a document vault (libqdxintf; the vault "
                 "folder is $QDX_VAULT). Texts are CP1251.",
                 "velmar vault");
    // Exactly one subcommand must be given; the chain of tests at the end relies on it.
    app.require_subcommand(1);
    // The subcommands share these variables: file serves save and attr, answer serves save and
    // open. As only one subcommand runs, they cannot overwrite each other.
    std::string folder, file, name, answer;
    std::vector<std::string> attrs, value;
    auto* reg = app.add_subcommand("register", "register the provider in the registry store ($VELMAR_HOME)");
    auto* unreg = app.add_subcommand("unregister", "remove the provider's registration");
    auto* product = app.add_subcommand("product", "tell the provider where the product's library lives");
    product->add_option("DIR", folder, "absolute folder holding libqdxintf.so")->required();
    auto* save = app.add_subcommand("save", "save FILE through the product with the attributes ID=VALUE");
    save->add_option("FILE", file, "the document's file name")->required();
    save->add_option("ATTR", attrs, "attributes of the document, ID=VALUE");
    save->add_option("--answer", answer, "the product dialog's answer, \"1 NAME\" (else from dialogs.txt)");
    auto* open = app.add_subcommand("open", "open through the product; prints the name and the attributes");
    open->add_option("--answer", answer, "the product dialog's answer, \"1 NAME\" (else from dialogs.txt)");
    auto* attr = app.add_subcommand("attr", "read, or with VALUE set, an attribute of a file's element");
    attr->add_option("FILE", file, "the document's file name")->required();
    attr->add_option("NAME", name, "the attribute's name")->required();
    // VALUE may be left out, and its absence is what tells Attr to read instead of set.
    attr->add_option("VALUE", value, "the new value")->expected(0, 1);
    DescribeCommand(app, "velmar vault register && velmar vault save drawing.vdoc 1=Plate");
    int status = 0;
    if (!ParseArguments(app, argc, argv, status)) return status;
    // What the user typed becomes the system's texts.
    for (std::string* text : {&folder, &file, &name, &answer}) *text = Cp1251(*text);
    // attrs are converted whole, before Save splits them; the digits and the equals sign are the
    // same in both encodings.
    for (std::string& text : attrs) text = Cp1251(text);
    for (std::string& text : value) text = Cp1251(text);
    // Without an answer given or waiting, the user of the product's save dialog keeps the
    // document's own name.
    if (*save && answer.empty() && !AnswerWaiting() && !VaultFolder().empty()) answer = "1 " + file;
    // The answer must be in dialogs.txt before Save or Open calls the provider, as the product's
    // dialog takes it from there. For the other subcommands answer is empty and this does nothing.
    if (!QueueAnswer(answer)) return 2;
    if (*reg) return Register(true);
    if (*unreg) return Register(false);
    if (*product) return SetProduct(folder);
    if (*save) return Save(file, attrs);
    if (*open) return Open();
    // Only attr is left at this point, because one subcommand is required and the other five have
    // been tested.
    return Attr(file, name, value);
}
