#pragma once

// What the host sees of model exchange: the converter object handed out by GetConvertor3D.

#include "shared/export.h"

template <class T> class SArray;
template <class T> class RPArray;
class IExportContext;
class IFileNameSource;
class ILengthScaleSource;
class IModelStructure;
class IProgressIndicator;
class MbGrid;
struct MbLump;

// The host relies on this slot order (note: transmit export comes before its import). There is
// no destructor in the interface: the host never deletes the object.
class IConvertor3D {
public:
    virtual bool ImportSAT(IFileNameSource* source, SArray<MbLump>& lumps, IProgressIndicator* progress,
                           ILengthScaleSource* scale) = 0;
    virtual bool ExportSAT(IFileNameSource* source, SArray<MbLump>& lumps, IProgressIndicator* progress) = 0;
    virtual bool ImportIGES(IFileNameSource* source, SArray<MbLump>& lumps, IProgressIndicator* progress) = 0;
    virtual bool ExportIGES(IFileNameSource* source, SArray<MbLump>& lumps, IProgressIndicator* progress) = 0;
    virtual bool ExportXT(IFileNameSource* source, SArray<MbLump>& lumps, IProgressIndicator* progress) = 0;
    virtual bool ImportXT(IFileNameSource* source, SArray<MbLump>& lumps, IProgressIndicator* progress) = 0;
    virtual bool ImportSTEP(IFileNameSource* source, IModelStructure* structure,
                            IProgressIndicator* progress) = 0;
    virtual bool ExportSTEP(IFileNameSource* source, IModelStructure* structure,
                            IProgressIndicator* progress) = 0;
    // Writes the grids as an STL file, text or binary; the grids' quadrangles become triangles.
    virtual bool ExportSTL(const char* fileName, const char* solidName, RPArray<MbGrid>& grids,
                           IProgressIndicator* progress, bool text) = 0;
    // The context later IGES exports notify; not owned.
    virtual void SetContext(IExportContext* context) = 0;

protected:
    ~IConvertor3D() = default;
};

// Each call makes a new converter object.
extern "C" VELMAR_EXPORT IConvertor3D* GetConvertor3D();
using GetConvertor3DFunction = IConvertor3D* (*)();
