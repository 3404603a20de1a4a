#pragma once
// The parameter-space spline of a 3-D spline lying on a surface, found by
// following the spline through the surface's bi-span cells: it is cut
// where it crosses a cell's edge, each piece is pulled back onto that
// cell's bi-Bezier patch, and the pieces are joined into one spline. On a
// planar surface a spline of degree at most 2 is mapped exactly. Plain
// calls on the caller's thread; the surface's span cursor moves and its
// forms change during the pull-backs (restored), so it must not be used
// elsewhere meanwhile.

struct nu_bsxbi;
struct nu_spline;
struct nu_surface;

// grid: the surface's cell grid (nu_bld_bsxbi); its patches are extracted
// here on first use and stay in it (nu_db_bsxbi gives them back). Pieces
// are cut at the spline's crossings with the cells' edges (curve/curve
// intersection within max(on_tol, NU_tol_dist)) and pulled back within
// fit_tol; the first piece starts at the (u, v) of the spline's start
// (away from a pole in the spline's direction, else the closest point).
// *made: -1 on failure, 1 when pieces were pulled back, 0 for the exact
// planar map and for a spline whose end parameter does not exceed its
// start (null then). *status: the status of a failing service (closest
// point, crossings, pull-back), -1 when a pull-back produced nothing, else
// 0. Null on failure: a start point farther than on_tol + NU_tol_dist from
// the surface, no cell for a step, no piece, a failed planar map.
// Cost: one curve/curve intersection per cell edge met and one pull-back
// per piece.
nu_spline* nu_pebs_ebs_srf_fit(nu_spline* ebs, nu_surface* srf, nu_bsxbi* grid, double on_tol, double fit_tol,
                               int* made, int* status);

// nu_pebs_ebs_srf_fit over a cell grid built and freed here: the 2-D
// spline, or null whenever *status is non-zero (or nothing was made).
nu_spline* nu_ebs_to_pebs(nu_spline* ebs, nu_surface* srf, double on_tol, double fit_tol, int* status);
