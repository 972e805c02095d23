#pragma once

// A solid: one face shell and the creator that made it. The solid holds one reference on the
// shell and one on the creator (a GeometricItem counted as in RefItem.h).

#include "hostapi/kernel/MbFaceShell.h"

#include <cstdint>

// Gives the faces of a shell their names.
class MbSNameMaker {
public:
    explicit MbSNameMaker(uint32_t mainName = 0) : mainName_(mainName) {}
    uint32_t GetMainName() const { return mainName_; }
    // The name of the index-th item.
    MbName GetName(std::size_t index) const { return {mainName_, uint32_t(index)}; }

private:
    uint32_t mainName_;
};

class MbCreator : public GeometricItem {
public:
    const MbSNameMaker& GetNameMaker() const { return names_; }

protected:
    explicit MbCreator(const MbSNameMaker* names) : names_(names ? *names : MbSNameMaker()) {}

private:
    MbSNameMaker names_;
};

// The creator of a solid made directly from a shell (imports, primitives).
class MbSimpleCreator : public MbCreator {
public:
    // The shell is not kept; names may be null. same: the solid uses the shell as given.
    MbSimpleCreator(MbFaceShell& shell, const MbSNameMaker* names, bool same);
};

class MbSolid : public GeometricItem {
public:
    // Takes one reference on the shell and the creator; either may be null.
    MbSolid(MbFaceShell* shell, MbCreator* creator);
    ~MbSolid() override;
    MbSolid(const MbSolid&) = delete;
    MbSolid& operator=(const MbSolid&) = delete;

    MbFaceShell* GetShell() const { return shell_; }
    MbCreator* GetCreator() const { return creator_; }
    std::size_t GetFacesCount() const { return shell_ ? shell_->GetFacesCount() : 0; }
    MbFace* GetFace(std::size_t i) const { return shell_ ? shell_->GetFace(i) : nullptr; }

    // A deep copy with the same creator (see MbFaceShell::Duplicate).
    MbSolid* Duplicate() const;
    void Transform(const MbMatrix3D& m);
    // Scales about the origin by three factors.
    void Scale(double sx, double sy, double sz);

private:
    MbFaceShell* shell_;
    MbCreator* creator_;
};

// A surface model: a body with faces whose shell bounds no volume, as an edge of it lacks its
// second face (or its closed flag says so and its edges agree).
bool IsOpenBody(const MbSolid& solid);

// The tolerance faces read from files are stitched with.
constexpr double kStitchTolerance = 1.0e-4;

// Stitches the faces of a solid's shell (see MbFaceShell::Stitch); the tolerance suits data read
// from files. Returns the number of edges joined.
std::size_t FacesStitch(MbSolid& solid, double tolerance = kStitchTolerance,
                        std::vector<std::pair<MbOrientedEdge*, MbOrientedEdge*>>* cuts = nullptr,
                        bool bordersOnly = false);
