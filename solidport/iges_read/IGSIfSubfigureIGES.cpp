/*
 * Gathers what the members of a subfigure definition give into two lists that run in step, solids
 * and their placements, and sets those solids in the model once for each instance. Bare surfaces
 * and trimmed faces go into one common shell, while ready solids and those of nested definitions
 * are taken over as they are. An instance has its definition built first, then combines each
 * stored placement with its own matrix, offset and scale and hands the lumps to the converter.
 */
#include "solidport/iges_read/IGSIfSubfigureIGES.h"

#include "hostapi/kernel/MbFace.h"
#include "hostapi/kernel/MbFaceShell.h"
#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbSolid.h"
#include "solidport/frame/GConverter.h"
#include "solidport/iges_read/IGESRecords.h"
#include "solidport/iges_read/IGSIfManifoldSolidBRepIGES.h"
#include "solidport/iges_read/IGSIfTrimmedParametricSurfaceIGES.h"
#include "solidport/iges_read/IGSSurface.h"

#include <cstdio>

IGSIfSubfigureIGES::~IGSIfSubfigureIGES() {
    // Gives back the references taken with AddRefItem as the list was filled.
    ReleaseAll(solids);
}

void IGSIfSubfigureIGES::CreateModel(GConverter& converter) {
    // A second pass would enter every solid twice. A definition that gave no solids is gone
    // through again on a further call.
    if (solids.count) return;
    auto* e = dynamic_cast<IfSubfigureIGES*>(entity);
    if (!e) return;
    MbMatrix3D own;
    const bool placed = ReadModelMatrix(converter, entity, own);
    auto* shell = new MbFaceShell;
    for (std::int32_t i = 0; i < e->GetDECount(); ++i) {
        IfBasicIGES* member = e->GetDE(i);
        IGSBaseNode* node = Built(converter, member);
        if (auto* surface = dynamic_cast<IGSSurface*>(node)) {
            if (surface->surface) shell->AddFace(*new MbFace(*surface->surface, surface->sameSense));
            converter.FindFileObject(member, true);
        } else if (auto* trimmed = dynamic_cast<IGSIfTrimmedParametricSurfaceIGES*>(node)) {
            if (trimmed->face) shell->AddFace(*trimmed->face);
            converter.FindFileObject(member, true);
        } else if (auto* brep = dynamic_cast<IGSIfManifoldSolidBRepIGES*>(node)) {
            if (brep->solid) {
                solids.Add(AddRefItem(brep->solid));
                // An entry is added even without a matrix, since index k must mean the same solid
                // in both lists.
                matrices.Add(placed ? new MbMatrix3D(own) : nullptr);
            }
            // Called for the member even when it gave no solid.
            converter.FindFileObject(member, true);
        } else if (auto* nested = dynamic_cast<IGSIfSubfigureIGES*>(node); nested && nested != this) {
            for (std::uint32_t k = 0; k < nested->solids.count; ++k) {
                solids.Add(AddRefItem(nested->solids[k]));
                const MbMatrix3D* inner = nested->matrices[k];
                // With both matrices present they are multiplied inner first, the order the
                // instance uses for inner and q; with one, that one is copied.
                if (placed && inner)
                    matrices.Add(new MbMatrix3D(*inner, own));
                else if (placed || inner)
                    matrices.Add(new MbMatrix3D(placed ? own : *inner));
                else
                    matrices.Add(nullptr);
            }
        }
    }
    // Solids already gathered from members stay in the list when there are no loose faces.
    if (shell->GetFacesCount() == 0) {
        delete shell;
        return;
    }
    shell->SetClosed(false);
    auto* solid = new MbSolid(shell, new MbSimpleCreator(*shell, nullptr, true));
    JoinFaces(*solid, FileSlip(converter));
    solids.Add(AddRefItem(solid));
    matrices.Add(placed ? new MbMatrix3D(own) : nullptr);
}

void IGSIfSingularSubfigureInstanceIGES::CreateModel(GConverter& converter) {
    if (placed) return;
    auto* e = dynamic_cast<IfSingularSubfigureInstanceIGES*>(entity);
    if (!e) return;
    auto* definition = dynamic_cast<IGSIfSubfigureIGES*>(Built(converter, e->GetDE()));
    if (!definition) return;
    // Set only once the definition is found, so an instance that failed before this can be tried
    // again.
    placed = true;
    MbMatrix3D q;
    ReadModelMatrix(converter, entity, q);
    const double unit = FileUnit(converter);
    // Row 3 holds the translation. The offset is added to what the matrix already has there: with
    // a unit of 25.4, an X of 2 adds 50.8.
    q.SetEl(3, 0, q.El(3, 0) + e->GetX() * unit);
    q.SetEl(3, 1, q.El(3, 1) + e->GetY() * unit);
    q.SetEl(3, 2, q.El(3, 2) + e->GetZ() * unit);
    double scale = e->GetS();
    // Written as a negation so that NaN is replaced too, along with zero and negative scales.
    if (!(scale > 0.0)) {
        char line[120];
        std::snprintf(line, sizeof line, "Масштаб вхождения подфигуры %g заменен на 1", scale);
        converter.LogLine(line);
        scale = 1.0;
    }
    q.SetScale(scale);
    for (std::uint32_t i = 0; i < definition->solids.count; ++i) {
        MbSolid* solid = definition->solids[i];
        const MbMatrix3D* inner = definition->matrices[i];
        // The definition keeps its own reference until it is destroyed, so each placement takes a
        // further one; two instances use the same MbSolid.
        solid->AddRef();
        converter.lumps->Add(MbLump(nullptr, solid, inner ? MbMatrix3D(*inner, q) : q));
        std::uint32_t at = 0;
        converter.solids.AddSorted(solid, at);
    }
}
