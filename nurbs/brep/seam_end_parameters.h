#pragma once
// End parameters of an intersection piece on a surface with a seam: a piece
// that leaves the domain's lower edge heading to smaller parameters really
// starts on the upper edge (and the mirror cases), so its end parameters
// are moved across before a parameter-plane curve is fitted between them.

struct nu_surface;

// With umin, vmin the parameters of srf's first node and umax, vmax those of
// its last: the start uv0 moves from exactly umin to umax when du0 < 0 and
// from exactly umax to umin when du0 > 0; the end uv1 moves from umin to
// umax when du1 > 0 and from umax to umin when du1 < 0; v alike. Exact
// comparisons: callers pass parameters snapped to the domain's edges.
// Nothing happens for a null surface or one without nodes.
void nu_srf_uv_fix(const nu_surface* srf, double* uv0, const double* duv0, double* uv1, const double* duv1);
