#pragma once

class MbSurface;
class STEPConverter;
class STEPSurface;

// Export: the numbered surface entity for a face's kernel surface: an elementary surface entity,
// or a B-spline (one entity per kernel spline, shared by its faces, and an approximation over the
// face surface's region for every other kind). Its attributes are filled by its CreateFromModel.
STEPSurface* CreateSTEPSurface(STEPConverter& converter, MbSurface* faceSurface, MbSurface* surface);
