#include "solidport/frame/ExchangeFileFacts.h"

#include "hostapi/kernel/Math3D.h"
#include "solidport/frame/ExchangeFileContents.h"
#include "solidport/frame/FileLook.h"
#include "solidport/iges_read/IGESConverter.h"
#include "solidport/iges_read/StoreIGES.h"
#include "solidport/sat/ACISConverter.h"
#include "solidport/step_file/STEPConverter.h"
#include "solidport/step_file/STEPEntities.h"
#include "solidport/step_file/STEPHeaderEntities.h"
#include "solidport/step_file/STEPRepresentationEntities.h"
#include "solidport/step_model/STEPUnitFactors.h"
#include "solidport/xt/ParaSolidAttribute.h"
#include "solidport/xt/ParaSolidConverter.h"
#include "solidport/xt/ParaSolidTopology.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

namespace {

// The text without the blanks around it, cut to the room there is.
void Copy(char* to, std::size_t size, const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    const std::string trimmed = first == std::string::npos
                                    ? std::string()
                                    : text.substr(first, text.find_last_not_of(' ') - first + 1);
    std::snprintf(to, size, "%s", trimmed.c_str());
}

using ContentSink = void (*)(const ExchangeFileContent*, void*);

// The directory entries of an IGES file by entity type, from the first of the two lines of each
// (its type in columns 1-8, its odd sequence number in columns 74-80): a pass over the lines alone.
std::map<std::string, std::uint32_t> IgesEntryTypes(const char* path) {
    std::map<std::string, std::uint32_t> counts;
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        if (line.size() < 80 || line[72] != 'D') continue;
        char* end = nullptr;
        const long sequence = std::strtol(line.substr(73, 7).c_str(), &end, 10);
        if (sequence % 2 != 1) continue;
        const long type = std::strtol(line.substr(0, 8).c_str(), &end, 10);
        if (type > 0) ++counts[std::to_string(type)];
    }
    return counts;
}

bool LookAtIges(const char* path, ExchangeFileFacts& facts, ContentSink kind, void* context) {
    StoreIGES* store = new StoreIGES;
    store->AddRef();
    const bool opened = store->Open(path) == 0;
    while (opened && !store->GlobalRead() && store->ReadStep() == 0) {
    }
    const GlobalSectionParameter global = store->Global();
    store->Close();
    store->Release();
    if (!opened) return false;
    Copy(facts.system, sizeof facts.system,
         global.nativeSystemId.find_first_not_of(' ') != std::string::npos ? global.nativeSystemId
                                                                           : global.preprocessorVersion);
    // The reader turns the lengths into millimetres by the units the Global section gives.
    facts.unitStated = true;
    facts.millimetres = IGESLengthUnit(global.unitsFlag, global.unitsName);
    Copy(facts.unitName, sizeof facts.unitName, global.unitsName);
    if (kind) DeliverExchangeFileContents("IGES", IgesEntryTypes(path), kind, context);
    return true;
}

bool LookAtSat(const char* path, ExchangeFileFacts& facts, ContentSink kind, void* context) {
    FileLook<ACISConverter> look(path, nullptr);
    if (!look.IsOpen()) return false;
    ACISConverter& converter = look.converter;
    if (converter.ReadHeader() && kind) {
        std::map<std::string, std::uint32_t> counts;
        converter.CountRecords(counts);
        DeliverExchangeFileContents("SAT", counts, kind, context);
    }
    Copy(facts.system, sizeof facts.system, converter.productTexts[0]);
    // The reader asks the host for the scale of a file whose header gives none it can use.
    if (converter.scale >= Math3D::lengthEpsilon && converter.scale <= Math3D::lengthMax) {
        facts.unitStated = true;
        facts.millimetres = converter.scale;
    }
    return true;
}

// The length units by the names a person knows them, millimetres each.
const std::pair<double, const char*> kLengthUnitNames[] = {
    {1, "millimetre"}, {10, "centimetre"},    {1000, "metre"},    {25.4, "inch"},
    {304.8, "foot"},   {0.001, "micrometre"}, {1e6, "kilometre"}, {0.0254, "mil"},
};

// The length unit of a STEP file's geometric contexts, as the reader takes it: the records read
// and each context's units applied. Contexts of different units leave it unnamed.
void StepLengthUnit(const char* path, ExchangeFileFacts& facts) {
    FileLook<STEPConverter> look(path);
    STEPConverter& converter = look.converter;
    if (!look.IsOpen() || !converter.ReadHeader()) return;
    converter.ReadRecords();
    double millimetres = 0;
    for (std::uint32_t i = 0; i < converter.records.count; ++i) {
        auto* item = dynamic_cast<STEPItem*>(converter.records[i]);
        auto* units = item && item->GetPart(StepType::GEOMETRIC_REPRESENTATION_CONTEXT)
                          ? static_cast<STEPGlobalUnitAssignedCon*>(
                                item->GetPart(StepType::GLOBAL_UNIT_ASSIGNED_CONTEXT))
                          : nullptr;
        if (!units) continue;
        STEPUnitFactors factors;
        for (std::uint32_t u = 0; u < units->units.count; ++u)
            ApplyUnitById(units->units[u], converter, factors);
        if (millimetres != 0 && std::fabs(factors.length - millimetres) > 1e-9 * millimetres) return;
        millimetres = factors.length;
    }
    if (!(millimetres > 0)) return;
    facts.millimetres = millimetres;
    for (const auto& [size, name] : kLengthUnitNames)
        if (std::fabs(size - millimetres) <= 1e-9 * size) Copy(facts.unitName, sizeof facts.unitName, name);
}

// One pass over the data section counts the records for both the unit and the contents; the unit
// is then named from the records read.
bool LookAtStep(const char* path, ExchangeFileFacts& facts, ContentSink kind, void* context) {
    FileLook<STEPConverter> look(path);
    if (!look.IsOpen()) return false;
    STEPConverter& converter = look.converter;
    if (converter.ReadHeader()) {
        std::map<std::string, std::uint32_t> counts;
        converter.CountInstances(counts);
        if (counts.count("LENGTH_UNIT") || counts.count("(complex) LENGTH_UNIT")) facts.unitStated = true;
        DeliverExchangeFileContents("STEP", counts, kind, context);
    }
    for (std::uint32_t i = 0; i < converter.headerItems.count; ++i)
        if (auto* name = dynamic_cast<STEPFileName*>(converter.headerItems[i])) {
            const char* system = name->originating_system && *name->originating_system
                                     ? name->originating_system.get()
                                     : name->preprocessor_version.get();
            Copy(facts.system, sizeof facts.system, system ? system : "");
        }
    if (facts.unitStated) StepLengthUnit(path, facts);
    return true;
}

// The keywords under which a transmit file's bodies are counted, by body_type.
const std::pair<std::uint8_t, const char*> kXtBodyTypes[] = {{solidBody, "solid body"},
                                                             {sheetBody, "sheet body"},
                                                             {wireBody, "wire body"},
                                                             {generalBody, "general body"}};

bool LookAtTransmit(const char* path, ExchangeFileFacts& facts, ContentSink kind, void* context) {
    FileLook<ParaSolidConverter> look(path);
    if (!look.IsOpen()) return false;
    ParaSolidConverter& converter = look.converter;
    // What it holds: its bodies, from its nodes read but not built.
    if (converter.ReadHeader() && kind) {
        converter.ReadRecords();
        std::map<std::string, std::uint32_t> counts;
        for (std::uint32_t i = 0; i < converter.records.count; ++i) {
            if (const auto* body = dynamic_cast<const ParaSolidBody*>(converter.records[i]))
                for (const auto& [type, keyword] : kXtBodyTypes)
                    if (type == body->body_type) ++counts[keyword];
            // Attributes under their definition's identifier, which names their kind.
            if (const auto* attribute = dynamic_cast<const ParaSolidAttribute*>(converter.records[i])) {
                const auto* definition = static_cast<ParaSolidAttribDef*>(
                    converter.FindNode(attribute->definition, ParaSolidAttribDef::code));
                const auto* identifier = definition ? static_cast<ParaSolidAttDefId*>(converter.FindNode(
                                                          definition->identifier, ParaSolidAttDefId::code))
                                                    : nullptr;
                const std::string kind = identifier ? "attribute " + identifier->values : std::string();
                ++counts[kind == "attribute SDL/TYSA_COLOUR" || kind == "attribute SDL/TYSA_NAME"
                             ? kind
                             : "attribute"];
            }
            if (dynamic_cast<const ParaSolidGroup*>(converter.records[i])) ++counts["group"];
        }
        DeliverExchangeFileContents("Parasolid", counts, kind, context);
    }
    for (const std::string& line : converter.headerLines)
        if (line.rfind("APPL=", 0) == 0) {
            std::string system = line.substr(5);
            if (!system.empty() && system.back() == ';') system.pop_back();
            Copy(facts.system, sizeof facts.system, system);
        }
    // Transmit files hold metres, which the reader turns into millimetres.
    facts.unitStated = true;
    facts.millimetres = 1000;
    Copy(facts.unitName, sizeof facts.unitName, "M");
    return true;
}

} // namespace

extern "C" VELMAR_EXPORT int LookAtExchangeFile(const char* path, const char* format,
                                                ExchangeFileFacts* facts, ContentSink kind, void* context) {
    static const std::pair<const char*, bool (*)(const char*, ExchangeFileFacts&, ContentSink, void*)> kFormats[] = {
        {"SAT", LookAtSat}, {"IGES", LookAtIges}, {"Parasolid", LookAtTransmit}, {"STEP", LookAtStep}};
    if (!path || !format || !facts) return 0;
    *facts = ExchangeFileFacts();
    for (const auto& [name, look] : kFormats)
        if (!std::strcmp(name, format)) return look(path, *facts, kind, context) ? 1 : 0;
    return 0;
}
