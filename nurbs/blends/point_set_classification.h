#pragma once
// Per-point tests with which a point-set construction can decide whether a
// cloud point takes part: combined regions, families of planes, bands of
// signed distance above a surface, the inside of a face with per-curve
// adjustments; with an arc-length sampler of curves and a variant of the
// boundary reference plane. Plain queries over the caller's records: they
// allocate only what they free before returning and never go to the error
// hook. Region records and kinds as in point_set_surfaces.h; faces, loop
// starts and per-curve values as in point_set_faces.h.

#include "nurbs/blends/point_set_faces.h"

struct nu_curve;
struct nu_face;
struct nu_ob;
struct nu_surface;

// 1 when x counts in the combination of regions A and B, else 0. Both
// kinds 0: 1. A region takes part when its kind is non-zero and its record
// given; with one, its answer; with two, combination 2 gives A and not B,
// 3 B and not A, 4 A and B, any other A or B. Kind -3 here counts a point
// outside the box on any one axis (the exact complement of kind 3). *err
// is 1 (and the result 0) for a kind beyond +-6, a finite cylinder shorter
// than NU_tol_dist, or no region taking part; else 0.
int pset_pt_in_regions(const double* x, int kind_a, const pset_region* a, int kind_b, const pset_region* b,
                       int combination, int* err);

// Whether x lies within tol (+ NU_tol_mach) of a family of planes. Kind
// +-21: planes through base + k spacing normal, k = 0 .. count - 1 (base
// and normal 3 doubles each; a spacing below NU_tol_mach is the plane
// through base alone). Other kinds: count planes, point i and unit normal
// i at pts + 3 i and nmls + 3 i. *on is the answer for a positive kind and
// its negation otherwise. Returns 0.
int pset_pt_on_planes(const double* x, int kind, int count, const double* pts, const double* nmls, double spacing,
                      double tol, int* on);

// Whether any per-curve value is at most -NU_tol_dist (*neg) or at least
// NU_tol_dist (*pos), walking the face's loops in ring order (values[k]
// for loop k, one value per tedge of it in ring order, null entries
// skipped).
void pset_te_value_signs(double* const* values, nu_face* face, int* neg, int* pos);

// n points evenly spaced by arc length between the parameters t0 and t1
// (either order) and the unit tangents there, into P and T (3 n doubles
// each). Lengths are measured to 0.01; a length that cannot be measured
// counts as 1 for the larger parameter and 0 for the smaller, a position
// that cannot be placed falls on the smaller parameter. Returns 0 (nothing
// written for n <= 0), 1 for a missing curve or output.
int pset_crv_arc_pts(nu_curve* crv, double t0, double t1, int n, double* P, double* T);

// The reference plane of the point arrays (plane_from_points without a
// point to keep). 0, or 1 when the principal axes fail or the points span
// no area.
int pset_pts_plane(nu_surface** out, const int* counts, int narrays, double*** arrays, const double* dir,
                   double margin);

// pset_bndry_plane with pset_crv_span_counts, the direction and margin
// 0.1. 0; 1 a bad entry; 2 the plane failed.
int pset_bndry_plane_dir(int nbnd, const int* counts, nu_ob** const* chains, const double* dir, nu_surface** out);

// Whether x counts for the face region: its foot on psrf (from uv when
// *found is set; *found and uv updated) inside the face, unless negative
// values exist (flags[0]) and the foot lies within one of them of its
// curve's edge; outside, only when positive values exist (flags[1]) and
// the foot lies within one of them. No foot: it does not count. *in is
// the answer for a positive sign, its negation otherwise. 0; 1 the inside
// test failed; 2 the test near negative values failed; 3 near positive
// ones.
int pset_pt_in_face_region(const double* x, int sign, const int* flags, nu_surface* psrf, nu_face* face,
                           double* const* values, const pset_loop_start* starts, int nbnd, double* uv, int* found,
                           int* in);

// Whether the signed distance (x - foot) . N of x above a surface (or a
// face: its surface, and a foot outside the face does not count) lies in
// [range[0], range[1]] inclusive; the foot from uv when *found is set
// (*found and uv updated), no foot: it does not count. *in is the answer
// for a positive sign, its negation otherwise. 0, or 1 when the inside
// test of a face failed.
int pset_pt_in_srf_band(const double* x, int sign, nu_ob* band, const double* range, double* uv, int* found,
                        int* in);
