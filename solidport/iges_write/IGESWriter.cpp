#include "solidport/iges_write/IGESWriter.h"

#include "hostapi/kernel/MbModshSolids.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/kernel/NearPoint.h"
#include "hostapi/platform/ExchangeSources.h"
#include "hostapi/platform/Files.h"
#include "hostapi/platform/IProgressIndicator.h"
#include "solidport/frame/Resources.h"
#include "solidport/iges_write/ManifoldSolidBRepObjectIGES.h"

#include <fstream>

namespace {

// The placement as one IGES matrix: the lump's scale taken into the rotation block.
MbMatrix3D ScaledPlacement(const MbMatrix3D& placement) {
    MbMatrix3D m(placement);
    const double s = placement.GetScale();
    for (int row = 0; row < 3; ++row) m.SetRow(row, placement.GetRow(row) * s);
    m.SetScale(1.0);
    return m;
}

// "Part %d of " with the lump count after it, then the lump's index (from 0) in place of %d.
std::string ProgressText(const std::string& part, uint32_t count, uint32_t index) {
    std::string text = part + std::to_string(count);
    const std::size_t at = text.find("%d");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(index));
    return text;
}

} // namespace

IGESWriter::IGESWriter(IFileNameSource& source, IProgressIndicator* progress, IWIGES& handle)
    : source_(source), progress_(progress), data_(*handle.data), objects_(0, 1000), edgeCurves_(0, 1000),
      reversedEdgeCurves_(0, 1000), vertexTable_(0, 1), edgeTable_(0, 1) {}

int IGESWriter::WriteHeader(double maxCoordinate, const std::string& author) {
    return data_.WriteStartAndGlobal(source_.GetShownPath(), maxCoordinate, author);
}

bool IGESWriter::Step() {
    if (progress_ && !progress_->Step(1)) cancelled_ = true;
    return !cancelled_;
}

void IGESWriter::WriteLump(const MbLump& lump, const std::string& progressText) {
    data_.ResetEntities();
    if (!lump.solid || cancelled_) return;
    const bool subfigures = source_.ExportSubfigures();
    lumpMatrix_ = 0;
    const int32_t found = objects_.FindSorted(BinaryObj(0, lump.solid));
    int definition = found >= 0 ? objects_[uint32_t(found)].value : 0;
    if (found < 0) {
        // Without subfigures the lump's placement goes into the file: the trimmed surfaces carry
        // it as their matrix; a B-rep object is written from a placed copy of the solid, since
        // readers take its shells as they stand.
        const bool placed = !subfigures && !lump.placement.IsSingle();
        SArray<long> list(0, 1);
        // A B-rep object holds closed shells only: an open body goes as trimmed surfaces.
        if (source_.ExportSurfaces() || IsOpenBody(*lump.solid)) {
            if (placed) {
                Matrix3DIGES matrix(ScaledPlacement(lump.placement));
                lumpMatrix_ = data_.WriteEntity(&IGESData::WriteMatrix, &matrix);
            }
            ExportSurfaceSolid(*lump.solid, list, progressText);
        } else {
            MbRef<MbSolid> copy(placed ? lump.solid->Duplicate() : nullptr);
            if (copy) copy->Transform(lump.placement);
            // A solid without its 186 is not in the file: the export is not whole.
            if (const int brep = ExportBRepSolid(copy ? *copy : *lump.solid, progressText); brep > 0)
                list.Add(brep);
            else if (!cancelled_)
                failed_ = true;
        }
        if (subfigures && list.count > 0 && !cancelled_) {
            SubfigureDefIGES subfigure;
            subfigure.name = std::to_string(++partCounter_);
            for (uint32_t i = 0; i < list.count; ++i) subfigure.members.Add(int(list[i]));
            definition = data_.WriteEntity(&IGESData::WriteSubfigureDef, &subfigure);
            uint32_t index;
            objects_.AddSorted(BinaryObj(definition, lump.solid), index);
        }
    }
    if (definition > 0) {
        Matrix3DIGES matrix(lump.placement);
        SubfigureInstanceIGES instance;
        instance.definition = definition;
        instance.scale = lump.placement.GetScale();
        instance.matrix = data_.WriteEntity(&IGESData::WriteMatrix, &matrix);
        data_.WriteEntity(&IGESData::WriteSubfigureInstance, &instance);
    }
}

bool IGESWriter::Terminate() {
    return data_.WriteTerminate();
}

bool WriteIGESFile(IFileNameSource& source, SArray<MbLump>& lumps, IProgressIndicator* progress,
                   IExportContext* context, IGESClock clock) {
    // The faces' boundaries are projected onto each surface in turn.
    KeptSearchGrids grids;
    // Solids sharing surfaces get carriers of their own; the breaking lives until the end.
    IGESModshSolids breaking;
    breaking.InitBreak(lumps);
    if (lumps.count == 0) return false;
    const std::string path = source.GetFullPath();
    std::ofstream stream(path, std::ios::out | std::ios::trunc);
    if (!stream.good()) return false;
    bool complete = false;
    {
        IWIGES handle(stream, std::move(clock));
        IGESWriter writer(source, progress, handle);
        writer.WriteHeader(1.0e7, "");
        const std::string part = SolidportText(textIgesPartOf);
        for (uint32_t i = 0; i < lumps.count && !writer.Cancelled() && !writer.Failed(); ++i)
            writer.WriteLump(lumps[i], ProgressText(part, lumps.count, i));
        complete = writer.Terminate() && !writer.Cancelled() && !writer.Failed();
        if (context) {
            context->Notify(1);
            context->Refresh();
        }
    }
    complete = complete && stream.good();
    stream.close();
    complete = complete && !stream.fail();
    // A cancelled or failed export leaves no file that looks like a whole model.
    if (!complete) DeleteFileA(path.c_str());
    return complete;
}
