#pragma once
// Whether a 3-D point lies on an analytic surface (plane, cylinder, cone,
// sphere, torus, surface of revolution), in closed form from the surface's
// analytic description (surfaces/analytic_descriptions.h), with its
// parameters (u, v) there. Three families:
//  - exact tests nu_pnt_on_*: P within tol of the surface and inside its
//    domain;
//  - distance tests nu_pt_on_*_eps: the closed-form distance of P from the
//    surface, then the exact test of the projected point with NU_tol_dist;
//  - hit-record tests nu_pt_on_*_eps_x: like the distance tests, and P is
//    also tried against the surface's knot curves, filling a nu_srf_hit.
// The circle parameters come from the descriptions' conic records
// (nu_pt_on_bs_con). Exact tests answer 0 for a wrong type, a missing
// description or a point outside the domain after snapping to its ends;
// *status receives the description service's status. Nothing goes to the
// error hook. Inputs must be finite; plain calls on the caller's thread;
// O(1) besides the first description of a surface (computed and attached
// on demand) and the knot-curve walk of the hit-record tests.

#include "nurbs/project/point_on_patches.h"

struct nu_surface;
struct nu_pro_srv;

// Planes (type 1): P within tol of the plane, (u, v) from the plane's
// in-plane axes by the Gram system, snapped to the domain ends within
// NU_tol_knot; 1 inside the domain.
int nu_pnt_on_pln(nu_surface* srf, const double* P, double* u, double* v, double tol, int* status);
// Planar quadrilaterals (type 21): the bilinear patch of the current span's
// corners (one span each way: the only one) inverted in closed form, P
// first moved into the span's plane. Non-zero on success: 1, or 2 .. 5
// when P is the collapsed corner of a degenerate patch (P00 = P10: 2,
// P10 = P11: 3, P11 = P01: 4, P01 = P00: 5), whose parameters are then
// taken without solving. 0 outside the domain, farther than tol from the
// plane, or for a wrong type (u = v = 1e15 when the span's middle cannot be
// evaluated). Makes the span current.
int nu_pnt_on_plq(nu_surface* srf, const double* P, double* u, double* v, double tol);
// Cylinders: the axial parameter from the height over the base (snapped
// within (last - first) NU_tol_knot), the angular one from the base
// circle's records.
int nu_pnt_on_cyl(nu_surface* srf, const double* P, double* u, double* v, double tol, int* status);
// Cones: the axial parameter as for cylinders, the angular one from the
// larger end circle; the radial distance must be within tol. At the apex
// the angular parameter is the first knot of its direction (result 1); any
// other point on the axis gives 0.
int nu_pnt_on_cne(nu_surface* srf, const double* P, double* u, double* v, double tol, int* status);
// Spheres: the meridian parameter from the seam meridian's records, the
// parallel one from the parallels'; at a pole the parallel parameter is the
// start of the first meridian record.
int nu_pnt_on_sph(nu_surface* srf, const double* P, double* u, double* v, double tol, int* status);
// Tori: the minor-circle angle, then the major-circle angle; P on the axis
// gives 0.
int nu_pnt_on_tor(nu_surface* srf, const double* P, double* u, double* v, double tol, int* status);
// Surfaces of revolution with their description data (nu_pro_srf into
// nu_srf_pro::srv, given back with nu_db_srv_data; data made for another
// surface is rebuilt, or the result is 0): the profile parameter by
// nu_pt_on_bs on the profile, the angular one from the circle's records;
// on the axis the angular parameter is the first record's start (rows are
// the parallels) or its end.
int nu_pnt_on_srv(nu_surface* srf, const double* P, double* u, double* v, nu_pro_srv* data, double tol,
                  int* status);
// Gives back what nu_pro_srf allocated for a surface of revolution; null
// does nothing.
void nu_db_srv_data(nu_pro_srv* data);

// Distance tests: *dist the closed-form distance of P from the surface
// (signed by the description's sense for plane, cylinder, sphere and
// torus: positive on the side the normal points to; unsigned for cones);
// 0 when |*dist| exceeds tol, else the exact test of the projection of P
// with NU_tol_dist. Planes include planar quadrilaterals (nu_pnt_on_plq).
// On the axis of a torus the result is 0.
int nu_pt_on_pln_eps(nu_surface* srf, const double* P, double* u, double* v, double tol, double* dist,
                     int* status);
int nu_pt_on_cyl_eps(nu_surface* srf, const double* P, double* u, double* v, double tol, double* dist,
                     int* status);
int nu_pt_on_cne_eps(nu_surface* srf, const double* P, double* u, double* v, double tol, double* dist,
                     int* status);
int nu_pt_on_sph_eps(nu_surface* srf, const double* P, double* u, double* v, double tol, double* dist,
                     int* status);
int nu_pt_on_tor_eps(nu_surface* srf, const double* P, double* u, double* v, double tol, double* dist,
                     int* status);
// The distance test of the surface's type; other types (and surfaces whose
// description does not verify) take the nearest point (nu_cls_pt_srf) and
// the unsigned distance to it. 0 for a null surface.
int nu_pnt_on_srf_eps(nu_surface* srf, const double* P, double* u, double* v, double tol, double* dist,
                      int* status);

// Hit-record tests: the distance test's distance, projected point and
// exact-test parameters go to the record (on_surface set from the exact
// test), then P is tried against the knot curves with tol. 1 when either
// succeeded; 0 at once (knot curves untried) when the distance exceeds tol.
int nu_pt_on_pln_eps_x(nu_surface* srf, const double* P, nu_srf_hit* hit, double tol, int* status);
int nu_pt_on_cyl_eps_x(nu_surface* srf, const double* P, nu_srf_hit* hit, double tol, int* status);
int nu_pt_on_cne_eps_x(nu_surface* srf, const double* P, nu_srf_hit* hit, double tol, int* status);
int nu_pt_on_sph_eps_x(nu_surface* srf, const double* P, nu_srf_hit* hit, double tol, int* status);
int nu_pt_on_tor_eps_x(nu_surface* srf, const double* P, nu_srf_hit* hit, double tol, int* status);
// Clears the record's flags and knot values and runs the type's hit-record
// test; other types take the nearest point (on_surface when within tol),
// else the knot curves. *uv receives the record's (u, v). 0 for a null
// surface.
int nu_pt_on_srf_eps(const double* P, nu_surface* srf, double tol, double* uv, nu_srf_hit* hit,
                     int* status);
// P against the iso-curves at the surface's distinct u knots, then its v
// knots (nu_pt_on_bs_eps with tol): the first hit in each direction sets
// the record's u-line (v-line) flag, value and hit. 1 when either flag was
// set. Each iso-curve is built and freed in turn.
int nu_pt_on_kntcrv_eps(nu_surface* srf, const double* P, nu_srf_hit* hit, double tol);

// The closed-form answer for nu_pt_on_srf: types 1 to 5 by their distance
// test (the foot point's exact parameters), a surface of revolution by its
// exact test with min(tol, NU_tol_dist). 1 with *handled 1 when that succeeded; otherwise 0
// and the caller takes the general path. srf must not be null.
int nu__pt_on_srf_analytic(nu_surface* srf, const double* P, double* u, double* v, double tol, int* status,
                           int* handled);
