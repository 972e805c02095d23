#pragma once

// The IGES format's converter for the common import driver: the file store is filled while the
// input is opened, one build node is made per entity of a converted type while the records are
// read, and the driver then builds the nodes from the last to the first.

#include "solidport/frame/GConverter.h"

#include <vector>

class IfBasicIGES;
class IfStoreIGES;
class IGSBaseNode;

// Millimetres per unit of an IGES file's lengths, by its Global section's units flag and name.
double IGESLengthUnit(std::int32_t unitsFlag, const std::string& unitsName);

class IGESConverter : public GConverter {
public:
    IGESConverter(SArray<MbLump>& lumps, FileStream& data, FileStream& log, IProgressIndicator* progress);
    ~IGESConverter() override;

    std::string GetCaption(bool writing) override;
    void CollectObjects() override {}
    void WriteHeader() override {}
    void BeginRecord() override {}
    void EndRecord() override {}
    void WriteTrailer() override {}
    std::int32_t OpenInput() override;
    bool ReadHeader() override { return true; }
    bool ReadRecords() override;

    // False when the node's entity has a node already (the node is then not added).
    bool AddNode(IGSBaseNode* node);

    // Millimetres per model-space unit of the file: its units.
    double LengthFactor() const;
    // The smallest distance the file's writer tells apart, in model-space units (0 when not given).
    double Resolution() const;
    // The most significant digits any real of the file's entities is written with.
    std::int32_t RealDigits() const;

    IfStoreIGES* store = nullptr;
    // The surfaces of the faces of manifold solid B-rep objects: they are claimed, so that they do
    // not also become bare faces over their whole parameter range.
    std::vector<IfBasicIGES*> brepSurfaces;

private:
    bool Cancelled() const;
};
