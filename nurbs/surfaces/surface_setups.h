#pragma once
// Set-ups that recompute a surface's flags after its control points
// change: pole flags, form flags and the plane types of a bilinear patch;
// welding nearly coincident edge points and collapsing edges to poles. All
// work on the surface in place.

struct nu_surface;

// poleu = (u-min edge collapsed ? 1 : 0) + (u-max ? 2 : 0), polev likewise
// for the v-min and v-max edges, tested on the control net alone. 0; -1 for
// a null surface.
int nu_set_poleuv(nu_surface* srf);
// Only for stype 0: a bilinear non-rational open single patch with
// coplanar corners becomes NU_PLANE (a parallelogram) or NU_PLNQUAD. The
// new type; 0 when the type was set or the corners are not coplanar; 1 when
// the surface is not such a patch.
int nu_set_stype(nu_surface* srf);
// formu (formv) 1 when the iso-curves at both ends of the direction are the
// same curve within NU_tol_dist (unit end weights compared), else 0; a
// periodic form (2) stays. Then nu_set_stype.
void nu_set_formuv(nu_surface* srf);
// Along the four edges, consecutive control points within d become equal
// (weights untouched); when any changed, the pole and form flags are
// recomputed and the box dropped. The number of points changed.
int nu_weld_srf_pts(nu_surface* srf, double d);
// Collapses every edge (v-min code 1, u-min 4, u-max 2, v-max 3, in this
// order) whose consecutive control points all lie within d to their mean;
// the code of the last edge collapsed, 0 for none. Flags are recomputed and
// the box dropped when any collapsed.
int nu_srf_fit_pole(nu_surface* srf, double d);
