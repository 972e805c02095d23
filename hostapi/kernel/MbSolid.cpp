/*
 * Ties a face shell to its creator by counted references and passes geometric work on to the
 * shell. A null shell is allowed throughout: mapping then does nothing and stitching joins 0
 * edges.
 */
#include "hostapi/kernel/MbSolid.h"

MbSimpleCreator::MbSimpleCreator(MbFaceShell&, const MbSNameMaker* names, bool) : MbCreator(names) {}

MbSolid::MbSolid(MbFaceShell* shell, MbCreator* creator)
    : shell_(AddRefItem(shell)), creator_(AddRefItem(creator)) {}

MbSolid::~MbSolid() {
    ReleaseItem(shell_);
    ReleaseItem(creator_);
}

MbSolid* MbSolid::Duplicate() const {
    return new MbSolid(shell_ ? shell_->Duplicate() : nullptr, creator_);
}

void MbSolid::Transform(const MbMatrix3D& m) {
    if (shell_) shell_->Transform(m);
}

void MbSolid::Scale(double sx, double sy, double sz) {
    Transform(MbMatrix3D().Scale(sx, sy, sz));
}

std::size_t FacesStitch(MbSolid& solid, double tolerance,
                        std::vector<std::pair<MbOrientedEdge*, MbOrientedEdge*>>* cuts, bool bordersOnly) {
    return solid.GetShell() ? solid.GetShell()->Stitch(tolerance, cuts, bordersOnly) : 0;
}

bool IsOpenBody(const MbSolid& solid) {
    // A body without shell or faces is not open. CheckClosed is asked only when the closed flag is
    // unset.
    const MbFaceShell* shell = solid.GetShell();
    return shell && shell->GetFacesCount() && !shell->IsClosed() && !shell->CheckClosed();
}
