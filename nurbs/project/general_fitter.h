#pragma once
// A cubic B-spline fit of a curve known only through a caller's evaluation
// function, to a tolerance a caller's check function decides. The target
// may have several components (dims[i] coordinates each, R in all) fitted
// over one parameter sequence, e.g. a 3-D curve with its two curves in two
// surfaces' parameter spaces. One cubic Bezier piece per interval is built
// from the end points, unit end tangents and a middle point, tested at up
// to seven points, split where a test fails, and the accepted pieces are
// joined into splines. Point sets hold R doubles (components one after the
// other); parameter sets one double per component. Plain calls on the
// caller's thread except for one process-wide abort counter changed
// without a lock.

struct nu_spline;
struct jxw_fitter_rec;

// The caller's functions. check: 0 when the fitted points are close enough
// to the target points. evaluate: t_new holds the midpoints of ta and tb;
// writes the target's points and unit tangents there; negative on failure.
using jxw_fitter_check_fn = int (*)(int depth, int max_depth, void* data, int count, const int* dims,
                                    const double* target, const double* fitted);
using jxw_fitter_eval_fn = int (*)(int depth, int max_depth, void* data, int count, const int* dims,
                                   const double* ta, const double* Pa, const double* Ta, const double* tb,
                                   const double* Pb, const double* Tb, double* t_new, double* P_new, double* T_new);
// The same with the record first, as jxw_fitter_guts calls them.
using jxw_fitter_check_entry = int (*)(jxw_fitter_rec* record, int depth, int max_depth, void* data, int count,
                                       const int* dims, const double* target, const double* fitted);
using jxw_fitter_eval_entry = int (*)(jxw_fitter_rec* record, int depth, int max_depth, void* data, int count,
                                      const int* dims, const double* ta, const double* Pa, const double* Ta,
                                      const double* tb, const double* Pb, const double* Tb, double* t_new,
                                      double* P_new, double* T_new);

struct jxw_fitter_rec {
  jxw_fitter_eval_entry evaluate_entry;
  jxw_fitter_check_entry check_entry;
  jxw_fitter_check_fn check;
  jxw_fitter_eval_fn evaluate;
};

// Clears both entries (the caller's functions are left as they are).
void jxw_fitter_record_init(jxw_fitter_rec* record);

// The knots and control points accepted so far in one top-level call;
// storage from the memory hook, grown by 32 knots at a time.
struct jxw_fitter_acc {
  int last;      // index of the last knot stored, -1 when empty
  int capacity;  // highest knot index that fits
  int R;
  long bytes;
  double* knots;
  double* points;
  int three_curves;
};

// Fits the target on [t0, t1] from its end data and middle data (tm, Pm,
// Tm); lo, hi (R doubles each, null for none) bound the inner control
// points. depth 0 for an ordinary call, -3 for the three-curve mode (count
// 3, dims 3, 2, 2: three splines on [0, L], L the 3-D control polygon's
// length); a negative max_depth counts as 0. splines receives count new
// degree-3 splines (the caller owns them) unless the result is -1.
// 0 every piece passed every test; -1 aborted through the abort hook, or
// nothing built; 1 some piece after splitting was accepted without
// passing; 1 to 7 (no split) the piece failed the test of that number
// minus one at the depth limit; 8, 9 (no split) the piece got straight
// handles; 10 the evaluate function failed and the piece was accepted.
int jxw_fitter(jxw_fitter_check_fn check, jxw_fitter_eval_fn evaluate, void* data, int count, const int* dims,
               const double* lo, const double* hi, const double* t0, const double* P0, const double* T0,
               const double* tm, const double* Pm, const double* Tm, const double* t1, const double* P1,
               const double* T1, int max_depth, int depth, nu_spline** splines);

// The recursive worker over a record's entries; accumulator is the
// top-level call's (filled at depth 0 or -3 and freed there).
int jxw_fitter_guts(jxw_fitter_rec* record, void* data, int count, const int* dims, const double* lo,
                    const double* hi, const double* t0, const double* P0, const double* T0, const double* tm,
                    const double* Pm, const double* Tm, const double* t1, const double* P1, const double* T1,
                    int max_depth, int depth, nu_spline** splines, jxw_fitter_acc* accumulator);
