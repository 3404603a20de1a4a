// Least-squares curve fitting with knot refinement: fit on fixed knots,
// test each span's data against a Bezier copy of the span, halve the
// spans that fail, fit again.

#include "nurbs/curves/lsq_curve_fitting.h"

#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/bezier_spans.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/fillet_curve_closest.h"
#include "nurbs/curves/knot_insertion.h"
#include "nurbs/curves/lsq_conditions.h"
#include "nurbs/curves/lsq_smoothing.h"
#include "nurbs/curves/lsq_system.h"
#include "nurbs/curves/reparametrisation.h"

#include <cmath>
#include <vector>

namespace {

// The flags decide which terms are submitted; a weight is read only when its flag is set.
struct Smoothing {
  bool first = false, second = false;
  double w1 = 0, w2 = 0;
};

Smoothing smoothing(const nu_spline* bs, int npts, double w1, double w2)
{
  Smoothing s;
  // Held as doubles so that the products below are not formed in integers.
  const double m = bs->m, n = bs->n;
  // The second derivative of a degree-1 span is zero everywhere, so that term is left out for m =
  // 1.
  s.second = w2 > 1e-20 && bs->m > 1;
  s.first = w1 > 1e-20;
  // The weight grows with the number of points, to keep pace with the unit-weight data conditions,
  // and falls with degree and span count. For 99 points, w1 = 0.02, m = 3 and n = 1 it is 100 *
  // 0.02 * 0.0001 / 9, about 2.2e-5.
  s.w1 = (npts + 1) * w1 * 0.0001 / (m * m * n);
  s.w2 = (npts + 1) * w2 * 0.0001 / (m * m * m * n);
  return s;
}

// The discretised integrals of the squared first and second derivatives
// as soft conditions (m midpoint samples per span).
void addSmoothing(nu_mvls* ls, nu_spline* bs, const Smoothing& s)
{
  if (!s.first && !s.second) return;
  nu_haze_bs_sampler hz{};
  nu_haze_bs_init(bs, bs->m, &hz, 1);
  const int first[1] = {1}, second[1] = {2};
  int status = 0;
  while (nu_haze_bs(&hz) != 0) {
    const double t = hz.t;
    // The null value stands for a zero target, so the derivative itself is penalised; the factor
    // hz.h makes the sum over the samples approximate an integral.
    if (s.first) nu_mvls_sc_dp(ls, 1.0, nullptr, 0, &t, first, s.w1 * hz.h, &status);
    if (s.second) nu_mvls_sc_dp(ls, 1.0, nullptr, 0, &t, second, s.w2 * hz.h, &status);
  }
}

// The derivative order at t, taken from the left at the domain's end.
int orderAt(const nu_spline* bs, double t, int order) { return t >= *bs->noden->t ? -order : order; }

// Sets a control point from a real point (weighted for homogeneous
// storage).
void setPoint(const nu_spline* bs, double* Pw, const double* P)
{
  // Homogeneous storage holds coordinates already multiplied by the weight: with weight 2 the
  // point (3,4) is stored as (6,8). The weight itself is left as it is.
  const double w = bs->rat == -1 ? Pw[bs->dim] : 1.0;
  for (int k = 0; k < bs->dim; ++k) Pw[k] = P[k] * w;
}

nu_cnode* lastControlNode(nu_spline* bs)
{
  // The chain may run on past noden, the end of the domain, and the last control point sits at its
  // very end.
  nu_cnode* c = bs->noden;
  while (c->next) c = c->next;
  return c;
}

int solveAndDestroy(nu_mvls* ls)
{
  // The clean-up gets its own status so that it cannot overwrite the solver's, which is the one
  // returned.
  int status = 0, cleanup = 0;
  nu_mvls_solve(ls, &status);
  nu_mvls_db(&ls, &cleanup);
  return status;
}

bool anyEntry(double** a, int count)
{
  // A null array counts as holding no entries, which lets callers pass null for data they do not
  // have.
  if (!a) return false;
  for (int i = 0; i < count; ++i)
    if (a[i]) return true;
  return false;
}

// Cumulative chord lengths over the first dim coordinates.
std::vector<double> chordParameters(int npts, double** pts, int dim)
{
  // The values start at 0 and never decrease: (0,0), (3,4), (3,4) give 0, 5, 5. The last one is
  // the total length, which becomes the end of the spline's domain.
  std::vector<double> u(static_cast<std::size_t>(npts), 0.0);
  for (int i = 1; i < npts; ++i) {
    double d = 0;
    for (int k = 0; k < dim; ++k) d += (pts[i][k] - pts[i - 1][k]) * (pts[i][k] - pts[i - 1][k]);
    u[static_cast<std::size_t>(i)] = u[static_cast<std::size_t>(i - 1)] + std::sqrt(d);
  }
  return u;
}

// A clamped polynomial spline of degree m with nsp spans on [0, L], its
// interior knots uniform or spaced as kv. *degenerate when kv's ends are
// equal (the knots then stay uniform).
nu_spline* initialSpline(int dim, int m, int nsp, double L, const double* kv, bool* degenerate)
{
  *degenerate = false;
  // Written as a negated comparison so that a NaN length is refused too, along with points that
  // all coincide.
  if (!(L > NU_tol_knot)) return nullptr;
  nu_spline* bs = nu_bld_bs_kn(dim, nullptr, nullptr, 0, m, nsp, 0, 0, 1);
  if (!bs) return nullptr;
  for (nu_cnode* c = bs->node0; c; c = c->next)
    if (c->Pw)
      for (int k = 0; k < dim; ++k) c->Pw[k] = 0.0;
  // The spacing below divides by this difference. The spline is still returned, and the caller
  // owns it as in the normal case.
  if (kv && std::fabs(kv[nsp] - kv[0]) < NU_tol_knot) {
    *degenerate = true;
    return bs;
  }
  nu_cnode* c = bs->node0;
  // Both ends are set exactly, so rounding cannot move the domain. With L = 8 and two spans, kv =
  // {2,3,6} gives 0, 2, 8, while a null kv gives 0, 4, 8.
  for (int k = 0; k <= nsp; ++k, c = c->next)
    *c->t = k == 0 ? 0.0 : k == nsp ? L : kv ? (kv[k] - kv[0]) * L / (kv[nsp] - kv[0]) : k * L / nsp;
  bs->form = -2;
  return bs;
}

// The data of a span test.
struct Data {
  // The pointers are borrowed and must outlive the refinement. Arrays that are present run
  // parallel to pts, and par[i] is the parameter at which point i was fitted.
  int npts = 0;
  double** pts = nullptr;
  double** dirs = nullptr;
  double** nmls = nullptr;
  const double* par = nullptr;
  double tol = 0, angdir = 0, angnml = 0;
  int test = 1;  // 1 distance only; 2 and 3 also tangents, normals, directions
};

// One pass's Bezier copies of the spline's non-empty spans, in order.
struct SpanCopies {
  // The three vectors run in step: bez[s] is the copy of the span from a[s] to b[s].
  std::vector<nu_spline*> bez;
  std::vector<double> a, b;

  ~SpanCopies()
  {
    // Hands the copies back on every way out, including a take that stopped halfway. The object
    // must not be copied, or the same records would be returned twice.
    for (nu_spline*& s : bez) nu_Bez_ret(&s);
  }

  bool take(nu_spline* bs)
  {
    for (nu_cnode* c = bs->node0; c && c != bs->noden; c = c->next) {
      // Skips empty spans, whether the two nodes share one stored knot or hold equal values in
      // separate doubles.
      if (!c->next || c->next->t == c->t || *c->next->t == *c->t) continue;
      // The copy is made of the current span, so the current node is moved to each span in turn.
      bs->node = c;
      nu_spline* z = nu_bs_sp_to_Bez(bs, nullptr);
      if (!z) return false;
      bez.push_back(z);
      a.push_back(*c->t);
      b.push_back(*c->next->t);
    }
    bs->node = bs->node0;
    return true;
  }
};

double unitDot(const double* T, const double* V, int dim)
{
  // The normalising works in place, so it is done on a copy and the caller's data stays as it was.
  std::vector<double> v(V, V + dim);
  // A vector that cannot be normalised gives 0, which reads as perpendicular: a normal then passes
  // for any positive limit, and a direction is measured as a right angle.
  if (!nu_V_norm(v.data(), dim)) return 0.0;
  double s = 0;
  for (int k = 0; k < dim; ++k) s += T[k] * v[static_cast<std::size_t>(k)];
  // The absolute value makes opposite senses equal, so a tangent pointing against a given
  // direction still counts as parallel.
  return std::fabs(s);
}

// Whether data point i passes on the span copy z: found and within the
// checks of the test.
int checkOn(nu_spline* z, const Data& d, int i, int dim)
{
  double t = 0, dist = 0;
  // The -1 is kept apart from a plain failure because spanPasses may then try a neighbouring span.
  if (wq_clsp_Bez(d.pts[i], z, &t, &dist) != 1) return -1;  // not found
  // The distance must be strictly below tol, so a tolerance of 0 never passes, and neither does a
  // NaN distance.
  if (!(dist < d.tol)) return 0;
  if (d.test == 1) return 1;
  std::vector<double> P(static_cast<std::size_t>(dim)), D(static_cast<std::size_t>(dim)), T(static_cast<std::size_t>(dim));
  z->node = z->node0;
  if (nu_eval_span_1(t, z, P.data(), D.data()) != 0) return 0;
  // Where the derivative vanishes there is no tangent to compare, so the point fails.
  if (!nu_V_unit_eps(D.data(), T.data(), dim, NU_tol_mach)) return 0;
  // The limit is compared with the cosine between tangent and normal, not with an angle: 0 is
  // exactly perpendicular, and angnml = 0.1 allows about 5.7 degrees of deviation.
  if (d.nmls && d.nmls[i] && !(unitDot(T.data(), d.nmls[i], dim) < d.angnml)) return 0;
  if (d.test == 3 && d.dirs && d.dirs[i]) {
    const double c = unitDot(T.data(), d.dirs[i], dim);
    // Rounding can lift the product of two unit vectors just above 1, where acos would give NaN.
    // The result is in radians, and so is angdir.
    const double angle = c >= 1 ? 0.0 : std::acos(c);
    if (!(angle < d.angdir)) return 0;
  }
  return 1;
}

// Span s of the copies against its data points (those with parameters in
// [a, b], widened by NU_tol_knot at the curve's ends for tests 2 and 3).
bool spanPasses(const SpanCopies& spans, std::size_t s, const Data& d, int dim)
{
  // There is at least one copy whenever this is called, since s is an index into bez; the
  // subtraction cannot wrap.
  const std::size_t last = spans.bez.size() - 1;
  double a = spans.a[s], b = spans.b[s];
  // Only points in the outer quarters may be retried on a neighbour. For a span from 0 to 8, q is
  // 2, so parameters below 2 may try the previous span and those above 6 the next.
  const double q = (b - a) / 4;
  if (d.test != 1 && s == 0) a -= NU_tol_knot;
  if (d.test != 1 && s == last) b += NU_tol_knot;
  for (int i = 0; i < d.npts; ++i) {
    // Both bounds are inclusive, so a point on an inner knot is tested with both spans that meet
    // there. Null points are skipped, and a span without data passes.
    if (d.par[i] < a || d.par[i] > b || !d.pts[i]) continue;
    int r = checkOn(spans.bez[s], d, i, dim);
    // The retry is for points whose closest point was not found on this span; one that was found
    // but lies too far away fails at once.
    if (r < 0 && s > 0 && d.par[i] < a + q) r = checkOn(spans.bez[s - 1], d, i, dim);
    if (r < 0 && s < last && d.par[i] > b - q) r = checkOn(spans.bez[s + 1], d, i, dim);
    if (r != 1) return false;
  }
  return true;
}

// The spans of this pass that need a knot, by their middles; false when a
// span could not be copied.
bool failingSpans(nu_spline* bs, const Data& d, std::vector<double>& middles)
{
  // Emptied first, so a failed copy cannot leave the middles of an earlier pass behind. The
  // middles are plain values and stay usable while insertion changes the knots.
  middles.clear();
  SpanCopies spans;
  if (!spans.take(bs)) return false;
  for (std::size_t s = 0; s < spans.bez.size(); ++s)
    if (!spanPasses(spans, s, d, bs->dim)) middles.push_back((spans.a[s] + spans.b[s]) / 2);
  return true;
}

// The middles of every non-empty span.
std::vector<double> everySpan(const nu_spline* bs)
{
  // Used when hard conditions found no room, since a knot in every span adds freedom along the
  // whole curve; the size of the result also serves as a span count.
  std::vector<double> middles;
  for (nu_cnode* c = bs->node0; c && c != bs->noden; c = c->next)
    if (c->next && *c->next->t > *c->t) middles.push_back((*c->t + *c->next->t) / 2);
  return middles;
}

// Inserts the middles one by one while the span count stays within limit:
// 0 done, 1 an insertion failed, 2 the limit was passed.
int insertMiddles(nu_spline* bs, const std::vector<double>& middles, int limit)
{
  for (double u : middles) {
    // Knots inserted before a failure stay in the spline.
    if (nu_bs_add_knot(u, 1, bs, NU_tol_knot) < 1) return 1;
    // Tested after the insertion, so a spline may reach the limit but ends one span above it when
    // it is passed: with limit 100, going from 100 to 101 spans returns 2.
    if (bs->n > limit) return 2;
  }
  bs->node = bs->node0;
  return 0;
}

void finishFit(nu_spline* bs)
{
  // Called once the control points have their final values; it also puts the current node back at
  // node0, because insertion and copying move it.
  bs->form = -2;
  bs->node = bs->node0;
  nu_boxdel(O(bs));
}

// The refinement loop of the drivers that build their spline: fit gives
// the set-up's status (0 fitted, 10 no room for the hard conditions, any
// other a failure). e becomes fitErr (the spline destroyed, null),
// copyErr (a span could not be copied) or limitErr (an insertion failed or
// the spans passed limit); otherwise it stays.
template <class Fit>
nu_spline* refineBuilt(nu_spline* bs, Fit fit, const Data& d, int limit, int fitErr, int copyErr, int limitErr, int& e)
{
  // Each round fits, collects the spans to split and inserts their middles. A round without a
  // middle ends the loop, and any other adds knots, so the limit guarantees an end.
  std::vector<double> middles;
  for (;;) {
    const int r = fit();
    if (r != 0 && r != 10) {
      // This clears only the local pointer. The caller's variable, which fit refers to, is left
      // dangling, so callers must use the returned pointer from here on.
      nu_db_bs(&bs);
      e = fitErr;
      return nullptr;
    }
    // No curve was solved for in this case, so there is nothing to test; every span is split to
    // make room for the hard conditions.
    if (r == 10) {
      middles = everySpan(bs);
    } else if (!failingSpans(bs, d, middles)) {
      e = copyErr;
      return bs;
    }
    if (middles.empty()) break;
    if (insertMiddles(bs, middles, limit) != 0) {
      // The spline is kept and returned together with the error, so the caller still owns a usable
      // record.
      e = limitErr;
      finishFit(bs);
      return bs;
    }
  }
  finishFit(bs);
  return bs;
}

// The refinement of the in-place drivers: 0, 2, 3, 4 as documented; 5 when
// maxpass passes ran out with spans still failing.
int refineInPlace(nu_spline* bs, int maxpass, bool raise, int npts, double** pts, double** dirs, double** nmls,
                  const double* par, int nhard, double** hpts, double** hdirs, double** hnmls, const double* hpar,
                  double tol, double angdir, double angnml, double smooth)
{
  if (!bs || !pts || (npts < 2 && nhard < 2)) return 1;
  // 60 points allow 120 spans, while 30 points still allow 100.
  int limit = npts >= 50 ? 2 * npts : 100;
  // With raise, a spline that already has more spans than the limit may be fitted, though its
  // first inserted knot passes the raised limit.
  if (raise && bs->n > limit) limit = bs->n;
  if (nhard < 0) nhard = 0;
  // Holds the soft data only, so hard points take part in the fit but not in the span test.
  const Data d{npts, pts, dirs, nmls, par, tol, angdir, angnml, 3};
  std::vector<double> middles;
  // A negative maxpass sets no bound on the passes; 0 skips the loop and gives 5 without fitting.
  for (int pass = 0; maxpass < 0 || pass < maxpass; ++pass) {
    const int r = nu_bs_lsq_fit_3(bs, npts, pts, dirs, nmls, par, nhard, hpts, hdirs, hnmls, hpar, 0.1 * smooth, 0.0);
    if (r != 0 && r != 10) return 2;
    if (r == 10)
      middles = everySpan(bs);
    else if (!failingSpans(bs, d, middles))
      return 3;
    if (middles.empty()) {
      finishFit(bs);
      return 0;
    }
    // The middles go in after the test, so the knots added by one pass take effect in the fit of
    // the next.
    if (insertMiddles(bs, middles, limit) != 0) return 4;
  }
  finishFit(bs);
  return 5;
}

}  // namespace

int nu_bs_lsq_fit_1(nu_spline* bs, int npts, double** pts, const double* par, const double* P0, const double* T0,
                    const double* P1, const double* T1, double w1, double w2)
{
  // Entries of pts must not be null here: the point condition would take a null one as the origin.
  if (!bs || !bs->node0 || !bs->noden || npts < 0 || (npts > 0 && (!pts || !par))) return 1;
  const Smoothing s = smoothing(bs, npts, w1, w2);
  const bool clampStart = nu_q_bs_msek(bs, 0), clampEnd = nu_q_bs_msek(bs, 1);
  const int form = nu_get_form_bs(bs);
  int status = 0;
  // Tangent conditions mix coordinates and need the coordinate model (0); with positions alone the
  // point model (1) is enough.
  nu_mvls* ls = nu_mvls_ob(O(bs), T0 || T1 ? 0 : 1, &status);
  if (!ls) return 1;
  // At a clamped end the curve starts at its first control point, so that point is set and held
  // instead of adding an equation. The value must be written before nu_mvls_con_mx is called.
  if (P0 && clampStart) {
    setPoint(bs, bs->node0->Pw, P0);
    const int mx[1] = {0};
    nu_mvls_con_mx(ls, 0, mx, &status);
  }
  if (P1 && clampEnd) {
    setPoint(bs, lastControlNode(bs)->Pw, P1);
    // The control points are numbered from 0 to n + m - 1: 4 spans of degree 3 have 7 of them, the
    // last being 6.
    const int mx[1] = {bs->n + bs->m - 1};
    nu_mvls_con_mx(ls, 0, mx, &status);
  }
  int failed = 0;
  // Held control points and periodic ends are declared before nu_mvls_fix, and the equations are
  // added after it.
  if (form == 2) {
    nu_mvls_eq_per(ls, 0, 0, &status);
    failed = status != 0;
  }
  if (!failed) {
    nu_mvls_fix(ls, &status);
    failed = status != 0;
  }
  const double t0 = *bs->node0->t, tn = *bs->noden->t;
  const int fromRight[1] = {1}, fromLeft[1] = {-1};
  if (!failed && P0 && !clampStart) nu_mvls_at_pt_h(ls, P0, 0, &t0, &status);
  // On a periodic spline both ends are the same place, so P0 already fixes it and a second hard
  // condition would repeat or contradict it. The same holds for T1 below.
  if (!failed && P1 && !clampEnd && !(P0 && form == 2)) nu_mvls_at_pt_h(ls, P1, 0, &tn, &status);
  if (!failed && T0) {
    nu_mvls_parallel_h(ls, 0, &t0, fromRight, T0, &status);
    failed = status != 0;
  }
  if (!failed && T1 && !(T0 && form == 2)) {
    nu_mvls_parallel_h(ls, 0, &tn, fromLeft, T1, &status);
    failed = status != 0;
  }
  if (failed) {
    int cleanup = 0;
    nu_mvls_db(&ls, &cleanup);
    return 1;
  }
  // Smoothing and data are soft, so they only share out the freedom the hard conditions leave.
  addSmoothing(ls, bs, s);
  for (int i = 0; i < npts; ++i) nu_mvls_at_pt_s(ls, pts[i], 0, &par[i], 1.0, &status);
  const int solved = solveAndDestroy(ls);
  // The control points have changed, so a box computed from the old ones no longer holds.
  nu_boxdel(O(bs));
  return solved == 0 ? 0 : 1;
}

int nu_bs_lsq_fit_3(nu_spline* bs, int npts, double** pts, double** dirs, double** nmls, const double* par,
                    int nhard, double** hpts, double** hdirs, double** hnmls, const double* hpar, double w1,
                    double w2)
{
  if (!bs || !bs->node0 || !bs->noden) return 1;
  if (nhard < 0) nhard = 0;
  const Smoothing s = smoothing(bs, npts, w1, w2);
  // One direction or normal, soft or hard, is enough to need the coordinate model.
  const bool vectors = anyEntry(dirs, npts) || anyEntry(nmls, npts) || anyEntry(hdirs, nhard) || anyEntry(hnmls, nhard);
  int status = 0, cleanup = 0;
  nu_mvls* ls = nu_mvls_ob(O(bs), vectors ? 0 : 1, &status);
  if (!ls) return 1;
  // Every early return after this point must go through here, or the system would not be released.
  auto fail = [&](int code) {
    nu_mvls_db(&ls, &cleanup);
    return code;
  };
  if (nu_get_form_bs(bs) == 2) {
    nu_mvls_eq_per(ls, 0, 0, &status);
    if (status != 0) return fail(4);
  }
  nu_mvls_fix(ls, &status);
  if (status != 0) return fail(1);
  for (int i = 0; i < npts; ++i)
    if (pts && pts[i]) nu_mvls_at_pt_s(ls, pts[i], 0, &par[i], 1.0, &status);
  for (int i = 0; i < npts; ++i)
    if (dirs && dirs[i]) {
      // At the end of the domain the derivative comes from the left, because no span of the domain
      // lies to the right.
      const int order[1] = {orderAt(bs, par[i], 1)};
      nu_mvls_parallel_s(ls, 0, &par[i], order, dirs[i], 1.0, &status);
    }
  for (int i = 0; i < npts; ++i)
    if (nmls && nmls[i]) {
      const int order[1] = {orderAt(bs, par[i], 1)};
      nu_mvls_peq_V_dot_D(ls, 1.0, nmls[i], 0, &par[i], order, &status);
      nu_mvls_submit_sc(ls, 1.0, &status);
    }
  for (int i = 0; i < nhard; ++i) {
    if (!hpts || !hpts[i]) continue;
    // Reset for each point, so that a status left by the soft conditions or the previous point is
    // not taken for this one.
    status = 0;
    nu_mvls_at_pt_h(ls, hpts[i], 0, &hpar[i], &status);
    // Status 1, an empty equation, is let through. Status 3, no room, becomes 10, which tells the
    // drivers to add knots and try again instead of giving up.
    if (status > 1) return fail(status == 3 ? 10 : 1);
  }
  for (int i = 0; i < nhard; ++i) {
    if (!hnmls || !hnmls[i]) continue;
    status = 0;
    const int order[1] = {orderAt(bs, hpar[i], 1)};
    nu_mvls_peq_V_dot_D(ls, 1.0, hnmls[i], 0, &hpar[i], order, &status);
    nu_mvls_submit_hc(ls, &status);
    if (status > 1) return fail(status == 3 ? 10 : 3);
  }
  for (int i = 0; i < nhard; ++i) {
    if (!hdirs || !hdirs[i]) continue;
    status = 0;
    const int order[1] = {orderAt(bs, hpar[i], 1)};
    nu_mvls_parallel_h(ls, 0, &hpar[i], order, hdirs[i], &status);
    // Stricter than for points and normals: an empty equation counts as a failure here too.
    if (status != 0) return fail(status == 3 ? 10 : 2);
  }
  addSmoothing(ls, bs, s);
  const int solved = solveAndDestroy(ls);
  nu_boxdel(O(bs));
  // The solver's status is negated to keep it apart from the positive codes of the set-up above.
  return solved == 0 ? 0 : -solved;
}

int nu_bs_lsq_fit_2(nu_spline* bs, int npts, double** pts, double** nmls, const double* par, int nhard,
                    double** hpts, double** hnmls, const double* hpar, double w1, double w2)
{
  return nu_bs_lsq_fit_3(bs, npts, pts, nullptr, nmls, par, nhard, hpts, nullptr, hnmls, hpar, w1, w2);
}

nu_spline* nu_bs_fit_lsq_pts_dir(int dim, int m, int npts, double** pts, const double* T0, const double* T1,
                                 double tol, double smooth, int nsp, const double* kv, int* err)
{
  int local = 0;
  // Binding e to a local when err is null lets the code below set it without further checks.
  int& e = err ? *err : local;
  e = 0;
  if (dim < 1 || m < 1 || npts < 2 || !pts || nsp < 1) {
    e = 1;
    return nullptr;
  }
  const std::vector<double> u = chordParameters(npts, pts, dim);
  bool degenerate = false;
  nu_spline* bs = initialSpline(dim, m, nsp, u.back(), kv, &degenerate);
  if (!bs) {
    e = 2;
    return nullptr;
  }
  // The unfitted spline goes back to the caller with the error, so it must still be released.
  if (degenerate) {
    e = 3;
    return bs;
  }
  const Data d{npts, pts, nullptr, nullptr, u.data(), tol, 0, 0, 1};
  // The first and last data points are passed as end points, so the curve meets them exactly while
  // the rest is fitted within tol.
  auto fit = [&] { return nu_bs_lsq_fit_1(bs, npts, pts, u.data(), pts[0], T0, pts[npts - 1], T1, 0.1 * smooth, 0.0); };
  return refineBuilt(bs, fit, d, 2 * npts, 4, 6, 6, e);
}

nu_spline* nu_bs_cub_fit_lsq_pts_dir(int dim, int npts, double** pts, const double* T0, const double* T1,
                                     double tol, double smooth, int nsp, const double* kv, int* err)
{
  return nu_bs_fit_lsq_pts_dir(dim, 3, npts, pts, T0, T1, tol, smooth, nsp, kv, err);
}

nu_spline* nu_bs_cub_fit_lsq_pts_nmls(int npts, double** pts, double** nmls, int nhard, double** hpts,
                                      double** hnmls, double tol, double angnml, double smooth, int nsp,
                                      const double* kv, int* err)
{
  int local = 0;
  int& e = err ? *err : local;
  e = 0;
  if (npts < 2 || !pts || nhard < 0 || nhard > npts || nsp < 1 || (nhard > 0 && !hpts)) {
    e = 1;
    return nullptr;
  }
  const std::vector<double> u = chordParameters(npts, pts, 3);
  std::vector<double> hpar(static_cast<std::size_t>(nhard));
  int matched = 0;
  // One forward walk pairs both lists, so the hard points must come in the order of the data
  // points, each using up a different one. Hard points equal to pts[0] and pts[4] get u[0] and
  // u[4]; listed the other way round, the second finds no partner and the call gives error 2.
  for (int i = 0; i < npts && matched < nhard; ++i)
    if (nu_v_dist(hpts[matched], pts[i], 3) < NU_tol_dist)
      hpar[static_cast<std::size_t>(matched++)] = u[static_cast<std::size_t>(i)];
  if (matched < nhard) {
    e = 2;
    return nullptr;
  }
  bool degenerate = false;
  nu_spline* bs = initialSpline(3, 3, nsp, u.back(), kv, &degenerate);
  if (!bs) {
    e = 3;
    return nullptr;
  }
  if (degenerate) {
    e = 4;
    return bs;
  }
  const Data d{npts, pts, nullptr, nmls, u.data(), tol, 0, angnml, 2};
  auto fit = [&] {
    return nu_bs_lsq_fit_2(bs, npts, pts, nmls, u.data(), nhard, hpts, hnmls, hpar.data(), 0.1 * smooth, 0.0);
  };
  return refineBuilt(bs, fit, d, 2 * npts, 5, 6, 7, e);
}

int nu_bs_fit_lsq_pts_dirs_nmls(nu_spline* bs, int npts, double** pts, double** dirs, double** nmls,
                                const double* par, int nhard, double** hpts, double** hdirs, double** hnmls,
                                const double* hpar, double tol, double angdir, double angnml, double smooth)
{
  // The -1 lifts the pass bound, so the loop ends by success, an error or the span limit.
  return refineInPlace(bs, -1, true, npts, pts, dirs, nmls, par, nhard, hpts, hdirs, hnmls, hpar, tol, angdir,
                       angnml, smooth);
}

int nu_bs_fit_lsq_pts_dirs_nmls1(nu_spline* bs, int maxpass, int npts, double** pts, double** dirs,
                                 double** nmls, const double* par, int nhard, double** hpts, double** hdirs,
                                 double** hnmls, const double* hpar, double tol, double angdir, double angnml,
                                 double smooth)
{
  // A negative count is turned into 0 because refineInPlace would take it as unbounded.
  return refineInPlace(bs, maxpass < 0 ? 0 : maxpass, false, npts, pts, dirs, nmls, par, nhard, hpts, hdirs, hnmls,
                       hpar, tol, angdir, angnml, smooth);
}

nu_spline* nu_bs_refit_simple_kn(nu_spline* bs, int degree, double tol, int* err)
{
  int local = 0;
  int& e = err ? *err : local;
  // Stays -1 on every failure and becomes 0 just before the result is returned.
  e = -1;
  if (!bs || !bs->node0 || !bs->noden || bs->dim != 3) return nullptr;
  const double t0 = *bs->node0->t, t1 = *bs->noden->t;
  // Ten samples per non-empty span, kept between 99 and 500: 5 spans give 100 samples, 30 give 300
  // and 60 give 500.
  int count = 10 * static_cast<int>(everySpan(bs).size());
  if (count < 99) count = 100;
  if (count > 498) count = 500;
  std::vector<double> flat(static_cast<std::size_t>(3 * count));
  std::vector<double*> pts(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    // The last sample uses t1 itself, so rounding cannot place it outside the domain.
    const double t = i == count - 1 ? t1 : t0 + i * (t1 - t0) / (count - 1);
    // The pointers stay valid because flat has its full size from the start and is never resized.
    pts[static_cast<std::size_t>(i)] = &flat[static_cast<std::size_t>(3 * i)];
    if (nu_eval1_0(t, O(bs), pts[static_cast<std::size_t>(i)]) < 0) return nullptr;
  }
  double P[3], D0[3], D1[3], T0[3], T1[3];
  if (nu_eval1_1(t0, O(bs), P, D0) < 0 || nu_eval1_1(t1, O(bs), P, D1) < 0) return nullptr;
  // An end whose derivative is too short to normalise gets no tangent condition, and only its
  // position is kept.
  const bool haveT0 = nu_V_unit_eps(D0, T0, 3, NU_tol_mach10) == 1;
  const bool haveT1 = nu_V_unit_eps(D1, T1, 3, NU_tol_mach10) == 1;
  int fitErr = 0;
  nu_spline* fit = nu_bs_fit_lsq_pts_dir(3, degree, count, pts.data(), haveT0 ? T0 : nullptr, haveT1 ? T1 : nullptr,
                                         tol, 0.2, 1, nullptr, &fitErr);
  // A spline that came back with an error, such as a passed span limit, is destroyed: the caller
  // gets a complete fit or null.
  if (!fit || fitErr != 0) {
    if (fit) nu_db_bs(&fit);
    return nullptr;
  }
  // The fit runs from 0 to the chord length of the samples, so its knots are mapped back to the
  // domain of bs, which keeps its own knots and control points.
  nu_bs_chv_ln(fit, t0, t1);
  e = 0;
  return fit;
}
