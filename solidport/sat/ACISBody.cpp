/*
 * Carries the upper levels of a SAT solid, body, lump and shell, between records and the kernel
 * model. On export CreateFromModel appends the records of the next level to the converter's list
 * and keeps their indices; on import CreateModel follows those indices downwards and along the
 * next chains, and the results rise from faces to shell, solid and finally the converter's lump
 * list. Pointers between records are list indices, with -1 for none. While an exported lump lives,
 * the solid's shell is split into parts, which its destructor unites again.
 */
#include "solidport/sat/ACISBody.h"

#include "hostapi/kernel/FaceParameterCurves.h"
#include "hostapi/kernel/Math3D.h"
#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbSolid.h"
#include "solidport/sat/ACISConverter.h"
#include "solidport/sat/ACISFace.h"
#include "solidport/sat/ACISTransform.h"

#include <cmath>

namespace {

constexpr std::uint16_t shellListStep = 5;

} // namespace

// ---------------------------------------------------------------------------------------------
// Body

ACISBody::ACISBody(ACISConverter& converter)
    : ACISEntity(converter), callerLump(nullptr), lump(-1), wire(-1), transform(-1), lumpRecord(nullptr),
      ownsLumpRecord(false) {
    // The order of the three reads is the order WriteRecordData uses.
    lump = converter.ReadPointer();
    wire = converter.ReadPointer();
    transform = converter.ReadPointer();
}

ACISBody::ACISBody(MbLump* callerLump_)
    : callerLump(callerLump_), lump(-1), wire(-1), transform(-1), lumpRecord(nullptr), ownsLumpRecord(false) {
    keepsNothing = 1;
}

ACISBody::~ACISBody() {
    // A lump record found in the converter's list is not the body's to delete; only the one made
    // for a file without lumps is.
    if (ownsLumpRecord) delete lumpRecord;
}

void ACISBody::CreateFromModel(GConverter& converter) {
    if (!callerLump || !callerLump->solid) return;
    MbSolid* solid = callerLump->solid;
    // A solid placed by several lumps is written once per lump; the later lumps write a copy, so
    // that each splits and restores shells of its own.
    if (converter.FindModelObject(solid) < 0)
        converter.AddModelObject(solid, 0);
    else
        solid = solid->Duplicate();
    // The count before Add is the index the new record gets: with 3 records on the list the lump
    // becomes 3 and the transform 4. Anything added between the two lines would make the pointer
    // wrong.
    lump = converter.GetCount();
    converter.records.Add(new ACISLump(solid, converter.currentIndex));
    transform = converter.GetCount();
    converter.records.Add(new ACISTransform(callerLump->placement));
}

void ACISBody::WriteRecordName(GConverter& converter) {
    SAT(converter).WriteWord(ACISWord::body);
}

void ACISBody::WriteRecordData(GConverter& converter) {
    ACISEntity::WriteRecordData(converter);
    ACISConverter& sat = SAT(converter);
    for (std::int32_t pointer : {lump, wire, transform}) sat.WritePointer(pointer);
}

void ACISBody::CreateModel(GConverter& converter) {
    // A second call would otherwise put the same solids into the lump list again.
    if (lumpRecord) return;
    const std::int32_t bodyIndex = converter.currentIndex;
    // A dangling lump pointer is a damaged file, not an empty body.
    if (lump < 0 || std::uint32_t(lump) >= converter.records.count) {
        LogNotImported(converter, bodyIndex);
        return;
    }
    // Cleared only when a lump without a successor is reached, so a chain that breaks off or runs
    // in a circle is reported for the body, though the solids found on the way stay in the list.
    bool failed = true;
    if (SAT(converter).version < 101) {
        lumpRecord = new ACISLump(lump, bodyIndex);
        ownsLumpRecord = true;
    } else {
        lumpRecord = FindRecord<ACISLump>(converter, lump);
    }
    if (lumpRecord) {
        MbMatrix3D placement;
        if (ACISTransform* record = FindRecord<ACISTransform>(converter, transform))
            placement.Init(record->matrix);
        const double s = std::fabs(SAT(converter).scale);
        if (s > Math3D::lengthEpsilon && std::fabs(s - 1) > Math3D::lengthEpsilon)
            for (int column = 0; column < 4; ++column)
                placement.SetEl(3, column, placement.El(3, column) * s);

        VisitedRecords visited(converter);
        visited.Visit(lump);
        std::int32_t index = lump;
        for (ACISLump* record = lumpRecord; record;) {
            record->CreateModel(converter);
            if (record->solid) {
                // The entry in the lump list needs a reference of its own, because the lump record
                // releases its one when it is destroyed.
                record->solid->AddRef();
                converter.lumps->Add(MbLump(nullptr, record->solid, placement));
            } else {
                // One lump without a solid does not stop the walk; it is logged under its own
                // index and the next one is tried.
                LogNotImported(converter, index);
            }
            if (record->next < 0) {
                failed = false;
                break;
            }
            index = record->next;
            // An index met before ends the walk. For lumps 4, 7 and back to 4, both solids are
            // added, then 4 is refused and the body is logged as failed.
            record = visited.Visit(index) ? FindRecord<ACISLump>(converter, index) : nullptr;
            if (record) lumpRecord = record;
        }
    }
    if (failed) LogNotImported(converter, bodyIndex);
}

// ---------------------------------------------------------------------------------------------
// Lump

ACISLump::ACISLump(ACISConverter& converter)
    : ACISEntity(converter), solid(nullptr), shells(0, shellListStep, false), next(-1), shell(-1), body(-1) {
    next = converter.ReadPointer();
    shell = converter.ReadPointer();
    body = converter.ReadPointer();
}

ACISLump::ACISLump(MbSolid* solid_, std::int32_t bodyIndex)
    : solid(solid_), shells(0, shellListStep, false), next(-1), shell(-1), body(bodyIndex) {
    if (!solid) return;
    solid->AddRef();
    // The solid's shell keeps one connected part, and the further ones are collected in shells.
    // CreateFromModel relies on this having happened, as it reads shells.count to decide whether a
    // chain is needed.
    if (MbFaceShell* faceShell = solid->GetShell()) DetachShells(*faceShell, shells, true);
}

ACISLump::ACISLump(std::int32_t shellIndex, std::int32_t bodyIndex)
    : solid(nullptr), shells(0, shellListStep, false), next(-1), shell(shellIndex), body(bodyIndex) {
    ownsModel = 1;
}

// Export split the solid's shell; the parts go back before the solid is given back. The shell
// records, later in the list, still hold the parts.
ACISLump::~ACISLump() {
    if (!solid) return;
    // After an import shells is empty, so the loop does nothing and just the reference is given
    // back.
    if (solid->GetShell())
        for (std::uint32_t i = 0; i < shells.count; ++i) solid->GetShell()->UnionWith(*shells[i]);
    solid->Release();
}

void ACISLump::CreateFromModel(GConverter& converter) {
    if (!solid) return;
    shell = converter.GetCount();
    converter.records.Add(
        new ACISSell(solid->GetShell(), shells.count != 0 ? 0 : -1, converter.currentIndex));
}

void ACISLump::WriteRecordName(GConverter& converter) {
    SAT(converter).WriteWord(ACISWord::lump);
}

void ACISLump::WriteRecordData(GConverter& converter) {
    ACISEntity::WriteRecordData(converter);
    ACISConverter& sat = SAT(converter);
    for (std::int32_t pointer : {next, shell, body}) sat.WritePointer(pointer);
}

void ACISLump::CreateModel(GConverter& converter) {
    // Leaves a lump alone that is already built or being exported, and one whose shell or body
    // index lies outside the list.
    if (solid || shells.count != 0 || !InList(converter, shell) || !InList(converter, body)) return;
    ACISSell* record = BuildRecord<ACISSell>(converter, shell);
    // The first shell must have faces, or the lump gets no solid. Later shells without faces are
    // merely left out.
    if (!record || !record->shell || record->shell->GetFacesCount() == 0) return;
    shells.Add(record->shell);
    VisitedRecords visited(converter);
    visited.Visit(shell);
    // A repeated index or a missing shell record ends the chain, and the solid is made from the
    // shells gathered so far.
    for (std::int32_t index = record->next; visited.Visit(index);) {
        record = BuildRecord<ACISSell>(converter, index);
        if (!record) break;
        if (record->shell && record->shell->GetFacesCount() != 0) shells.Add(record->shell);
        index = record->next;
    }
    MbFaceShell* first = shells[0];
    // The united shell counts as closed only if each part was. Parts that are closed, open and
    // closed give true, false and false, and each is asked before it is merged.
    bool closed = first->IsClosed();
    for (std::uint32_t i = 1; i < shells.count; ++i) {
        if (closed) closed = shells[i]->IsClosed();
        first->UnionWith(*shells[i]);
    }
    if (!closed) first->SetClosed(false);
    auto* creator = new MbSimpleCreator(*first, nullptr, true);
    solid = new MbSolid(first, creator);
    // Pairs with the Release in the destructor.
    solid->AddRef();
    // The list is emptied without deleting the shells, which the shell records still refer to. It
    // also keeps the destructor from uniting them a second time.
    shells.Flush(KeepItem);
}

// ---------------------------------------------------------------------------------------------
// Shell

ACISSell::ACISSell(ACISConverter& converter)
    : ACISEntity(converter), shell(nullptr), next(-1), subshell(-1), face(-1), wire(-1), lump(-1) {
    next = converter.ReadPointer();
    subshell = converter.ReadPointer();
    face = converter.ReadPointer();
    // The wire pointer exists only above version 106. WriteRecordData has the same test, and
    // without it lump would be read from the wrong field.
    if (converter.version > 106) wire = converter.ReadPointer();
    lump = converter.ReadPointer();
}

ACISSell::ACISSell(MbFaceShell* shell_, std::int32_t firstNext, std::int32_t lumpIndex)
    : shell(shell_), next(firstNext), subshell(-1), face(-1), wire(-1), lump(lumpIndex) {
    // The record holds its part on its own account, so the part outlives the lump record's
    // destructor.
    if (shell) shell->AddRef();
}

ACISSell::~ACISSell() {
    if (shell) shell->Release();
}

void ACISSell::CreateFromModel(GConverter& converter) {
    if (!shell) return;
    if (next >= 0) {
        ACISLump* lumpRecord = FindRecord<ACISLump>(converter, lump);
        // Here next changes from a position in the lump's shells to a record index. With three
        // parts, shells holds two: this record starts at position 0, the one made for it carries
        // 1, and the last carries 2, which equals the count. Without a lump record the count is 0,
        // so the function that reads lumpRecord has no position to serve.
        next = AppendNext(converter, next, lumpRecord ? lumpRecord->shells.count : 0, [&](std::size_t p) {
            return new ACISSell(lumpRecord->shells[std::uint32_t(p)], std::int32_t(p) + 1, lump);
        });
    }
    if (const std::size_t faces = shell->GetFacesCount(); faces != 0) {
        face = converter.GetCount();
        // Face 0 is taken here, so the position of the next face is 1, or -1 when the shell has a
        // single face.
        converter.records.Add(new ACISFace(shell->GetFace(0), faces > 1 ? 1 : -1, converter.currentIndex));
    }
}

void ACISSell::WriteRecordName(GConverter& converter) {
    SAT(converter).WriteWord(ACISWord::shell);
}

void ACISSell::WriteRecordData(GConverter& converter) {
    ACISEntity::WriteRecordData(converter);
    ACISConverter& sat = SAT(converter);
    sat.WritePointer(next);
    sat.WritePointer(subshell);
    sat.WritePointer(face);
    if (sat.version > 106) sat.WritePointer(wire);
    sat.WritePointer(lump);
}

void ACISSell::CreateModel(GConverter& converter) {
    // The shell object is made even if no face can be added, which is why the lump looks at the
    // face count and not just at the pointer.
    if (!shell) {
        shell = new MbFaceShell();
        shell->AddRef();
    }
    if (shell->GetFacesCount() != 0 || !InList(converter, face) || !InList(converter, lump)) return;
    // Closed is the starting assumption; the last loop withdraws it.
    shell->SetClosed(true);
    ACISFace* record = BuildRecord<ACISFace>(converter, face);
    if (!record || !record->face) return;
    VisitedRecords visited(converter);
    visited.Visit(face);
    while (record) {
        // A record that yields no face is passed over, and the chain goes on behind it.
        if (record->face) shell->AddFace(*record->face);
        const std::int32_t at = record->next;
        record = visited.Visit(at) ? BuildRecord<ACISFace>(converter, at) : nullptr;
    }
    // Seams go in once every face holds its loops: a seam may cut an edge of the next face, and
    // the cut must reach that face's use of it. A face completed before the cut has the pieces
    // without 2D curves; the second round, where every seam is in place, gives them theirs.
    for (int round = 0; round < 2; ++round)
        for (std::size_t i = 0; i < shell->GetFacesCount(); ++i)
            CompleteClosedSurfaceFace(*shell->GetFace(i), SAT(converter).seamPlanes);
    // Runs after the seams are in place, since they change the edges of the faces. One boundary
    // face is enough to open the shell, and the loop stops there.
    for (std::size_t i = 0; i < shell->GetFacesCount() && shell->IsClosed(); ++i)
        if (shell->GetFace(i)->IsBoundaryFace()) shell->SetClosed(false);
}
