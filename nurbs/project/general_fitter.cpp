// Recursive cubic Bezier fitting with splitting, and the joining of the
// accepted pieces into C1 splines.

#include "nurbs/project/general_fitter.h"

#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/object.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/reparametrisation.h"
#include "nurbs/project/cubic_bezier.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Fits one cubic piece through two ends and a middle point, tests it at sample points and splits
// it in half where a test fails, down to a depth limit. Accepted pieces are appended from left to
// right to one accumulator shared by the whole recursion; its order and knot count are what the
// spline builders rely on. The builders drop the inner joint points and choose knot intervals that
// make the joins C1: one common knot sequence normally, a separate one per curve in three-curve
// mode. The accumulator is started and freed by the top-level call only.
constexpr int kGrowKnots = 32;
// The middle point is stage 0, the quarter points are stages 1 and 2, and the points between those
// are stages 3 to 6; three-curve mode stops after stage 2.
constexpr int kStages = 7;
constexpr double kMinInterval = 1e-8;

unsigned fitterCalls = 0;  // process-wide: the abort check runs every 100th interval

// Adapts the plain callback to the entry signature. The recursion calls just the two entry
// pointers, so a caller of jxw_fitter_guts can install entries that take the record itself.
int forwardCheck(jxw_fitter_rec* r, int depth, int max_depth, void* data, int count, const int* dims,
                 const double* target, const double* fitted)
{
  return r->check(depth, max_depth, data, count, dims, target, fitted);
}

int forwardEvaluate(jxw_fitter_rec* r, int depth, int max_depth, void* data, int count, const int* dims,
                    const double* ta, const double* Pa, const double* Ta, const double* tb, const double* Pb,
                    const double* Tb, double* t_new, double* P_new, double* T_new)
{
  return r->evaluate(depth, max_depth, data, count, dims, ta, Pa, Ta, tb, Pb, Tb, t_new, P_new, T_new);
}

// ---- the accumulator ----

bool reserve(jxw_fitter_acc* acc, int lastKnot)
{
  // capacity is the highest usable knot index, not a count: capacity + 1 knots and capacity + 3
  // points are allocated. In both modes the number of points is last + 3 (4 for one piece with
  // last 1), so checking the knot index covers the points too.
  if (lastKnot <= acc->capacity) return true;
  int capacity = acc->capacity;
  while (capacity < lastKnot) capacity += kGrowKnots;
  const int oldPoints = (acc->capacity + 3) * acc->R, newPoints = (capacity + 3) * acc->R;
  double* knots = nu_al_dbl(capacity + 1);
  double* points = nu_al_dbl(newPoints);
  // When either allocation fails the other is given back and the accumulator keeps its old arrays
  // and capacity.
  if (!knots || !points) {
    if (knots) nu_dal_dbl(&knots, capacity + 1);
    if (points) nu_dal_dbl(&points, newPoints);
    return false;
  }
  if (acc->knots) {
    std::memcpy(knots, acc->knots, sizeof(double) * static_cast<std::size_t>(acc->capacity + 1));
    std::memcpy(points, acc->points, sizeof(double) * static_cast<std::size_t>(oldPoints));
    // The old sizes must be given to the release calls, so capacity is changed only afterwards.
    nu_dal_dbl(&acc->knots, acc->capacity + 1);
    nu_dal_dbl(&acc->points, oldPoints);
  }
  acc->knots = knots;
  acc->points = points;
  acc->capacity = capacity;
  acc->bytes = static_cast<long>(sizeof(double)) * (capacity + 1 + newPoints);
  return true;
}

void startAccumulator(jxw_fitter_acc* acc, int R, int threeCurves)
{
  *acc = jxw_fitter_acc{-1, -1, R, 0, nullptr, nullptr, threeCurves};
  // A failure here needs no handling: capacity stays -1 and adding the first piece tries to
  // reserve again.
  reserve(acc, kGrowKnots - 1);  // 32 knots, 34 control points
}

void freeAccumulator(jxw_fitter_acc* acc)
{
  // Both release sizes are computed from capacity, which therefore has to be reset last.
  if (acc->knots) nu_dal_dbl(&acc->knots, acc->capacity + 1);
  if (acc->points) nu_dal_dbl(&acc->points, (acc->capacity + 3) * acc->R);
  acc->capacity = acc->last = -1;
  acc->bytes = 0;
}

// Control points stored so far: 1 + 3 pieces (three-curve mode) or
// 2 + 2 pieces (C1 joins); the knot count tells the pieces apart.
int storedPoints(const jxw_fitter_acc* acc)
{
  if (acc->last < 1) return 0;
  // Three-curve mode adds three knots per further piece, so last 7 means 3 pieces and 10 points;
  // the other mode adds two, so last 5 means 3 pieces and 8 points.
  const int pieces = acc->three_curves ? (acc->last - 1) / 3 + 1 : (acc->last + 1) / 2;
  return acc->three_curves ? 1 + 3 * pieces : 2 + 2 * pieces;
}

// The pointer is valid only until the next reserve that grows the arrays.
double* pointAt(jxw_fitter_acc* acc, int i) { return acc->points + static_cast<std::ptrdiff_t>(i) * acc->R; }

// Appends an accepted piece (left before right).
bool jxw_fitter_add_piece(jxw_fitter_acc* acc, const double* t0, const double* t1, const double* P0,
                          const double* B1, const double* B2, const double* P1)
{
  const int R = acc->R;
  const std::size_t bytes = sizeof(double) * static_cast<std::size_t>(R);
  if (acc->last < 0) {
    if (!reserve(acc, 1)) return false;
    std::memcpy(pointAt(acc, 0), P0, bytes);
    std::memcpy(pointAt(acc, 1), B1, bytes);
    std::memcpy(pointAt(acc, 2), B2, bytes);
    std::memcpy(pointAt(acc, 3), P1, bytes);
    acc->knots[0] = t0[0];
    acc->knots[1] = t1[0];
    acc->last = 1;
    return true;
  }
  // Counted before last is raised, so it is the index of the first free point.
  const int points = storedPoints(acc);
  if (acc->three_curves) {
    if (!reserve(acc, acc->last + 3)) return false;
    std::memcpy(pointAt(acc, points), B1, bytes);
    std::memcpy(pointAt(acc, points + 1), B2, bytes);
    std::memcpy(pointAt(acc, points + 2), P1, bytes);
    // These knots serve as a piece count only; the three-curve builder derives its real intervals
    // from the control points.
    for (int k = 1; k <= 3; ++k) acc->knots[acc->last + k] = t1[0];
    acc->last += 3;
    return true;
  }
  if (!reserve(acc, acc->last + 2)) return false;
  // The shared end point is implied by the C1 join: B2 of the previous
  // piece, the joint and B1 are collinear.
  const double* B2prev = pointAt(acc, points - 2);
  // For collinear legs, lead / across is the new leg's length over the old one's. An old leg of 2
  // and a new leg of 1 give 1 / 2, so an interval of 1 is followed by 0.5 and the derivative is
  // equal on both sides: 3 * 2 / 1 = 3 * 1 / 0.5.
  double lead = 0.0, across = 0.0;
  for (int i = 0; i < R; ++i) {
    lead += (B1[i] - P0[i]) * (B1[i] - P0[i]);
    across += (P0[i] - B2prev[i]) * (B1[i] - P0[i]);
  }
  // Avoids a division by zero when a leg vanishes; a zero interval that results is widened when
  // the splines are built.
  if (across == 0.0) across = 1.0;
  const double k = acc->knots[acc->last], kPrev = acc->knots[acc->last - 1];
  // B1 overwrites the previous piece's end point, which is how the joint disappears from the
  // stored points.
  std::memcpy(pointAt(acc, points - 1), B1, bytes);
  std::memcpy(pointAt(acc, points), B2, bytes);
  std::memcpy(pointAt(acc, points + 1), P1, bytes);
  acc->knots[acc->last + 1] = k;
  acc->knots[acc->last + 2] = k + (k - kPrev) * lead / across;
  acc->last += 2;
  return true;
}

// ---- building the splines ----

// A degree-3 spline of the given knots (first three and last three nodes
// sharing the ends, interior nodes in pairs) with unset control points.
nu_spline* cubicOnKnots(int dim, const std::vector<double>& joins)
{
  // J joins need 2 J control points and 2 J + 2 knot nodes. Two joins, a single piece, give n = 1,
  // 4 points and 6 nodes; n equals the accumulator's last index in the C1 mode.
  const int n = 2 * static_cast<int>(joins.size()) - 3;  // joins: ends and interior knots
  nu_spline* bs = nu_bld_bs(dim, nullptr, nullptr, 0, 3, n, 0, -2);
  if (!bs) return nullptr;
  // The knots begin two nodes ahead of node0, whereas the control points begin at node0 itself.
  nu_cnode* c = bs->node0->prev->prev;
  for (std::size_t j = 0; j < joins.size(); ++j) {
    const int share = j == 0 || j + 1 == joins.size() ? 3 : 2;
    double* stored = nu_bld_knot(joins[j]);
    for (int s = 0; s < share && c; ++s, c = c->next) c->t = stored;
  }
  return bs;
}

// Must follow the writing of the control points: a box or form flag set earlier would describe the
// unset ones.
void finishSpline(nu_spline* bs)
{
  nu_boxdel(O(bs));
  nu_set_form_bs_invalid(bs);
}

// Each stored point holds all components in a row; offset picks the slice belonging to this
// spline.
void fillPoints(nu_spline* bs, const std::vector<const double*>& points, int offset)
{
  nu_cnode* c = bs->node0;
  for (std::size_t i = 0; i < points.size() && c; ++i, c = c->next)
    for (int k = 0; k < bs->dim; ++k) c->Pw[k] = points[i][offset + k];
}

int jxw_fitter_build_splines(jxw_fitter_acc* acc, int count, const int* dims, const double* t0, const double* t1,
                             nu_spline** splines)
{
  std::vector<double> k(acc->knots, acc->knots + acc->last + 1);
  const int n = acc->last;
  const double want = t1[0] - t0[0], have = k[static_cast<std::size_t>(n)] - k[0];
  // Chained intervals seldom add up to the requested length, so all knots are scaled about the
  // first. With {0, 1, 1, 4} and a wanted length of 2 they become {0, 0.5, 0.5, 2}.
  if (want > NU_tol_knot && have > NU_tol_knot && want != have)
    for (double& x : k) x = k[0] + (x - k[0]) * (want / have);
  const double before0 = k[0], before1 = k[static_cast<std::size_t>(n)];
  bool widened = false;
  for (int i = 1; i <= n; i += 2) {
    const double gap = k[static_cast<std::size_t>(i)] - k[static_cast<std::size_t>(i - 1)];
    if (gap < kMinInterval) {
      const double shift = kMinInterval - gap;
      // Shifting every later knot, not just this one, keeps the joins paired and the other
      // intervals unchanged.
      for (int j = i; j <= n; ++j) k[static_cast<std::size_t>(j)] += shift;
      widened = true;
    }
  }
  std::vector<double> joins;
  // With last 5 this takes knots 0, 2 and 4, and the line below adds knot 5: four joins for three
  // pieces.
  for (int i = 0; i <= n; i += 2) joins.push_back(k[static_cast<std::size_t>(i)]);
  joins.push_back(k[static_cast<std::size_t>(n)]);
  // joins: k[0], k[2], ..., k[n-1], k[n]; k[2j] equals k[2j-1] (the join).
  std::vector<const double*> points;
  for (int i = 0; i < storedPoints(acc); ++i) points.push_back(pointAt(acc, i));
  nu_spline* first = cubicOnKnots(dims[0], joins);
  if (!first) return -1;
  fillPoints(first, points, 0);
  // Widening lengthened the domain; it is mapped back here, before the remaining splines are built
  // from the first one.
  if (widened) nu_bs_chv_ln(first, before0, before1);
  finishSpline(first);
  splines[0] = first;
  int offset = dims[0];
  for (int c = 1; c < count; ++c) {
    nu_spline* bs = nu_bld_bskn(first, dims[c], nullptr, nullptr, 0, 0, -2, 0.0);
    if (bs) {
      fillPoints(bs, points, offset);
      finishSpline(bs);
    }
    splines[c] = bs;
    offset += dims[c];
  }
  return 0;
}

double legLength(const double* a, const double* b, int offset, int dim)
{
  double d2 = 0.0;
  for (int k = 0; k < dim; ++k) d2 += (b[offset + k] - a[offset + k]) * (b[offset + k] - a[offset + k]);
  return std::sqrt(d2);
}

// Knot intervals of one curve of C0-joined pieces (points 3p .. 3p + 3)
// that make its joins C1: each interval is the previous one times the
// ratio of the legs at the join; a vanishing leg keeps the interval.
std::vector<double> jxw_fitter_c1_knots(const std::vector<const double*>& pts, int pieces, int offset, int dim,
                                        double firstInterval, double L)
{
  // Only the ratios between intervals matter, because everything is scaled to L at the end; any
  // positive start will do.
  std::vector<double> knots{0.0, firstInterval > 0.0 ? firstInterval : 1.0};
  double interval = knots[1];
  for (int p = 1; p < pieces; ++p) {
    const std::size_t j = static_cast<std::size_t>(3 * p);
    const double last = legLength(pts[j - 1], pts[j], offset, dim), next = legLength(pts[j], pts[j + 1], offset, dim);
    // At a join the derivative is three times the leg over the interval, so both must grow by the
    // same ratio. Legs of 2 and then 1 turn an interval of 4 into 2; the knots {0, 4, 6} scaled to
    // L = 3 become {0, 2, 3}.
    if (last > 0.0 && next > 0.0) interval *= next / last;
    knots.push_back(knots.back() + interval);
  }
  const double end = knots.back();
  if (end > 0.0)
    for (double& x : knots) x *= L / end;
  return knots;
}

int jxw_fitter_build_curve_and_pcurves(jxw_fitter_acc* acc, nu_spline** splines)
{
  const int total = storedPoints(acc), pieces = (total - 1) / 3;
  std::vector<const double*> pts;
  for (int i = 0; i < total; ++i) pts.push_back(pointAt(acc, i));
  double L = 0.0, first = 0.0;
  for (int i = 1; i < total; ++i) {
    // The domain length is that of the 3-D control polygon, and all three curves use it, although
    // their inner knots may differ.
    L += legLength(pts[static_cast<std::size_t>(i - 1)], pts[static_cast<std::size_t>(i)], 0, 3);
    if (i == 3) first = L;
  }
  if (!(L > NU_tol_knot)) L = 1.0;  // a curve that stays at one point keeps a usable domain
  const int dims[3] = {3, 2, 2}, offsets[3] = {0, 3, 5};
  double firstInterval = first;
  for (int c = 0; c < 3; ++c) {
    const std::vector<double> joins = jxw_fitter_c1_knots(pts, pieces, offsets[c], dims[c], firstInterval, L);
    firstInterval = joins.size() > 1 ? joins[1] : L;
    std::vector<const double*> kept;  // the joint points dropped
    // Inner joints are the points with an index divisible by 3. Three pieces have 10 points;
    // dropping 3 and 6 leaves the 8 that four joins call for.
    for (int i = 0; i < total; ++i)
      if (i == 0 || i == total - 1 || i % 3 != 0) kept.push_back(pts[static_cast<std::size_t>(i)]);
    nu_spline* bs = cubicOnKnots(dims[c], joins);
    if (!bs) return -1;
    fillPoints(bs, kept, offsets[c]);
    finishSpline(bs);
    splines[c] = bs;
  }
  return 0;
}

// ---- one interval ----

struct Layout {
  int count;
  const int* dims;
  // Sum of the dims, and so the length of every point and tangent. Dims 3, 2, 2 give 7 with
  // offsets 0, 3, 5.
  int R;
  std::vector<int> offsets;
};

// The piece's inner control points; false when the construction failed
// (straight handles then).
bool jxw_fitter_make_piece(const Layout& lay, bool three, const double* lo, const double* hi, const double* t0,
                           const double* t1, const double* P0, const double* T0, const double* P1,
                           const double* T1, const double* Pm, double* B1, double* B2)
{
  bool ok = true;
  // Handles at the thirds make the piece the straight segment at even speed: from 0 to 3 they are
  // 1 and 2.
  auto straight = [&](int off, int dim) {
    for (int i = off; i < off + dim; ++i) {
      B1[i] = (2 * P0[i] + P1[i]) / 3;
      B2[i] = (P0[i] + 2 * P1[i]) / 3;
    }
    ok = false;
  };
  // Normally all components are fitted as one curve in R dimensions and share their handles'
  // scale; in three-curve mode each curve gets its own, which is why each later needs its own
  // knots.
  if (!three) {
    if (jxw_cr_bez3_fit(lay.R, P0, T0, P1, T1, Pm, B1, B2) != 0) straight(0, lay.R);
  } else {
    for (int j = 0; j < lay.count; ++j) {
      const int o = lay.offsets[static_cast<std::size_t>(j)], d = lay.dims[j];
      if (jxw_cr_bez3_fit(d, P0 + o, T0 + o, P1 + o, T1 + o, Pm + o, B1 + o, B2 + o) != 0) straight(o, d);
    }
  }
  // Bounds: a handle crossing a bound by a factor below 16 is shortened
  // onto it.
  bool shortened = false;
  auto clip = [&](const double* end, double* B, int i, double bound, bool lower) {
    const bool crosses = lower ? (bound < end[i] && B[i] < bound) : (bound > end[i] && B[i] > bound);
    if (!crosses) return;
    // An end at 1, a bound at 0 and a handle at -1 give s = 1 / 2. All components are scaled by it
    // so that the handle keeps its direction; an end already on the bound is left alone.
    const double s = (end[i] - bound) / (end[i] - B[i]);
    if (s > 1.0 / 16 && s < 1.0) {
      for (int k = 0; k < lay.R; ++k) B[k] = end[k] + s * (B[k] - end[k]);
      B[i] = bound;
      shortened = true;
    }
  };
  for (int i = 0; i < lay.R; ++i) {
    if (lo) clip(P0, B1, i, lo[i], true), clip(P1, B2, i, lo[i], true);
    if (hi) clip(P0, B1, i, hi[i], false), clip(P1, B2, i, hi[i], false);
  }
  if (shortened) {
    // Shortening can leave control points almost on top of each other. Such a piece is reported as
    // not built, although its handles stay usable.
    for (int j = 0; j < lay.count; ++j) {
      const int o = lay.offsets[static_cast<std::size_t>(j)], d = lay.dims[j];
      const double tol = NU_tol_mach * std::max(t1[j] - t0[j], NU_tol_knot);
      if (legLength(P0, B1, o, d) < tol || legLength(B1, B2, o, d) < tol || legLength(B2, P1, o, d) < tol) ok = false;
    }
  }
  return ok;
}

// The evaluated midpoint of two parameter sets.
struct Sample {
  std::vector<double> t, P, T;
  explicit Sample(const Layout& lay)
      : t(static_cast<std::size_t>(lay.count)), P(static_cast<std::size_t>(lay.R)), T(static_cast<std::size_t>(lay.R))
  {
  }
};

// Holds only pointers and a reference, so the handle vectors and the layout must outlive it.
struct Interval {
  jxw_fitter_rec* record;
  void* data;
  const Layout& lay;
  int depth, max_depth;
  const double *P0, *B1, *B2, *P1;

  int evaluate(const double* ta, const double* Pa, const double* Ta, const double* tb, const double* Pb,
               const double* Tb, Sample& out)
  {
    // The halfway parameters are a proposal: the callback receives them writable and may replace
    // them.
    for (int j = 0; j < lay.count; ++j) out.t[static_cast<std::size_t>(j)] = 0.5 * (ta[j] + tb[j]);
    return record->evaluate_entry(record, depth, max_depth, data, lay.count, lay.dims, ta, Pa, Ta, tb, Pb, Tb,
                                  out.t.data(), out.P.data(), out.T.data());
  }

  // The closest parameters of the target point on each component's
  // Bezier within [a_j, b_j] and the piece's points there; the check's
  // verdict (0 passes).
  int check(const double* target, const std::vector<double>& a, const std::vector<double>& b,
            std::vector<double>* kept)
  {
    std::vector<double> fitted(static_cast<std::size_t>(lay.R));
    for (int j = 0; j < lay.count; ++j) {
      const std::size_t jj = static_cast<std::size_t>(j);
      const int o = lay.offsets[jj], d = lay.dims[j];
      // Each component looks for its own closest parameter, starting from the middle of its
      // bracket and returning to it if the search fails. The value kept narrows the brackets of
      // later stages.
      double s = 0.5 * (a[jj] + b[jj]);
      if (jxw_clspt_bez3_it(d, P0 + o, B1 + o, B2 + o, P1 + o, a[jj], b[jj], target + o, -1.0,
                            std::sqrt(NU_tol_mach), 8, &s) < 0)
        s = 0.5 * (a[jj] + b[jj]);
      jxw_ev_bez3(d, P0 + o, B1 + o, B2 + o, P1 + o, s, fitted.data() + o, nullptr);
      if (kept) (*kept)[jj] = s;
    }
    return record->check_entry(record, depth, max_depth, data, lay.count, lay.dims, target, fitted.data());
  }
};

int fitInterval(jxw_fitter_rec* record, void* data, const Layout& lay, const double* lo, const double* hi,
                const double* t0, const double* P0, const double* T0, const double* tm, const double* Pm,
                const double* Tm, const double* t1, const double* P1, const double* T1, int max_depth, int depth,
                bool top, jxw_fitter_acc* acc, bool* accepted)
{
  const bool three = acc->three_curves != 0;
  std::vector<double> B1(static_cast<std::size_t>(lay.R)), B2(static_cast<std::size_t>(lay.R));
  const bool built = jxw_fitter_make_piece(lay, three, lo, hi, t0, t1, P0, T0, P1, T1, Pm, B1.data(), B2.data());
  int code = 0;
  if (!built) {
    // Code 8 makes an early piece split even if its samples pass; 9, from depth 3 on, lets it be
    // accepted if they do. A failing sample replaces either code.
    code = depth <= 2 ? 8 : 9;
    // Without this a failed first piece could not be split at all when the caller allowed no
    // depth.
    if (top && max_depth == 0) max_depth = 1;
  }
  if (++fitterCalls % 100u == 0 && nu_check_abort()) return -1;

  Interval iv{record, data, lay, depth, max_depth, P0, B1.data(), B2.data(), P1};
  Sample qa(lay), qb(lay), q(lay);
  const std::size_t C = static_cast<std::size_t>(lay.count);
  std::vector<double> zero(C, 0.0), one(C, 1.0), sm(C, 0.5), sa(C, 0.25), sb(C, 0.75);
  if (built || depth < max_depth) {
    bool failed = false;
    auto fail = [&](int stage) {
      // Only the first failure sets the code, 1 to 7 for stages 0 to 6.
      if (!failed) code = stage + 1;
      failed = true;
    };
    if (iv.check(Pm, zero, one, &sm) != 0) fail(0);
    const int stages = three ? 3 : kStages;
    // After a failure the loop still runs through stage 2, because the two halves need qa and qb
    // as their middle points.
    for (int stage = 1; stage < stages && !(failed && stage > 2); ++stage) {
      int r = 0;
      const std::vector<double>* a = nullptr;
      const std::vector<double>* b = nullptr;
      std::vector<double>* kept = nullptr;
      Sample* target = &q;
      switch (stage) {
        // Stages 1 and 2 keep their samples and parameters, since the later stages sample between
        // them: 3 and 4 on either side of the middle, 5 and 6 next to the ends.
        case 1: r = iv.evaluate(t0, P0, T0, tm, Pm, Tm, qa), a = &zero, b = &sm, kept = &sa, target = &qa; break;
        case 2: r = iv.evaluate(tm, Pm, Tm, t1, P1, T1, qb), a = &sm, b = &one, kept = &sb, target = &qb; break;
        case 3: r = iv.evaluate(qa.t.data(), qa.P.data(), qa.T.data(), tm, Pm, Tm, q), a = &sa, b = &sm; break;
        case 4: r = iv.evaluate(tm, Pm, Tm, qb.t.data(), qb.P.data(), qb.T.data(), q), a = &sm, b = &sb; break;
        case 5: r = iv.evaluate(t0, P0, T0, qa.t.data(), qa.P.data(), qa.T.data(), q), a = &zero, b = &sa; break;
        default: r = iv.evaluate(qb.t.data(), qb.P.data(), qb.T.data(), t1, P1, T1, q), a = &sb, b = &one; break;
      }
      // Without the new point the interval can be neither tested nor split, so code 10 has the
      // piece accepted as it stands.
      if (r < 0) {
        code = 10;
        break;
      }
      if (failed) continue;  // stages 1 and 2 only start the halves now
      if (iv.check(target->P.data(), *a, *b, kept) != 0) fail(stage);
    }
  }
  if (code == 0 || code == 9 || code == 10 || depth >= max_depth) {
    if (!jxw_fitter_add_piece(acc, t0, t1, P0, B1.data(), B2.data(), P1)) return -1;
    *accepted = true;
    return code;
  }
  // Reaching this line means stages 1 and 2 both delivered their points. The old middle becomes
  // the common end of the halves, and the left one must finish first because the accumulator only
  // appends.
  const int left = fitInterval(record, data, lay, lo, hi, t0, P0, T0, qa.t.data(), qa.P.data(), qa.T.data(), tm,
                               Pm, Tm, max_depth, depth + 1, false, acc, accepted);
  if (left == -1) return -1;
  const int right = fitInterval(record, data, lay, lo, hi, tm, Pm, Tm, qb.t.data(), qb.P.data(), qb.T.data(), t1,
                                P1, T1, max_depth, depth + 1, false, acc, accepted);
  if (right == -1) return -1;
  // Codes from deeper levels are reduced to 0 or 1 here; an interval that was never split returns
  // its own code, up to 10.
  return left == 0 && right == 0 ? 0 : 1;
}

}  // namespace

void jxw_fitter_record_init(jxw_fitter_rec* record)
{
  // Both entries must be set before the record goes to jxw_fitter_guts, which calls through them.
  record->evaluate_entry = nullptr;
  record->check_entry = nullptr;
}

int jxw_fitter_guts(jxw_fitter_rec* record, void* data, int count, const int* dims, const double* lo,
                    const double* hi, const double* t0, const double* P0, const double* T0, const double* tm,
                    const double* Pm, const double* Tm, const double* t1, const double* P1, const double* T1,
                    int max_depth, int depth, nu_spline** splines, jxw_fitter_acc* accumulator)
{
  if (!record || !accumulator || count < 1 || !dims || !splines) return -1;
  Layout lay{count, dims, 0, {}};
  for (int j = 0; j < count; ++j) {
    if (dims[j] < 1) return -1;
    lay.offsets.push_back(lay.R);
    lay.R += dims[j];
  }
  const bool top = depth == 0 || depth == -3;
  if (max_depth < 0) max_depth = 0;
  // Any other depth continues a fit already under way: pieces go into the caller's accumulator,
  // and no splines are built and nothing is freed.
  if (!top) {
    bool accepted = false;
    return fitInterval(record, data, lay, lo, hi, t0, P0, T0, tm, Pm, Tm, t1, P1, T1, max_depth, depth, false,
                       accumulator, &accepted);
  }
  const bool three = depth == -3 && count == 3 && dims[0] == 3 && dims[1] == 2 && dims[2] == 2;
  if (depth == -3 && !three) return -1;
  startAccumulator(accumulator, lay.R, three ? 1 : 0);
  bool accepted = false;
  // The recursion starts at depth 0 in both modes; the mode itself is carried on in the
  // accumulator.
  int result = fitInterval(record, data, lay, lo, hi, t0, P0, T0, tm, Pm, Tm, t1, P1, T1, max_depth, 0, true,
                           accumulator, &accepted);
  if (!accepted) result = -1;
  if (result != -1) {
    const int built = three ? jxw_fitter_build_curve_and_pcurves(accumulator, splines)
                            : jxw_fitter_build_splines(accumulator, count, dims, t0, t1, splines);
    if (built < 0) result = -1;
  }
  // Reached after an aborted or failed fit as well, so the pieces gathered so far are released on
  // those paths too.
  freeAccumulator(accumulator);
  return result;
}

int jxw_fitter(jxw_fitter_check_fn check, jxw_fitter_eval_fn evaluate, void* data, int count, const int* dims,
               const double* lo, const double* hi, const double* t0, const double* P0, const double* T0,
               const double* tm, const double* Pm, const double* Tm, const double* t1, const double* P1,
               const double* T1, int max_depth, int depth, nu_spline** splines)
{
  if (!check || !evaluate) return -1;
  jxw_fitter_rec record{forwardEvaluate, forwardCheck, check, evaluate};
  jxw_fitter_acc accumulator{};
  return jxw_fitter_guts(&record, data, count, dims, lo, hi, t0, P0, T0, tm, Pm, Tm, t1, P1, T1, max_depth, depth,
                         splines, &accumulator);
}
