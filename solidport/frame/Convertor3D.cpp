/*
 * Runs one file operation per call and answers whether it succeeded. Most calls set up two streams
 * and a format converter, then make a single Import or Export with it; the streams are declared
 * first so that they outlive the converter using them. SAT, IGES and XT work on the caller's lump
 * list, while STEP works on a model structure and a list of its own. IGES export and STL go to
 * their writers directly, and only IGES export uses the stored context.
 */
#include "solidport/frame/Convertor3D.h"

#include "hostapi/kernel/MbGrid.h"
#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/platform/IProgressIndicator.h"
#include "solidport/frame/STLWriter.h"
#include "solidport/iges_read/IGESConverter.h"
#include "solidport/iges_write/IGESWriter.h"
#include "solidport/sat/ACISConverter.h"
#include "solidport/step_file/STEPConverter.h"
#include "solidport/xt/ParaSolidConverter.h"

#include <fstream>

bool Convertor3D::ImportSAT(IFileNameSource* source, SArray<MbLump>& lumps, IProgressIndicator* progress,
                            ILengthScaleSource* scale) {
    FileStream data;
    FileStream log;
    ACISConverter converter(lumps, data, log, progress, scale);
    return converter.Import(source, nullptr);
}
bool Convertor3D::ExportSAT(IFileNameSource* source, SArray<MbLump>& lumps, IProgressIndicator* progress) {
    FileStream data;
    FileStream log;
    ACISConverter converter(lumps, data, log, progress, nullptr);
    return converter.Export(source, nullptr);
}
// IGES export goes straight to its writer, with the context the host gave.
bool Convertor3D::ExportIGES(IFileNameSource* source, SArray<MbLump>& lumps, IProgressIndicator* progress) {
    // A null source answers false before it is dereferenced; context_ is null until SetContext is
    // called.
    return source && WriteIGESFile(*source, lumps, progress, context_);
}
bool Convertor3D::ImportIGES(IFileNameSource* source, SArray<MbLump>& lumps, IProgressIndicator* progress) {
    FileStream data;
    FileStream log;
    IGESConverter converter(lumps, data, log, progress);
    return converter.Import(source, nullptr);
}
bool Convertor3D::ExportXT(IFileNameSource* source, SArray<MbLump>& lumps, IProgressIndicator* progress) {
    FileStream data;
    FileStream log;
    ParaSolidConverter converter(lumps, data, log, progress);
    return converter.Export(source, nullptr);
}
bool Convertor3D::ImportXT(IFileNameSource* source, SArray<MbLump>& lumps, IProgressIndicator* progress) {
    FileStream data;
    FileStream log;
    ParaSolidConverter converter(lumps, data, log, progress);
    return converter.Import(source, nullptr);
}
bool Convertor3D::ImportSTEP(IFileNameSource* source, IModelStructure* structure, IProgressIndicator* progress) {
    FileStream data;
    FileStream log;
    SArray<MbLump> lumps(0, 1);
    bool ok = false;
    {
        // The inner scope destroys the converter before the solids in its lump list are released.
        STEPConverter converter(lumps, data, log, progress);
        ok = converter.Import(source, structure);
    }
    // SArray runs no element destructors, so the solids are released by hand, after a failed
    // import as well.
    for (uint32_t i = 0; i < lumps.count; ++i) ReleaseItem(lumps[i].solid);
    return ok;
}
// The lump list stays empty: a structure that asks for lumps exports nothing. An export that
// collected nothing wrote no file and answers false.
bool Convertor3D::ExportSTEP(IFileNameSource* source, IModelStructure* structure, IProgressIndicator* progress) {
    FileStream data;
    FileStream log;
    SArray<MbLump> lumps(0, 1);
    STEPConverter converter(lumps, data, log, progress);
    // The order matters: records is looked at only once Export has run.
    return converter.Export(source, structure) && converter.records.count != 0;
}

bool Convertor3D::ExportSTL(const char* fileName, const char* solidName, RPArray<MbGrid>& grids,
                            IProgressIndicator* progress, bool text) {
    // Tested before the stream is opened, because opening truncates a file already there.
    if (grids.count == 0 || !fileName) return false;
    std::ofstream out(fileName, text ? std::ios::out | std::ios::trunc
                                     : std::ios::out | std::ios::trunc | std::ios::binary);
    if (!out) return false;
    bool ok = false;
    // ok stays false unless the writer sets it; progress is completed either way.
    STLWriter(solidName, progress, text).Write(out, grids, ok);
    if (progress) progress->Complete();
    out.close();
    // Closing flushes the buffered output, so a write that fails only then, on a full disk for
    // instance, shows in fail() after close() and not before.
    return ok && !out.fail();
}

extern "C" VELMAR_EXPORT IConvertor3D* GetConvertor3D() {
    // Each call makes a separate object and keeps no pointer to it.
    return new Convertor3D();
}
