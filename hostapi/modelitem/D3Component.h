#pragma once

// A component of a 3D model: the model's own part or assembly at the top, and below it the
// occurrences of parts and sub-assemblies, each placed in its assembly. Parts hold solids, which
// they share with other occurrences of the same part; assemblies hold their occurrences.

#include "hostapi/kernel/MbMatrix3D.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/modelitem/D3Interfaces.h"

#include <string>
#include <vector>

class D3Component final : public IfComponent,
                          public IfFeature,
                          public IfRefObject,
                          public IfD3Assembly,
                          public IfAssmComponent,
                          public IfOptionsDetail,
                          public D3PartObject {
public:
    // Part kinds an occurrence may have (IfAssmComponent).
    enum Kind { Ordinary, Standard, Bought };

    // A new component with one reference for the caller; an assembly when it gets occurrences.
    static D3Component* New(const std::string& designation, const std::string& name);
    D3Component(const D3Component&) = delete;
    D3Component& operator=(const D3Component&) = delete;

    // A solid of the part (one reference taken).
    void AddSolid(MbSolid& solid);
    // Places a component in this assembly (one reference taken); the occurrence key is its number.
    void AddOccurrence(D3Component& child, const MbMatrix3D& placement, Kind kind = Ordinary);
    // Counts a change, so that drawings of the model know they are out of date.
    void Touch() { ++updateCounter_; }
    bool IsAssemblyNode() const { return !children_.empty(); }
    const std::vector<D3Component*>& Children() const { return children_; }
    const std::vector<MbSolid*>& Solids() const { return solids_; }
    // The placement in the model's coordinates.
    MbMatrix3D WorldPlacement() const;
    int32_t UseCount() const { return count_; }

    std::string fileName;
    std::string material;      // the part's options text
    double density = 7.85e-3;  // g/mm3
    bool hidden = false;       // the first switch: hidden in the model
    bool notInList = false;    // the second switch: left out of the parts list

    // IfSomething
    IfSomething* QueryInterface(int32_t id) override;
    int32_t AddRef() override { return ++count_; }
    int32_t Release() override;
    // IfComponent
    void GetComponentPath(ComponentPath& path, int reserved) override;
    IfComponent* GetParentComponent(int reserved) override;
    void GetLumps(SArray<MbLump>& lumps, bool assembly) override;
    D3PartObject* GetPartObject(int) override { return IsAssemblyNode() ? nullptr : this; }
    const char* GetFileName() override { return fileName.c_str(); }
    // IfFeature
    IfFeatureEnum* GetSubFeatures(bool components, int reserved) override;
    uint32_t GetKeyValue() override { return key_; }
    double GetFirstValue() override { return density; }
    double GetSecondValue() override { return double(children_.size()); }
    bool GetFirstSwitch() override { return hidden; }
    bool GetSecondSwitch(int) override { return notInList; }
    void GetNumberPair(uint16_t& first, uint16_t& second) override;
    const uint32_t* GetUpdateCounter() override { return &updateCounter_; }
    // IfRefObject
    const MbName& GetName() override { return name_; }
    // IfD3Assembly
    bool GetLumpSwitch() override { return lumpSwitch_; }
    void SetLumpSwitch(bool on) override { lumpSwitch_ = on; }
    // IfAssmComponent
    bool IsFirstKind() override { return kind_ == Standard; }
    bool IsSecondKind() override { return kind_ == Bought; }
    bool IsThirdKind() override { return IsAssemblyNode(); }
    // IfOptionsDetail
    std::string GetText() override { return material; }
    // D3PartObject
    const char* GetFirstText() const override { return designation_.c_str(); }
    const char* GetSecondText() const override { return nameText_.c_str(); }
    IfSomething* QueryOptions() override { return QueryInterface(kIfOptionsDetail); }

private:
    D3Component(const std::string& designation, const std::string& name);
    ~D3Component();
    void CollectLumps(const MbMatrix3D& world, SArray<MbLump>& lumps);

    int32_t count_ = 0;
    std::string designation_, nameText_;
    MbName name_;
    D3Component* parent_ = nullptr;
    uint32_t key_ = 0;
    Kind kind_ = Ordinary;
    MbMatrix3D placement_;
    std::vector<MbSolid*> solids_;
    std::vector<D3Component*> children_;
    uint32_t updateCounter_ = 0;
    bool lumpSwitch_ = false;
};
