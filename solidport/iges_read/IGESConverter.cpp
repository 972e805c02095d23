/*
 * Reads an IGES file into a store of entities and makes one node for each entity of a supported
 * type. OpenInput creates the store and reads the file step by step; ReadRecords then walks the
 * store and fills the record list, with AddNode giving each node its index and registering its
 * entity. The store stays with the converter until its destructor, because the nodes are made from
 * its entities and the unit, resolution and digit queries ask it as well. OpenInput must therefore
 * run before ReadRecords.
 */
#include "solidport/iges_read/IGESConverter.h"

#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbModshSolids.h"
#include "hostapi/platform/ExchangeSources.h"
#include "hostapi/platform/IProgressIndicator.h"
#include "solidport/frame/Resources.h"
#include "solidport/iges_read/IGSIfManifoldSolidBRepIGES.h"
#include "solidport/iges_read/IGSIfSubfigureIGES.h"
#include "solidport/iges_read/IGSIfTrimmedParametricSurfaceIGES.h"
#include "solidport/iges_read/IGSSpaceCurve.h"
#include "solidport/iges_read/IGSSurface.h"
#include "solidport/iges_read/StoreIGES.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

IGESConverter::IGESConverter(SArray<MbLump>& lumps, FileStream& data, FileStream& log,
                             IProgressIndicator* progress)
    : GConverter(lumps, data, log, progress) {}

IGESConverter::~IGESConverter() {
    if (store) store->Release();
}

std::string IGESConverter::GetCaption(bool) {
    return SolidportText(textIgesCaption);
}

// Without an indicator there is no way to cancel, and the answer is false.
bool IGESConverter::Cancelled() const {
    return progress && progress->IsCancelled();
}

// Returns 0 when the file was read or the user cancelled, -1 on failure. A cancel is told apart
// later, by ReadRecords returning false.
std::int32_t IGESConverter::OpenInput() {
    // A converter with a parent opens no file and creates no store here.
    if (parent) return 0;
    store = CreateStoreIGES();
    auto* reading = static_cast<IfReadFileIGES*>(store->QueryInterface(idReadFileIGES));
    if (!reading) return -1;
    const std::string path = fileNameSource->GetFileName();
    if (progress) progress->Start(100, 1, SolidportText(textIgesCaption).c_str());
    // A nonzero answer from ReadStep ends the loop for the end of the file and for an error alike;
    // GetStatus tells them apart below. The factor leaves the rest of the indicator's 100 to later
    // work: a progress of 100 gives step 33.
    if (reading->Open(path.c_str()) == 0)
        while (reading->ReadStep() == 0)
            if (progress && !progress->Step(static_cast<int>(reading->GetProgress() * 0.3332))) break;
    reading->Close();
    std::int32_t result = 0;
    if (Cancelled()) {
        // Nothing is built; the records step answers the cancel as the driver does.
    } else if (reading->GetStatus() == igesFinished) {
        // Earlier results are replaced only once the file has been read to its end; a cancel or a
        // failed read does not reach this point.
        ReleaseLumps();
        delete sharedSolids;
        sharedSolids = new MbModshSolids();
    } else {
        // A file that cannot be opened, is not IGES or stops on a bad record is a failed import.
        char line[160];
        std::snprintf(line, sizeof line,
                      "Ошибка чтения файла IGES: состояние %d, запись %d: ", reading->GetStatus(),
                      reading->GetErrorRecord());
        // At most 80 characters of the reader's text are appended, which bounds the length of the
        // log line.
        LogLine((line + std::string(reading->GetErrorText()).substr(0, 80)).c_str());
        result = -1;
    }
    reading->Release();
    return result;
}

bool IGESConverter::ReadRecords() {
    if (Cancelled()) return false;
    // The root stands for no entity, so it goes into the list directly instead of through AddNode.
    // In a list that was empty it takes place 0, and the first entity's node gets index 1.
    auto* root = new IGSBaseNode(nullptr);
    records.Add(root);
    auto* walk = static_cast<IfStoreIGES*>(store->QueryInterface(idStoreIGES));
    while (IfBasicIGES* entity = walk->NextEntity()) {
        IGSBaseNode* node = nullptr;
        // The type number chooses the node class. A type without a case leaves node null and the
        // entity is passed over without an error.
        switch (GetEntityType(entity)) {
        case 100:
            node = new IGSIfArcOrCircleIGES(entity);
            break;
        case 102:
            node = new IGSIfContourIGES(entity);
            break;
        case 104:
            node = new IGSIfConicArcIGES(entity);
            break;
        case 106:
            node = new IGSIfCopiousDataIGES(entity);
            break;
        case 108:
            node = new IGSIfPlaneIGES(entity);
            break;
        case 110:
            node = new IGSIfLineSegIGES(entity);
            break;
        case 112:
            node = new IGSIfSplineIGES(entity);
            break;
        case 114:
            node = new IGSIfParametricSplineSurfaceIGES(entity);
            break;
        case 118:
            node = new IGSIfRuledSurfaceIGES(entity);
            break;
        case 120:
            node = new IGSIfSurfaceOfRevolutionIGES(entity);
            break;
        case 122:
            node = new IGSIfTabulatedCylinderIGES(entity);
            break;
        case 126:
            node = new IGSIfRationalBSplineCurveIGES(entity);
            break;
        case 128:
            node = new IGSIfRationalBSplineSurfaceIGES(entity);
            break;
        case 130:
            node = new IGSIfOffsetCurveIGES(entity);
            break;
        case 140:
            node = new IGSIfOffsetSurfaceIGES(entity);
            break;
        case 141:
            node = new IGSIfBoundaryIGES(entity);
            break;
        case 142:
            node = new IGSIfCurveOnParametricSurfaceIGES(entity);
            break;
        case 143:
            node = new IGSIfBoundedSurfaceIGES(entity);
            break;
        case 144:
            node = new IGSIfTrimmedParametricSurfaceIGES(entity);
            break;
        case 308:
            node = new IGSIfSubfigureIGES(entity);
            break;
        case 408:
            node = new IGSIfSingularSubfigureInstanceIGES(entity);
            break;
        case 190:
            node = new IGSIfPlaneSurfaceIGES(entity);
            break;
        case 192:
            node = new IGSIfCylindricalSurfaceIGES(entity);
            break;
        case 194:
            node = new IGSIfConicalSurfaceIGES(entity);
            break;
        case 196:
            node = new IGSIfSphericalSurfaceIGES(entity);
            break;
        case 198:
            node = new IGSIfToroidalSurfaceIGES(entity);
            break;
        case 186:
            node = new IGSIfManifoldSolidBRepIGES(entity);
            break;
        case 510:
            // A face gets no node of its own; its surface is noted in brepSurfaces.
            if (auto* face = dynamic_cast<IfFaceIGES*>(entity)) brepSurfaces.push_back(face->GetSURF());
            break;
        default:
            break;
        }
        // A refused node is not in the list yet, so it is deleted here; nodes added before it stay
        // in records. The walk has to be released on this way out too.
        if (node && !AddNode(node)) {
            delete node;
            walk->Release();
            return false;
        }
    }
    walk->Release();
    // Sorting makes the list fit for binary search; the file's order is lost, and a surface noted
    // twice stays twice.
    std::sort(brepSurfaces.begin(), brepSurfaces.end());
    return true;
}

// The index is set first because registration needs it, and equals the place the node takes in
// records when it is added. On false the node still belongs to the caller.
bool IGESConverter::AddNode(IGSBaseNode* node) {
    node->index = static_cast<std::int32_t>(records.count);
    if (AddModelObject(node->entity, node->index)) {
        records.Add(node);
        return true;
    }
    // A refusal during a cancel is not reported as two objects with one address.
    if (!Cancelled()) LogLine(SolidportText(textIgesSameAddress).c_str());
    return false;
}

namespace {

// Millimetres per unit of the Global section's units flag (1 to 11).
constexpr double unitsByFlag[12] = {0.0,    25.4,  1.0,    0.0,   304.8, 1609344.0,
                                    1000.0, 1.0e6, 0.0254, 0.001, 10.0,  2.54e-5};

// Millimetres per unit of a unit name, or 0 when the name is not one of the standard's.
double UnitsByName(std::string name) {
    // The name was passed by value, so the caller's string keeps its case. The cast matters:
    // toupper is undefined for negative values, which a plain char may hold.
    for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
    static const struct {
        const char* name;
        int flag;
    } names[] = {{"IN", 1}, {"INCH", 1}, {"MM", 2}, {"FT", 4},     {"MI", 5},  {"M", 6},
                 {"KM", 7}, {"MIL", 8},  {"UM", 9}, {"MICRON", 9}, {"CM", 10}, {"UIN", 11}};
    // The whole name has to match: mm becomes MM, flag 2, factor 1.0, while MM with a trailing
    // blank gives 0.
    for (const auto& n : names)
        if (name == n.name) return unitsByFlag[n.flag];
    return 0.0;
}

} // namespace

// Gives 0 for no usable resolution: no store, a store without this interface, or a value that is
// zero, negative or not a number.
double IGESConverter::Resolution() const {
    auto* info = dynamic_cast<IfGetInfoIGES*>(store);
    const double resolution = info ? info->GetMinResolution() : 0.0;
    return resolution > 0.0 ? resolution : 0.0;
}

std::int32_t IGESConverter::RealDigits() const {
    const auto* file = dynamic_cast<const StoreIGES*>(store);
    // 0 means the digits are not known, as when there is no store.
    return file ? file->RealDigits() : 0;
}

double IGESLengthUnit(std::int32_t unitsFlag, const std::string& unitsName) {
    // A known flag wins over the name: flag 2 gives 1.0 whatever the name says. Flag 3 has 0.0 in
    // the table, so with the name CM it ends at 10.0; flag 12 with an unknown name ends at 25.4.
    double unit = unitsFlag >= 1 && unitsFlag <= 11 ? unitsByFlag[unitsFlag] : 0.0;
    // Flag 3 names its unit; a flag outside the standard's falls back on the name, then on the
    // standard's default, inches.
    if (unit == 0.0) unit = UnitsByName(unitsName);
    return unit == 0.0 ? unitsByFlag[1] : unit;
}

// Millimetres per file unit; 1.0, leaving lengths as they are, when the store gives no such
// information. The dynamic_cast takes no reference, so nothing is released here.
double IGESConverter::LengthFactor() const {
    auto* info = dynamic_cast<IfGetInfoIGES*>(store);
    // The model scale is not applied: writers put a drawing's scale there, and the coordinates
    // stand in the units all the same, as Open CASCADE and other readers take them.
    return info ? IGESLengthUnit(info->GetUnitsFlag(), info->GetUnitsName()) : 1.0;
}
