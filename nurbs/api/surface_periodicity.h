#pragma once
// Testing and forcing the closed or periodic form of a surface in u or v
// (formu, formv: 0 open, 1 closed, 2 periodic). Each U function has a V
// twin with the directions exchanged. Nothing allocates; nothing goes to
// the error hook. Cost: linear in the control points.

struct nu_surface;

// Whether the u control data wrap periodically: the m_u - 1 knot spacings
// after noden (and before it) repeat those after (before) node0, and the
// first m_u control points of every row repeat at n_u columns later. 1
// periodic within the kernel's tolerances (NU_tol_knot, NU_tol_dist); 2
// periodic only within tol, repaired in place when repair is set (the
// knots after noden and before node0 and the later control points take the
// node0 side's values); 0 not periodic (also for null or a missing node).
int NUI_isSurfacePeriodicU(nu_surface* S, double tol, int repair);
int NUI_isSurfacePeriodicV(nu_surface* S, double tol, int repair);

// Sets formu (formv) to form after checking the surface's data: 0 always;
// 1 when the u-min and u-max edges coincide (within tol they are made to
// coincide, the u-max edge taking the u-min edge's points) and the surface
// is not periodic; 2 when it is periodic (within tol after a repair).
// Other forms change nothing. 0; -1 a dimension above 3 (or null); -2 a
// periodic surface or edges apart asked to close; -3 closing refused (u
// not clamped, or edge weights not proportional); -4 not periodic.
int NUI_forceSurfaceFormU(nu_surface* S, double tol, int form);
int NUI_forceSurfaceFormV(nu_surface* S, double tol, int form);
