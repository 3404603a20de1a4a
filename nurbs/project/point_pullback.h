#pragma once
// A 3-D point with a 3-D tangent mapped onto a surface: the (u, v) of the
// nearest surface point and the (du, dv) whose image follows the tangent,
// also off the surface (through the offset surface at the point's
// distance), on creases (one-sided derivatives, side by side), on seams
// and at poles (limit normals). Also: does a (u, v) lie on a closed
// surface's seam, and does a direction leave the domain there. Plain calls
// on the caller's thread; nothing goes to the error hook. The surface's
// form fields are set open for each evaluation and restored after it, so
// the surface must not be used elsewhere during a call.

struct nu_ob;
struct nu_surface;
struct jxw_pullback_rec;

// A closest-point search of the record's surface: writes uv (in: the start
// for a start search), non-zero when it found a point.
using jxw_pullback_search_fn = int (*)(jxw_pullback_rec* record, const double* point, double* uv);

// Set up by jxw_pullback_record_init; callers may then replace the tol and
// the searches, and the curve pullback sets the curve.
struct jxw_pullback_rec {
  nu_surface* surface;
  nu_ob* curve;  // the 3-D curve being pulled back, or null
  double tol;    // 3-D tolerance
  jxw_pullback_search_fn start_search;   // Newton projection from uv over the whole domain
  jxw_pullback_search_fn global_search;  // the kernel's global closest point
  double umin, vmin, umax, vmax;
};

// Clears the record, then: surface, no curve, tol NU_tol_dist, the default
// searches and the surface's domain. Returns nu_domain's result (0, or -1
// for a null surface or an unreadable domain).
int jxw_pullback_record_init(jxw_pullback_rec* record, nu_surface* surface);

// Seam states of a direction at a (u, v).
enum jxw_seam_state {
  JXW_SEAM_NONE = 0,     // not on a seam
  JXW_SEAM_INTO = 1,     // the direction leads into the domain
  JXW_SEAM_OUT = 2,      // it leads out of the domain
  JXW_SEAM_ALONG = 3,    // it runs along the seam
};

// jxw_pullback_P_and_T_guts over a record set up for surface; -1 for a
// null surface or one whose domain cannot be read.
int jxw_pullback_P_and_T(const double* point, const double* tangent, nu_surface* surface, int iterations, double* uv,
                         double* duv);

// point, tangent: 3 doubles; uv, duv: 2 doubles out. iterations < 0: uv
// is given (in) and only the direction is wanted; 0: a global search; > 0:
// a search from the uv given. Projections go through jxw_clspt_srf_guts
// with the record's searches (seam snap, edge snap, pole code). Then for
// side 1 to 4 (one-sided derivatives, nu_eval2_n quadrants) the surface is
// evaluated to order 2 and the tangent pulled back through the offset at
// the point's signed normal distance; a side whose evaluation was at a
// break (positive result) and whose direction failed hands over to the
// next. duv is a unit vector. Returns the pole code 0..4 (jxw_pole_code),
// 5 when it would be 0 but the direction is only approximate; -1 no
// closest point found; -2 the surface evaluation failed (also a surface
// whose dimension is not 3); -3 no side gave a direction. On a failure uv
// holds what the projection left and duv is undefined. Cost: one
// projection and one to four evaluations of order 2.
int jxw_pullback_P_and_T_guts(jxw_pullback_rec* record, const double* point, const double* tangent, int iterations,
                              double* uv, double* duv);

// The unit (du, dv) at signed normal distance d from the surface point
// whose partials are given (3 doubles each): the tangent decomposed on the
// offset surface's partials Su + d Nu, Sv + d Nv (on the surface's own
// when d is 0 or the normal's partials do not exist; approximate then).
// Returns 0; 1 approximate (no normal partials for d != 0, or Su and Sv
// nearly parallel); -1 a zero direction (duv zeroed); -2 a direction
// shorter than 1e-10 before it was made a unit vector.
int jxw_pullback_offset_T(const double* tangent, double d, const double* Su, const double* Sv, const double* Suu,
                          const double* Suv, const double* Svv, double* duv);

// 1 when the first fundamental form E, F, G is degenerate (one partial
// negligible against the other, or EG - F² negligible against EG or F²),
// else 0. det (may be null) receives EG - F².
int jxw_eval_Jacobian(double E, double F, double G, double* det);

// The unit normal N (3 doubles) from the partials: Su × Sv; where the
// first fundamental form is degenerate, the first-order term of Su × Sv in
// the side's direction (side 1 (+u, +v), 2 (-u, +v), 3 (-u, -v), 4 (+u,
// -v); other values count as 1). 0, 1 the limit normal was used, -1 the
// normal vanished (N zeroed).
int jxw_eval_normal(int side, const double* Su, const double* Sv, const double* Suu, const double* Suv,
                    const double* Svv, double* N);

// The partial derivatives Nu, Nv of the unit normal: 0, or -1 with zero
// outputs where the first fundamental form is degenerate.
int jxw_eval_normal_partials(const double* Su, const double* Sv, const double* Suu, const double* Suv,
                             const double* Svv, double* Nu, double* Nv);

// a and b with V = a A + b B + c (A × B) (3-D vectors): 0; 1 when A and B
// are nearly parallel (|A × B|² below NU_tol_mach, or a pivot below
// NU_tol_machsqrt), and then the single projection that is larger in
// magnitude: a = A . V, b = 0 when |B . V| <= |A . V|, else a = 0,
// b = B . V.
int nu_vector_decompose3(const double* A, const double* B, const double* V, double* a, double* b);

// 1 when uv lies on a seam of the record's surface, else 0 (also for a
// surface closed in neither direction or without a readable domain). In a
// closed direction a coordinate within NU_tol_knot of the minimum (maximum)
// is on the seam with code 1 (2); failing that, one within 0.001 of the
// domain width of an end whose surface point lies within 2 tol of the
// point there. other_uv receives uv with each seam coordinate moved to the
// other end; code_u, code_v the codes (0 none, 1 minimum, 2 maximum). Any
// output may be null. Cost: up to four surface points.
int nu_q_seam_P(jxw_pullback_rec* record, const double* uv, double* other_uv, int* code_u, int* code_v);

// The seam states (jxw_seam_state) of duv at uv in u and in v: 0 in a
// direction whose coordinate is on no seam; 3 when the direction's
// component is below 0.01; else 2 when a step of half the smaller domain
// width leaves the domain, 1 when it stays inside. Returns nu_q_seam_P's
// result; either state may be null.
int nu_q_seam_P_and_T(jxw_pullback_rec* record, const double* uv, const double* duv, int* state_u, int* state_v);
