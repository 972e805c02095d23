#pragma once

#include "solidport/frame/IConvertor3D.h"

// The converter object GetConvertor3D hands out. Each file operation builds its streams and its
// format converter on its own stack and destroys them again; only the context is kept.
class Convertor3D final : public IConvertor3D {
public:
    Convertor3D() : context_(nullptr) {}

    bool ImportSAT(IFileNameSource* source, SArray<MbLump>& lumps, IProgressIndicator* progress,
                   ILengthScaleSource* scale) override;
    bool ExportSAT(IFileNameSource* source, SArray<MbLump>& lumps, IProgressIndicator* progress) override;
    bool ImportIGES(IFileNameSource* source, SArray<MbLump>& lumps, IProgressIndicator* progress) override;
    bool ExportIGES(IFileNameSource* source, SArray<MbLump>& lumps, IProgressIndicator* progress) override;
    bool ExportXT(IFileNameSource* source, SArray<MbLump>& lumps, IProgressIndicator* progress) override;
    bool ImportXT(IFileNameSource* source, SArray<MbLump>& lumps, IProgressIndicator* progress) override;
    bool ImportSTEP(IFileNameSource* source, IModelStructure* structure,
                    IProgressIndicator* progress) override;
    bool ExportSTEP(IFileNameSource* source, IModelStructure* structure,
                    IProgressIndicator* progress) override;
    bool ExportSTL(const char* fileName, const char* solidName, RPArray<MbGrid>& grids,
                   IProgressIndicator* progress, bool text) override;
    void SetContext(IExportContext* context) override { context_ = context; }

    IExportContext* Context() const { return context_; }

private:
    IExportContext* context_;
};
