#pragma once

// Faces read from files of other systems, made fit for the kernel: loops cut along a seam where a
// file bounds a hole by full circles alone, and 2D curves for the edges that run along a parameter
// line of a closed surface, so that each loop closes in the surface's parameters (with edges of no
// length at poles the file leaves open).

#include "hostapi/kernel/MbFace.h"

// A copy of a loop that another face took already: new oriented edges on the same edges.
MbLoop* CopyLoop(const MbLoop& loop);

// A face on a cylinder or a cone bounded by a full circle and a second loop, without a seam: the
// circle's vertex is moved to the generator of the other loop's first vertex and the two loops
// become one with a seam between the vertices.
void AddMissingSeam(MbFace& face);

// Gives the edges of a face on a closed surface that run along a parameter line their 2D curves.
// A line on the parameter boundary (a seam, used twice) lies on the high u or low v side when the
// face, keeping the surface's sense, runs up the other coordinate there. The surface is first
// turned so that its seams lie on the boundary, wherever the file put them.
void SetIsoCurves(MbFace& face);

