#pragma once
// Whole surfaces fitted to point clouds (NU_CP_LIST, first three
// coordinates of each point read), optionally to the points of a region of
// space: a bicubic fit from a start surface, the surface bounded by four
// curves whose interior follows the cloud, and the same from a ring of
// boundary points drawn onto the cloud first. Results are new surfaces
// owned by the caller (nu_delete); outputs are cleared first and stay null
// on failure. Every intermediate (splines, surfaces, curves, point lists,
// arrays, closest-point trees) is destroyed on every path; nothing goes to
// the error hook.
//
// Region kinds (a point x counts; tol is NU_tol_mach):
//   0  every point (the record is not read)
//   1  half-space (x - P) . V < tol;          -1: > -tol
//   2  slab |(x - P) . V| < r + tol (V unit); -2: > r - tol
//   3  box P < x < V on every axis (widened by tol); -3: outside the box's
//      interval on all three axes (x_i < P_i + tol or x_i > V_i - tol each)
//   4  ball |x - P| < V[0] + tol;             -4: > V[0] - tol
//   5  infinite cylinder about the line (P, unit V), distance < r + tol;
//      -5: > r - tol
//   6  finite cylinder about the segment P..Q (Q in V), radius r:
//      -tol < t < L + tol and distance < r + tol; -6: (t < tol or
//      t > L - tol) and distance > r - tol

struct nu_cp_list;
struct nu_curve;
struct nu_surface;
struct wq_st;

struct pset_region {
  double P[3];
  double V[3];
  double r;
};

// Writes 1 to *in when x counts in the region and 0 when not, and returns
// 0. Returns 1 (with *in = 1) for a non-zero kind without a region, a kind
// beyond +-6, and kind +-6 whose axis is shorter than NU_tol_dist.
int pset_pt_in_region(int* in, const double* x, int kind, const pset_region* region);
// The same test with the complement of kind 3 for kind -3 (outside on any
// one axis) when any_axis is set.
int pset_pt_in_region_test(int* in, const double* x, int kind, const pset_region* region, bool any_axis);

// The points of the set that count (every point for kind 0 or a null
// region): *out an array of *len pointers to the set's coordinates with
// capacity *cap (grown by 100; free it with nu_dal_mem and the capacity).
// 0; 1 an invalid region (nothing kept). O(points).
int pset_sub_set(const nu_cp_list* set, int kind, const pset_region* region, int* len, int* cap, double*** out);

// The foot of P on srf along a normal: with from_given, first the normal
// iteration from uv; else (or when that misses) the closest point through
// the span tree *cache (kept for later points; free with wq_db_st), with
// one more normal iteration when P is not on the found point's normal line
// within NU_tol_dist10. 1 with the foot S, its unit normal N and uv; 0 when
// no foot exists (P lies beyond the surface's edges).
int pset_pt_uv_on_srf(wq_st** cache, double* S, nu_surface* srf, double* uv, const double* P, double* N,
                      int from_given);
// 1 when the point pts[index] (foot F) is hidden by another point Q of the
// array: Q lies between F and the point, |(Q - F) . (P - F)| < |P - F|^2,
// and (P - F) . (P - Q) > factor |P - F| |P - Q|.
int pset_pt_hidden(const double* F, double* const* pts, int n, int index, double factor);

// A bicubic surface fitted to the region's points from the start surface
// (nu_srf_cub_from_pt_set with tol, share and smoothing). A non-zero kind
// without a region takes every point. 0; 1 invalid region; 2 the fit
// failed. Cost: one fit over the sub-set.
int pset_srf_cub_from_sub_set(const nu_cp_list* set, int kind, const pset_region* region, double tol,
                              double share, double smooth, nu_surface* start, nu_surface** out);

// The surface bounded by the closed loop of four curves (each ending where
// the next begins; one spline each is read), its interior fitted to the
// region's points that have a foot on the bounding patch and are not hidden
// behind another point (factor 0.96), one row of control points held along
// every edge, at most 20 passes and 25 x 25 spans. tol below NU_tol_dist is
// 1000 NU_tol_dist. 0; 1 a compatible boundary fit failed; 2 the bounding
// patch failed; 3 invalid region (also a non-zero kind without a region);
// 4 the fit failed. Cost: quadratic in the points kept (hidden test).
int pset_srf_from_4crvs(const nu_cp_list* set, int kind, const pset_region* region, nu_curve* const* crvs,
                        double tol, double share, double smooth, nu_surface** out);

// The boundary points (n pointers to 3 doubles, in order around the
// boundary) split at the four corner indices into sides: side k holds
// corner[k+1] - corner[k] + 1 points, side 3 the rest and point 0 again.
// Every point is moved onto the cloud (pset_pt_normal_at_pt with radius,
// tol and share), each side becomes a curve through its moved points
// (pset_crv_from_pts) whose ends are held with the cloud normals there, and
// pset_srf_from_4crvs fits the surface. A negative smoothing weight is 1.
// 0; 1 bad input (fewer than 4 points, missing arrays, corners not strictly
// ascending, the last corner not below n); 2 a point did not reach the
// cloud; 3 a side curve failed; 4 pset_srf_from_4crvs failed.
int pset_srf_from_bpts(const nu_cp_list* set, int kind, const pset_region* region, int n, double* const* bpts,
                       const int* corners, double radius, double tol, double share, double smooth,
                       nu_surface** out);

// pset_pt_uv_on_srf with the kernel's global closest point (nu_cls_pt_srf)
// in place of the span tree.
int pset_pt_uv_on_srf_cls(double* S, nu_surface* srf, double* uv, const double* P, double* N, int from_given);
