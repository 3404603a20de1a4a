#pragma once
// Elementary surfaces as NURBS surfaces marked with their analytic type:
// planar patches (three points, axes and a box, a point and a normal, four
// corners), and cones, cylinders, spheres, tori and their segments made by
// turning a profile about an axis (surfaces/revolve_fits.h, always with the
// circle in u and the profile in v).
//
// With tol <= 0 a turned surface is exact (rational in u) and carries its
// type: 2 cylinder, 3 cone, 4 sphere, 5 torus. With tol > 0 the profile and
// the circle are replaced by cubic fits within tol: a non-rational surface
// of type 0. Where the profile touches the axis the edge collapses and the
// pole flags say so. Planar patches are degree 1 x 1, one span each way,
// with edge lengths (or the box) as knots; type 1 (21 for a planar
// quadrilateral). Results are new 3-D surfaces owned by the caller
// (nu_db_srf); builders with a status set it to 0 first; every error
// destroys the curves built so far. Nothing goes to the error hook.

struct nu_surface;

// Corners P0 (umin, vmin), P1 (umax, vmin), P1 + P2 - P0, P2 (umin, vmax);
// u over [0, |P1 - P0|], v over [0, |P2 - P0|]; type 1. A parallelogram when
// the edges are not perpendicular.
nu_surface* nu_srf_pln(const double* P0, const double* P1, const double* P2);
// Exactly O + u X + v Y over [box[0], box[2]] x [box[1], box[3]]; type 1.
// Null when |X| or |Y| is below NU_tol_machsqrt.
nu_surface* nu_pln_from_axes_and_box(const double* O, const double* X, const double* Y, const double box[4]);
// A square patch in the plane through P with normal N, centred at the
// midpoint of B[0] and B[1] moved onto the plane, of side 1.5 times their
// coordinate differences summed; type 1. Null for a zero normal.
nu_surface* nu_srf_ipl(const double* P, const double* N, const double* const B[2]);
// The bilinear patch on corners P0 (umin, vmin), P1 (umax, vmin), P2 (umax,
// vmax), P3 (umin, vmax), u over [0, max(|P0P1|, |P3P2|)], v over
// [0, max(|P0P3|, |P1P2|)]: type 21 when the corners are coplanar, else 0.
// Null for a null point or a planar quadrilateral that is not convex.
nu_surface* nu_srf_4pt(const double* P0, const double* P1, const double* P2, const double* P3);

// The cone (cylinder) about the axis from P0 to P1 with radius r0 at P0 and
// r1 at P1; the seam lies along e1 of nu_V_basis_3d(P1 - P0). Type 2 when
// |r0 - r1| < NU_tol_dist, else 3 (exact only). Null with status 0 for a
// degenerate axis with equal radii (or a zero axis), else the status of
// nu_srf_rev_fit.
nu_surface* nu_srf_cne_fit(const double* P0, const double* P1, double r0, double r1, double tol, int* status);
nu_surface* nu_srf_cne(const double* P0, const double* P1, double r0, double r1, int* status);
nu_surface* nu_srf_cyl(const double* P0, const double* P1, double r, int* status);
// The sphere about ctr: the half circle through ctr - r x, ctr + r y,
// ctr + r x turned about the x axis. Status 1 r below NU_tol_mach; 2 an arc
// builder error (overwritten by the revolution's status); 3 the cubic fit
// of the profile failed.
nu_surface* nu_srf_sph_fit(const double* ctr, double r, double tol, int* status);
nu_surface* nu_srf_sph(const double* ctr, double r, int* status);
// The spherical segment: the meridian from angle a0 to a1 (measured from the
// axis, in the plane of the axis and ref) turned from b0 to b1 about the
// axis. Status 1 radius; 2 zero axis; 3 no meridian; 4 cubic fit; 5 the
// revolution's error (the surface, if any, still returned).
nu_surface* nu_srf_sph_seg_fit(const double* ctr, double r, const double* axis, const double* ref, double a0,
                               double a1, double b0, double b1, double tol, int* status);
nu_surface* nu_srf_sph_seg(const double* ctr, double r, const double* axis, const double* ref, double a0,
                           double a1, double b0, double b1, int* status);
// The torus about ctr and axis (normalised in place) with major radius R
// and minor radius r. Status 1 a radius below NU_tol_mach; 2 zero axis; 3
// no tube circle; 4 cubic fit; 5 the revolution's error.
nu_surface* nu_srf_tor_fit(const double* ctr, double* axis, double R, double r, double tol, int* status);
nu_surface* nu_srf_tor(const double* ctr, double* axis, double R, double r, int* status);
// The torus segment: turned from a0 to a1 about the axis (left untouched),
// the tube from b0 to b1 measured from the direction towards ref. Status 1
// a radius; 2 zero axis; 3 ref on the axis; 4 no tube arc; 5 cubic fit; 6
// the revolution's error.
nu_surface* nu_srf_tor_seg_fit(const double* ctr, const double* axis, double R, double r, const double* ref,
                               double a0, double a1, double b0, double b1, double tol, int* status);
nu_surface* nu_srf_tor_seg(const double* ctr, const double* axis, double R, double r, const double* ref,
                           double a0, double a1, double b0, double b1, int* status);
