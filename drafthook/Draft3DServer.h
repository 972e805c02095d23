/*
 * Declares the interface through which a drawing gets views, sections, properties and the feature
 * tree of a 3D model, with the reference-counted object that implements it. A client asks
 * QueryInterface for kIfDraft3DServer and gives the pointer back with Release. Documents come in
 * as the general VelmarDocument, and those that are not 3D models are turned down. A client can
 * keep a table's stamp and compare it with GetChangeStamp to learn whether its view is out of
 * date.
 */
#pragma once

// The drawing-view server: the one object through which drawings reach 3D models. It fails
// quietly (false, 0 or null) and shows no message.

#include "hostapi/docs/VelmarDocument.h"
#include "hostapi/kernel/HiddenLines.h"
#include "hostapi/modelitem/D3Document.h"
#include "hostapi/paperset/DrfCompFeature.h"
#include "hostapi/paperset/MdSection.h"
#include "hostapi/paperset/MdVestigeTable.h"
#include "shared/IfSomething.h"
#include "shared/containers/PArray.h"

#include <string>

// Clients and QueryInterface must agree on this number; any other id gets null.
constexpr int32_t kIfDraft3DServer = 8000;

// Calls go through the virtual table, so clients built separately depend on the order and
// signatures of these methods.
class IfDraft3DServer : public IfSomething {
public:
    // Appends to views without clearing it first.
    virtual bool GetProjectionList(VelmarDocument* doc, RPArray<MdProjInfo>& views) = 0;
    // The caller owns the table. Kind and direction affect only the placement the model is
    // projected in.
    virtual MdVestigeTable* CreateProjection(VelmarDocument* doc, const MbMatrix3D& matrix, int kind,
                                             const MbVector* direction, const SArray<unsigned int>& excluded,
                                             bool assembly) = 0;
    // Pass the same contour pointer on each rebuild so that segment names persist; when null, it
    // receives a new record. Contours for a component already in hatches are added to its record,
    // so a list kept between calls grows.
    virtual MdVestigeTable* CreateSection(VelmarDocument* doc, const MbMatrix3D& matrix, bool sideFlag,
                                          bool sectionFlag, bool assembly, MdDraft3DSectionContour*& contour,
                                          MdDetailHatchContours& hatches, const SArray<unsigned int>& excluded,
                                          const SArray<unsigned int>& ids, const SArray<MbCartPoint>& points) = 0;
    // There is no status: pieces is left as it was when the document is no model or has no top
    // component.
    virtual void CutBreakCurve(VelmarDocument* doc, const MbMatrix3D& matrix, const MbCurve& curve,
                               const SArray<unsigned int>& excluded, const SArray<MbCrossPoint>& crossings,
                               bool assembly, PArray<MbCurve>& pieces) = 0;
    virtual bool GetChangeStamp(VelmarDocument* doc, unsigned& stamp, bool& flag) = 0;
    virtual bool IsAssembly(VelmarDocument* doc, bool& assembly) = 0;
    // The list is the model's own: do not delete it, nor use it after the model is gone.
    virtual std::vector<SpcVisualDescription*>* GetSpcDescriptions(VelmarDocument* doc) = 0;
    // Clear the strings beforehand, since missing data leaves them untouched; mass may be null.
    virtual void GetComponentProperties(VelmarDocument* doc, std::string& first, std::string& second,
                                        std::string& third, double* mass) = 0;
    // Start with a null tree and pass it back on later calls to have it refreshed.
    virtual bool GetFeatureTree(VelmarDocument* doc, DrfCompFeature*& tree) = 0;
    virtual D3Document* OpenDocument(const MdFileOrLibFragmentName& name, bool readFile) = 0;
    virtual bool ReleaseDocument(VelmarDocument* doc) = 0;
};

class Draft3DServerImp final : public IfDraft3DServer {
public:
    IfSomething* QueryInterface(int32_t id) override;
    // Also called by QueryInterface, so a pointer obtained there needs no further AddRef.
    int32_t AddRef() override { return ++count_; }
    // Destroys the object when the count reaches zero; a count already at zero gives 0 and
    // nothing more, so no object is destroyed twice.
    int32_t Release() override;
    int32_t UseCount() const { return count_; }

    bool GetProjectionList(VelmarDocument* doc, RPArray<MdProjInfo>& views) override;
    MdVestigeTable* CreateProjection(VelmarDocument* doc, const MbMatrix3D& matrix, int kind, const MbVector* direction,
                                     const SArray<unsigned int>& excluded, bool assembly) override;
    MdVestigeTable* CreateSection(VelmarDocument* doc, const MbMatrix3D& matrix, bool sideFlag, bool sectionFlag,
                                  bool assembly, MdDraft3DSectionContour*& contour, MdDetailHatchContours& hatches,
                                  const SArray<unsigned int>& excluded, const SArray<unsigned int>& ids,
                                  const SArray<MbCartPoint>& points) override;
    void CutBreakCurve(VelmarDocument* doc, const MbMatrix3D& matrix, const MbCurve& curve,
                       const SArray<unsigned int>& excluded, const SArray<MbCrossPoint>& crossings, bool assembly,
                       PArray<MbCurve>& pieces) override;
    bool GetChangeStamp(VelmarDocument* doc, unsigned& stamp, bool& flag) override;
    bool IsAssembly(VelmarDocument* doc, bool& assembly) override;
    std::vector<SpcVisualDescription*>* GetSpcDescriptions(VelmarDocument* doc) override;
    void GetComponentProperties(VelmarDocument* doc, std::string& first, std::string& second, std::string& third,
                                double* mass) override;
    bool GetFeatureTree(VelmarDocument* doc, DrfCompFeature*& tree) override;
    D3Document* OpenDocument(const MdFileOrLibFragmentName& name, bool readFile) override;
    bool ReleaseDocument(VelmarDocument* doc) override;

private:
    // Private, so the object can be neither a local variable nor deleted from outside; Release is
    // the way to end it.
    ~Draft3DServerImp() = default;
    // A new object has no holder yet: its creator must take a reference before calling Release,
    // which does nothing at zero.
    int32_t count_ = 0;
};

// Sets the table's stamp, view matrix and assembly flag.
void StampVestigeTable(MdVestigeTable& table, IfComponent* top, const MbPlacement3D& placement);
