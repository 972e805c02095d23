#pragma once

// The outlines of a shape for the hidden-line algorithm, found in closed form. Where a face turns
// away from the viewer along lines known in advance (a cylinder's two rulings square to the sight,
// a cone's two rulings that touch the sight's planes through its apex), the lines and the points
// where they meet the face's boundary need no search: the outliner is filled as Open CASCADE's own
// would fill it, with the lines as internal edges of a copy of the face, the boundary edges they
// meet split there, and the meeting points as outline vertices.

class HLRAlgo_Projector;
class HLRBRep_Data;
class HLRTopoBRep_OutLiner;

namespace OcctBridge {

// Fills the outliner of its original shape for a parallel view. False, with the outliner left as
// it was for Open CASCADE's search, where the shape has a face other than a plane, or a cylinder or
// cone bounded by its circles and rulings, a located item, or an outline that meets the boundary
// at a vertex or runs along an edge.
bool FillOutlines(HLRTopoBRep_OutLiner& outliner, const HLRAlgo_Projector& projector);
// After the algorithm's update of the outliner's shape alone, has its faces classified on the faces
// they copy, as Open CASCADE's own outliner has them: the same boundary without the outlines, which
// the classifier takes in its fast way where internal edges would turn it to its slow one.
void ClassifyOnOriginals(HLRBRep_Data& data, HLRTopoBRep_OutLiner& outliner);

} // namespace OcctBridge
