#pragma once
// The working records of the projection of splines onto faces, shared by
// its sampling (face_projection.cpp) and its run fit (face_run_fit.cpp):
// the samples, the one context per call, and the steps the two halves call
// in each other.

#include "nurbs/brep/face_projection.h"

struct nu_curve;
struct nu_face;
struct nu_spa_tr;
struct nu_surface;

// Sample flags.
enum {
  NU_PROJ_EVAL = 1,      // the curve point P is evaluated
  NU_PROJ_TRIED = 2,     // the projection was attempted
  NU_PROJ_INSIDE = 8,    // projected, and inside the face
  NU_PROJ_CROSS = 0x10,  // marks a crossing of the face's boundary
  NU_PROJ_JUMP = 0x40,   // one end of a jump: far from its neighbour's projection
};

// One projected point of the spline. Samples form a list in curve order;
// the first sample's prev is the last one, the last one's next is null.
struct nu_proj_smp {
  nu_proj_smp* next;
  nu_proj_smp* prev;
  int flags;
  double t;       // parameter on the input spline
  double P[3];    // the spline point at t
  double u, v;    // surface parameters of the projection
  double S[3];    // the projected point
  double s;       // parameter given to the sample on the fit
  double s_cls;   // parameter of the fit's point nearest S
  double dev;     // distance from the fit at s_cls to S
  double turn;    // accumulated turning measure
  double weight;  // weight of the sample's soft condition
};

struct nu_proj_ctx {
  int mode = 0;  // 0 along dir, 1 normal
  int max_spans = 0;
  int fit_mode = 0;
  int degree = 0;
  double dir[3] = {};
  nu_spline* bs = nullptr;
  nu_surface* srf = nullptr;
  nu_face* face = nullptr;
  nu_ob* obj = nullptr;
  nu_spline* work = nullptr;
  nu_proj_seg* seg_head = nullptr;
  nu_proj_seg* seg_tail = nullptr;
  int spans_used = 0;
  int result = 0;
  int uflags = 0, vflags = 0;  // bit 1 wraps, bit 2 low edge singular, bit 4 high edge singular
  int bs_periodic = 0;
  int fit_periodic = 0;
  double tol = 0;
  double eps = 0;
  int bs_per_span = 0;
  double flat = 0;
  double ku = 0, kv = 0;
  nu_spline* fit = nullptr;
  double max_dev = 0;
  nu_proj_smp* first = nullptr;
  nu_proj_smp* last = nullptr;
  int fit_nkn = 0;
  double* fit_kn = nullptr;  // fit_nkn + 1 values
  int knot_flag = 0;
  int bs_nkn = 0;
  double* bs_kn = nullptr;  // bs_nkn + 1 values
  double dom[4] = {};       // u0, v0, u1, v1
  int su_n = 0, sv_n = 0;
  double* su_kn = nullptr;
  double* sv_kn = nullptr;
  nu_spa_tr* ray_tree = nullptr;
  nu_curve* ray_line = nullptr;
  nu_proj_smp* samples = nullptr;
};

// A new sample at t in front of before (at the end of the list when before
// is the first sample; a null before starts a new list, stored in
// ctx.samples): flags 0, 999.0 in P, u, v, S, s and dev.
nu_proj_smp* nu_proj_smp_new(nu_proj_ctx& ctx, nu_proj_smp* before, double t);
// Evaluates (unless done) and projects the sample; sets NU_PROJ_INSIDE when
// the projection succeeded inside the face.
void nu_proj_smp_eval(nu_proj_ctx& ctx, nu_proj_smp* s);
// 0 no jump; otherwise both samples are marked NU_PROJ_JUMP and 1 (the
// projection follows the normal at one of them) or 2 (an oblique direction
// projection at both: the projection fails).
int nu_proj_jump(nu_proj_ctx& ctx, nu_proj_smp* a, nu_proj_smp* b);
// Fractional span positions of a and b in the n + 1 distinct knots kn, and
// their distance (the shorter way around when flags bit 1 wraps); near_pole
// (may be null) set when both lie within a quarter span of a singular end.
double nu_proj_span_dist(const double* kn, int flags, int n, double a, double b, int* near_pole);
// Whether two samples are too close in the input's parameter to be split.
bool nu_proj_unsplittable(const nu_proj_smp* a, const nu_proj_smp* b);

// The run fit: set-up of ctx.fit over [first.t, last.t] (-1 when the fit
// cannot be cut), one least-squares pass (-1 for a jump met while
// densifying or a system that cannot be built), re-parametrisation,
// deviations, and the refinement step (0 done, 1 a knot was added).
int nu_proj_fit_setup(nu_proj_ctx& ctx);
int nu_proj_fit(nu_proj_ctx& ctx);
void nu_proj_reparam(nu_proj_ctx& ctx);
void nu_proj_fit_dev(nu_proj_ctx& ctx);
int nu_proj_refine(nu_proj_ctx& ctx);
// Distinct knots of a spline from node0 to noden: *n spans, n + 1 values
// from the memory hooks (null when the spline has no nodes).
double* nu_proj_distinct_knots(const nu_spline* bs, int* n);
void nu_proj_free_knots(double** kn, int n);
