#pragma once

// The interfaces through which drawings reach the components of a 3D model. Every component
// answers IfComponent, IfFeature and IfRefObject; an assembly also IfD3Assembly; an occurrence
// inside an assembly also IfAssmComponent; a part's options IfOptionsDetail. Interfaces come
// back from QueryInterface, GetParentComponent and the enumerations with one reference.

#include "hostapi/kernel/MbFace.h"
#include "hostapi/kernel/MbLump.h"
#include "shared/IfSomething.h"
#include "shared/containers/SArray.h"

#include <cstdint>
#include <string>
#include <vector>

enum D3InterfaceId : int32_t {
    kIfOptionsDetail = 2007,
    kIfRefObject = 2019,
    kIfComponent = 2021,
    kIfAssmComponent = 3002,
    kIfD3Assembly = 3003,
    kIfFeature = 8001,
};

// The occurrences from the top of the model down to a component: each step the key of the
// occurrence in its assembly.
class ComponentPath {
public:
    std::vector<uint32_t> keys;
    uint32_t Hash() const;
};

// The texts a part is listed by (designation and name), answered without a reference.
class D3PartObject {
public:
    virtual ~D3PartObject() = default;
    virtual const char* GetFirstText() const = 0;
    virtual const char* GetSecondText() const = 0;
    // The part's options interface (kIfOptionsDetail) with one reference, or null.
    virtual IfSomething* QueryOptions() = 0;
};

class IfFeatureEnum : public IfSomething {
public:
    // The next sub-feature with one reference, or null after the last.
    virtual IfSomething* Next() = 0;
};

class IfComponent : public IfSomething {
public:
    // Fills path from the top down to this component; the int is reserved (0).
    virtual void GetComponentPath(ComponentPath& path, int reserved) = 0;
    virtual IfComponent* GetParentComponent(int reserved) = 0;
    // Appends the lumps of the component in the model's coordinates, each with its component.
    virtual void GetLumps(SArray<MbLump>& lumps, bool assembly) = 0;
    virtual D3PartObject* GetPartObject(int reserved) = 0;
    virtual const char* GetFileName() = 0;
};

class IfFeature : public IfSomething {
public:
    virtual IfFeatureEnum* GetSubFeatures(bool components, int reserved) = 0;
    virtual uint32_t GetKeyValue() = 0;
    virtual double GetFirstValue() = 0;
    virtual double GetSecondValue() = 0;
    virtual bool GetFirstSwitch() = 0;
    virtual bool GetSecondSwitch(int reserved) = 0;
    virtual void GetNumberPair(uint16_t& first, uint16_t& second) = 0;
    // Grows with every change of the component.
    virtual const uint32_t* GetUpdateCounter() = 0;
};

class IfD3Assembly : public IfSomething {
public:
    // With the switch off an assembly hands out no lumps of its parts.
    virtual bool GetLumpSwitch() = 0;
    virtual void SetLumpSwitch(bool on) = 0;
};

class IfAssmComponent : public IfSomething {
public:
    virtual uint32_t GetKeyValue() = 0;
    virtual bool IsFirstKind() = 0;  // a standard part
    virtual bool IsSecondKind() = 0; // a bought part
    virtual bool IsThirdKind() = 0;  // a sub-assembly
};

class IfRefObject : public IfSomething {
public:
    virtual const MbName& GetName() = 0;
};

class IfOptionsDetail : public IfSomething {
public:
    virtual std::string GetText() = 0;
};
