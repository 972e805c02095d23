/*
 * Answers a drawing's requests about a 3D model, first casting the given document to D3Document
 * and giving up when it is something else. Projections, sections and break curves share one path:
 * the view matrix becomes a placement, the top component is held for the call, its lumps are
 * collected subject to the excluded list, and the kernel or the section object does the geometry.
 * Finished tables are stamped before they go back to the caller.
 */
#include "drafthook/Draft3DServer.h"

#include "drafthook/ComponentData.h"
#include "drafthook/Draft3DSectionImp.h"
#include "drafthook/VestigeTableBuild.h"
#include "drafthook/ViewPlacement.h"
#include "hostapi/modelitem/StandardViews.h"

namespace {

// Holds the top component of a model for one call.
class EComp {
public:
    // The destructor gives this reference back, so early returns release it too. The pointer may
    // be null.
    explicit EComp(D3Document& doc) : component(doc.GetTopComponent()) {}
    // A copy would release the same reference twice.
    EComp(const EComp&) = delete;
    EComp& operator=(const EComp&) = delete;
    ~EComp() {
        if (component) component->Release();
    }
    IfComponent* component;
};

// Being an assembly means answering the assembly interface. The reference gained by asking is
// dropped at once, and afterwards the pointer is only compared with null.
bool AnswersAssembly(IfComponent* component) {
    IfSomething* a = component ? component->QueryInterface(kIfD3Assembly) : nullptr;
    if (a) a->Release();
    return a != nullptr;
}

// A null document gives null as well, so callers need a single test.
D3Document* Model(VelmarDocument* doc) {
    return dynamic_cast<D3Document*>(doc);
}

} // namespace

// The matrix is read back from the placement the view was computed in, not copied from the
// request. The second switch from ComputeChangeStamp is not stored.
void StampVestigeTable(MdVestigeTable& table, IfComponent* top, const MbPlacement3D& placement) {
    bool flag = false;
    ComputeChangeStamp(top, table.changeStamp, flag);
    placement.GetMatrixFrom(table.viewMatrix);
    table.assembly = AnswersAssembly(top);
}

IfSomething* Draft3DServerImp::QueryInterface(int32_t id) {
    if (id != kIfDraft3DServer) return nullptr;
    // The returned pointer carries its own reference, which the client must release.
    AddRef();
    return static_cast<IfDraft3DServer*>(this);
}

int32_t Draft3DServerImp::Release() {
    if (count_ == 0) return 0;
    if (--count_ > 0) return count_;
    // The members are gone after this, so the return below uses a constant instead of count_.
    delete this;
    return 0;
}

bool Draft3DServerImp::GetProjectionList(VelmarDocument* doc, RPArray<MdProjInfo>& views) {
    D3Document* model = Model(doc);
    if (!model) return false;
    // Standard views go first: with two named views in the model, nine entries are added and the
    // named ones are the last two.
    for (int n = 1; n <= 7; ++n) {
        MbPlacement3D placement;
        MakeStandartOrts(n, placement);
        auto* info = new MdProjInfo{GetStandartViewProjectionName(n), MbMatrix3D()};
        placement.GetMatrixFrom(info->matrix);
        views.Add(info);
    }
    for (const auto& [name, placement] : model->namedViews) {
        auto* info = new MdProjInfo{name, MbMatrix3D()};
        placement.GetMatrixFrom(info->matrix);
        views.Add(info);
    }
    return true;
}

// Null means no model or no top component; a model without lumps still gets a stamped table.
MdVestigeTable* Draft3DServerImp::CreateProjection(VelmarDocument* doc, const MbMatrix3D& matrix, int kind,
                                                   const MbVector* direction, const SArray<unsigned int>& excluded,
                                                   bool assembly) {
    D3Document* model = Model(doc);
    if (!model) return nullptr;
    MbPlacement3D placement;
    MakeViewPlacement(matrix, placement, kind, direction);
    EComp top(*model);
    if (!top.component) return nullptr;
    SArray<MbLump> lumps(0, 2);
    CollectViewLumps(*top.component, excluded, lumps, assembly);
    MbVEFVestiges vestiges;
    DetachVisialLines(placement, 0.0, lumps, vestiges);
    MdVestigeTable* table = MakeProjectionTable(vestiges);
    StampVestigeTable(*table, top.component, placement);
    return table;
}

MdVestigeTable* Draft3DServerImp::CreateSection(VelmarDocument* doc, const MbMatrix3D& matrix, bool sideFlag,
                                                bool sectionFlag, bool assembly, MdDraft3DSectionContour*& contour,
                                                MdDetailHatchContours& hatches, const SArray<unsigned int>& excluded,
                                                const SArray<unsigned int>& ids, const SArray<MbCartPoint>& points) {
    // Tested before the document is looked at, so a bad line costs no work and leaves the contour
    // record alone.
    if (TooShortSectionLine(points)) return nullptr;
    D3Document* model = Model(doc);
    if (!model) return nullptr;
    MbPlacement3D placement;
    MakeViewPlacement(matrix, placement, -1, nullptr);
    Draft3DSectionImp section(contour, hatches, sectionFlag);
    // This updates the caller's contour record before the top component is fetched, so the record
    // may be new or changed even when the call then returns null.
    if (!section.InitContour(points, placement, sideFlag)) return nullptr;
    EComp top(*model);
    if (!top.component) return nullptr;
    SArray<MbLump> lumps(0, 2);
    CollectViewLumps(*top.component, excluded, lumps, assembly);
    MdVestigeTable* table = section.InitSection(lumps, ids);
    if (table) StampVestigeTable(*table, top.component, placement);
    return table;
}

// Uses the same placement step as CreateSection, kind -1 without a direction, so the curve is cut
// in the frame a section with this matrix would have.
void Draft3DServerImp::CutBreakCurve(VelmarDocument* doc, const MbMatrix3D& matrix, const MbCurve& curve,
                                     const SArray<unsigned int>& excluded, const SArray<MbCrossPoint>& crossings,
                                     bool assembly, PArray<MbCurve>& pieces) {
    D3Document* model = Model(doc);
    if (!model) return;
    MbPlacement3D placement;
    MakeViewPlacement(matrix, placement, -1, nullptr);
    EComp top(*model);
    if (!top.component) return;
    SArray<MbLump> lumps(0, 2);
    CollectViewLumps(*top.component, excluded, lumps, assembly);
    CutLimitCurve(placement, lumps, 0.0, curve, crossings, pieces);
}

// Uses the same computation as StampVestigeTable, which makes the two stamps comparable. A model
// without a top component still gives true, with stamp 0.
bool Draft3DServerImp::GetChangeStamp(VelmarDocument* doc, unsigned& stamp, bool& flag) {
    D3Document* model = Model(doc);
    if (!model) return false;
    EComp top(*model);
    ComputeChangeStamp(top.component, stamp, flag);
    return true;
}

// The return value says whether the question could be answered; the answer itself is in assembly.
bool Draft3DServerImp::IsAssembly(VelmarDocument* doc, bool& assembly) {
    D3Document* model = Model(doc);
    if (!model) return false;
    EComp top(*model);
    assembly = AnswersAssembly(top.component);
    return true;
}

std::vector<SpcVisualDescription*>* Draft3DServerImp::GetSpcDescriptions(VelmarDocument* doc) {
    D3Document* model = Model(doc);
    if (!model) return nullptr;
    for (SpcVisualDescription* d : model->descriptions)
        if (d) {
            // The common array is filled with state 0 whatever the description's current state,
            // which is then put back so the model looks unchanged to its other users.
            const uint8_t saved = d->state;
            d->state = 0;
            d->FillCommonArray(0.0, 0, true);
            d->state = saved;
        }
    return &model->descriptions;
}

// Outputs are written only as far as the data goes: without a part object none changes, and
// without options third keeps its old value.
void Draft3DServerImp::GetComponentProperties(VelmarDocument* doc, std::string& first, std::string& second,
                                              std::string& third, double* mass) {
    D3Document* model = Model(doc);
    if (!model) return;
    EComp top(*model);
    if (!top.component) return;
    D3PartObject* part = top.component->GetPartObject(0);
    if (!part) return;
    first = part->GetFirstText();
    second = part->GetSecondText();
    if (IfSomething* options = part->QueryOptions()) {
        third = static_cast<IfOptionsDetail*>(options)->GetText();
        options->Release();
    }
    // The mass is computed only when the caller gives a place for it; a computed 2500 is returned
    // as 2.5.
    if (mass) *mass = CalckMass3DComponent(top.component) * 0.001;
}

bool Draft3DServerImp::GetFeatureTree(VelmarDocument* doc, DrfCompFeature*& tree) {
    D3Document* model = Model(doc);
    if (!model) return false;
    EComp top(*model);
    // The result is not passed on, so true means only that the document is a model. A tree from an
    // earlier call is refreshed, with its matching nodes reused.
    UpdateFeatureTree(top.component, nullptr, tree);
    return true;
}

// With readFile the document is read from its file; without it only an already registered one is
// found. Either success registers the document, to be matched by ReleaseDocument.
D3Document* Draft3DServerImp::OpenDocument(const MdFileOrLibFragmentName& name, bool readFile) {
    D3Document* doc = nullptr;
    if (readFile) {
        doc = ReadAndCheckFile(name.GetFullName(), nullptr, false, false, 0, false, true);
    } else {
        bool found = false;
        doc = FindRegisterDoc(name.GetFullName(), found);
        // The returned pointer counts only when found is set.
        if (!found) doc = nullptr;
    }
    if (doc) RegisterDoc(doc);
    return doc;
}

bool Draft3DServerImp::ReleaseDocument(VelmarDocument* doc) {
    D3Document* model = Model(doc);
    if (!model) return false;
    UnRegisterDoc(model);
    return true;
}
