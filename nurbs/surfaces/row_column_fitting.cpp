/*
 * Approximates a target, which is a surface or its offset by a constant or varying distance, by a
 * non-rational least-squares surface that is bicubic unless a start is given.
 * nu_srf_lsq_refine_fit drives the loop: nu_srf_lsq_knot_srf lays out knots over a zeroed control
 * net, nu_srf_lsq_rows_cols fills the net by curve fits along u and then along v, and
 * nu_srf_lsq_target_error measures the result to decide on a finer round. Spans are counted before
 * a round is made, so the total work stays bounded. The last two functions choose the target kind
 * and hand over to the loop.
 */
#include "nurbs/surfaces/row_column_fitting.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/fixed_knot_lsq.h"
#include "nurbs/surfaces/iso_curves.h"
#include "nurbs/surfaces/normal_iterations.h"
#include "nurbs/surfaces/surface_copy.h"
#include "nurbs/surfaces/surface_fit_knots.h"
#include "nurbs/surfaces/surface_knots.h"
#include "nurbs/surfaces/surface_parameters.h"
#include "nurbs/surfaces/surface_predicates.h"
#include "nurbs/surfaces/surface_setups.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

using Point = std::array<double, 3>;


// The evaluation side that keeps derivatives inside the domain.
int insideSide(const nu_surface* s, double u, double v)
{
  // At the upper end of a direction there is no span beyond the knot, so the derivative has to be
  // taken from below: 2 at the u end, 4 at the v end, 3 at the corner of both.
  const nu_srf_box d = nu_srf_domain(s);
  const bool atU = u >= d.u1, atV = v >= d.v1;
  return atU && atV ? 3 : atU ? 2 : atV ? 4 : 1;
}

// ---- knots of the approximant ---------------------------------------------

// The distinct knot values of the domain in u (else v), node0 to noden.
std::vector<double> domainKnots(const nu_surface* s, bool u)
{
  std::vector<double> k;
  const nu_snode* end = s->noden;
  for (const nu_snode* n = s->node0; n; n = nu_snode_next(n, u)) {
    const double t = *nu_snode_knot(n, u);
    if (k.empty() || t != k.back()) k.push_back(t);
    // The end test follows the push, so the last knot is in the list and size - 1 is the number of
    // non-empty spans.
    if ((u && n->u == end->u) || (!u && n->v == end->v)) break;
  }
  return k;
}

void insertKnot(nu_surface* R, bool u, double t, int mult)
{
  if (u)
    nu_srf_add_knu(t, mult, R, NU_tol_knot);
  else
    nu_srf_add_knv(t, mult, R, NU_tol_knot);
}

// T's distinct interior knots into R with multiplicity max(1, k + 2 - m).
void takeInteriorKnots(nu_surface* R, nu_surface* T, bool u)
{
  const int m = u ? T->mu : T->mv;
  const nu_snode* end = T->noden;
  const double* last = nu_snode_knot(T->node0, u);
  for (const nu_snode* n = nu_snode_next(T->node0, u); n; n = nu_snode_next(n, u)) {
    const double* k = nu_snode_knot(n, u);
    if (k == nu_snode_knot(end, u)) break;
    // Nodes sharing one knot record are recognised by its address, so a multiple knot is inserted
    // once, with its multiplicity mapped: for m = 3 a double knot goes in with multiplicity 1 and
    // a triple one with 2.
    if (k == last) continue;
    last = k;
    insertKnot(R, u, *k, std::max(1, nu_mlt_kn_srf(n, u ? 0 : 1) + 2 - m));
  }
}

// Every non-empty span split into `pieces` equal spans.
void splitSpans(nu_surface* R, bool u, int pieces)
{
  if (pieces < 2) return;
  // The knots are listed before the first insertion, so the new ones are not split again.
  // Splitting 0 to 1 into 4 pieces inserts 0.25, 0.5 and 0.75.
  const std::vector<double> k = domainKnots(R, u);
  for (std::size_t i = 0; i + 1 < k.size(); ++i)
    for (int j = 1; j < pieces; ++j) insertKnot(R, u, k[i] + (k[i + 1] - k[i]) * j / pieces, 1);
}

// The spans (u times v) nu_srf_lsq_knot_srf gives the approximant with
// these arguments, before it inserts a knot: the non-empty spans of R, or
// of T (of a fresh patch where nu, nv > 0) for a new one, each split into
// its pieces.
long long approximantSpans(const nu_surface* R, const nu_surface* T, int nu, int nv, int cu, int cv)
{
  // Mirrors the choice of base and pieces in nu_srf_lsq_knot_srf; change both together, or the
  // bound is checked against a wrong count. For a fresh patch with nu = 4 and nv = 2 it gives 4 *
  // 2 = 8. A surface R with 3 spans in u and nu = 2 gets 6 there.
  const auto spans = [&](bool u, int n, int c) -> long long {
    const nu_surface* base = R ? R : n == 0 ? T : nullptr;
    const long long own = base ? static_cast<long long>(domainKnots(base, u).size()) - 1 : 1;
    if (n > 0) c = n - 1;
    else if (c <= 0) c = (u ? T->mu : T->mv) - 3;
    return std::max(own, 1LL) * (c + 1 < 2 ? 1 : c + 1);
  };
  return spans(true, nu, cu) * spans(false, nv, cv);
}

// ---- rows and columns -----------------------------------------------------

std::vector<double*> controlPoints(const nu_spline* bs)
{
  // These are pointers into the spline, not copies: writing through them changes the curve, and
  // the next fit overwrites what they show. The count stops the walk, as the node chain need not
  // end at the last control point.
  std::vector<double*> p;
  const int count = bs->n + bs->m;
  for (nu_cnode* c = bs->node0; c && static_cast<int>(p.size()) < count; c = c->next) p.push_back(c->Pw);
  return p;
}

// Each non-empty span's start and m (m + 2 in the end spans) interior
// values, then the last knot.
std::vector<double> sampleParameters(const nu_spline* iso)
{
  std::vector<std::pair<double, double>> spans;
  for (const nu_cnode* c = iso->node0; c != iso->noden && c->next; c = c->next)
    if (*c->next->t > *c->t) spans.push_back({*c->t, *c->next->t});
  std::vector<double> t;
  const int m = iso->m;
  for (std::size_t i = 0; i < spans.size(); ++i) {
    // With m = 3 a single span from 0 to 1 counts as an end span and gives 0, 1/6, 2/6 up to 1,
    // seven samples; an inner span gives its start and the three quarter points.
    const int inner = i == 0 || i + 1 == spans.size() ? m + 2 : m;
    const auto [a, b] = spans[i];
    t.push_back(a);
    for (int j = 1; j <= inner; ++j) t.push_back(a + (b - a) * j / (inner + 1));
  }
  t.push_back(*iso->noden->t);
  return t;
}

// Fits bs to the points at the parameters, its first (last) control point
// set to the first (last) point and held when asked. The fit's status.
int fitHeld(nu_spline* bs, const std::vector<double>& par, std::vector<double*>& pts, bool first, bool last)
{
  std::vector<double*> cp = controlPoints(bs);
  if (pts.empty() || cp.empty()) return 2;
  // The end control points must be set before the solve, which is told to hold them. Holding makes
  // sense where the curve passes through its end control points, which the caller has to check.
  if (first) nu_V_copy(pts.front(), cp.front(), 3);
  if (last) nu_V_copy(pts.back(), cp.back(), 3);
  int status = 0;
  nu_bs_lst_sq(bs, static_cast<int>(pts.size()), par.data(), pts.data(), first ? 1 : 0, last ? 1 : 0, &status);
  return status;
}

// One fitted row at its v sample. The control points are copied because the next row is fitted
// into the same spline.
struct Row {
  double v;
  std::vector<Point> cp;
};

// ---- refinement ---------------------------------------------------------

struct Measure {
  // The worst cosine starts at 1, that of equal normals, so a measurement without normals leaves
  // it there. wu and wv are the grid parameters where either the distance or the cosine last got
  // worse.
  double maxd = 0.0, minc = 1.0, avg = 0.0, wu = 0.0, wv = 0.0;
  int count = 0;
};

// The grid steps of one direction: each value from the start by the step,
// one within NU_tol_knot of the end set to it, none past it.
template <typename Fn>
void gridWalk(double a, double b, double step, Fn&& fn)
{
  for (long i = 0;; ++i) {
    // Computing t from the index keeps rounding from adding up. The snap makes the last value
    // equal to b exactly, which the edge test of the error measurement relies on. The step must be
    // positive, or the walk does not end.
    double t = a + static_cast<double>(i) * step;
    if (std::fabs(t - b) < NU_tol_knot) t = b;
    if (t > b) break;
    fn(t);
  }
}

}  // namespace

// Evaluates the target at (u, v): kind 1 is the surface itself, kind 2 its offset by d along the
// normal, kind 3 its offset by d times the first coordinate of dsrf. With d = 0.5 and a dsrf value
// of 2 the point moves by 1. Kind 1 falls back to the plain point when the normal evaluation
// fails, whereas the offsets return 1, since they cannot do without a normal. N is the base's
// normal for the offsets too.
int nu_lsq_target_eval(double u, double v, const nu_lsq_target* target, double* P, double* N)
{
  if (!target || !target->srf || !P) return 1;
  nu_surface* S = target->srf;
  const int side = insideSide(S, u, v);
  double n[3] = {0.0, 0.0, 0.0};
  if (target->kind == 1) {
    if (N) {
      if (nu_eval2_0normal(u, v, O(S), side, P, n) < 0) nu_eval2_0(u, v, O(S), P);
      nu_V_copy(n, N, 3);
    } else {
      double* out[1] = {P};
      nu_eval2_n(u, v, O(S), side, 0, out);
    }
    return 0;
  }
  const int r = nu_eval2_0normal(u, v, O(S), side, P, n);
  double d = target->d;
  if (target->kind == 2) {
    if (r != 0) return 1;
  } else {
    if (r < 0 || !target->dsrf) return 1;
    double s[4] = {0.0, 0.0, 0.0, 0.0};
    if (nu_eval2_0(u, v, O(target->dsrf), s) < 0) return 1;
    d *= s[0];
  }
  for (int k = 0; k < 3; ++k) P[k] += d * n[k];
  if (N) nu_V_copy(n, N, 3);
  return 0;
}

// Prepares knots only: a null R gives a new bicubic patch, otherwise R is changed in place and
// returned. The control net comes back zeroed, so a fit has to follow before the surface is of
// use.
nu_surface* nu_srf_lsq_knot_srf(nu_surface* R, nu_surface* T, int nu, int nv, int cu, int cv)
{
  if (!T || !T->node0 || !T->noden) return nullptr;
  const bool fresh = !R;
  if (fresh) {
    R = nu_get_bi_Bez(3, 3, 0, 0, 3);
    if (!R) return nullptr;
  }
  R->stype = 0;
  R->formu = std::min(T->formu, 1);  // R's control data is never periodic
  R->formv = std::min(T->formv, 1);
  R->poleu = T->poleu;
  R->polev = T->polev;
  const nu_srf_box dt = nu_srf_domain(T), dr = nu_srf_domain(R);
  // The domains must agree before knots are inserted, because the knots taken over are T's values.
  if (dr.u0 != dt.u0 || dr.u1 != dt.u1) nu_srf_chv_lnu(R, dt.u0, dt.u1);
  if (dr.v0 != dt.v0 || dr.v1 != dt.v1) nu_srf_chv_lnv(R, dt.v0, dt.v1);
  if (fresh && nu == 0) takeInteriorKnots(R, T, true);
  if (fresh && nv == 0) takeInteriorKnots(R, T, false);
  // A requested count n becomes n - 1 cuts per span, so nu = 4 on a fresh patch gives four equal
  // spans. Without a count or cuts the number follows T: T->mu = 5 gives cu = 2 and three pieces.
  if (nu > 0) cu = nu - 1;
  else if (cu <= 0) cu = T->mu - 3;
  if (nv > 0) cv = nv - 1;
  else if (cv <= 0) cv = T->mv - 3;
  splitSpans(R, true, cu + 1);
  splitSpans(R, false, cv + 1);
  const int w = nu_srf_width(R);
  for (nu_snode* row = R->node0; row; row = row->vnext)
    for (nu_snode* n = row; n; n = n->unext)
      if (n->Pw) std::fill(n->Pw, n->Pw + w, 0.0);
  nu_db_mmbox(&R->box, R->dim);
  return R;
}

void nu_srf_lsq_rows_cols(nu_lsq_target_fn fn, const nu_lsq_target* target, nu_surface* R, int* fail)
{
  if (fail) *fail = 0;
  int failed = 0;
  const nu_srf_box d = R ? nu_srf_domain(R) : nu_srf_box{};
  // Two iso curves of R serve as work splines: they carry its knots in u and v, so their fitted
  // control points fit straight into R's net.
  nu_spline* rowBs = R ? nu_bs_srf_v(d.v0, R, nullptr) : nullptr;
  nu_spline* colBs = R ? nu_bs_srf_u(d.u0, R, nullptr) : nullptr;
  if (!fn || !target || !rowBs || !colBs) {
    nu_db_bs(&rowBs);
    nu_db_bs(&colBs);
    if (fail) *fail = 1;
    return;
  }
  const std::vector<double> us = sampleParameters(rowBs), vs = sampleParameters(colBs);
  const bool endsU = nu_q_srf_mek_u(R) != 0, endsV = nu_q_srf_mek_v(R) != 0;

  // Rows: the target along u at each v sample.
  std::vector<Row> rows;
  bool firstHeld = endsV, lastHeld = endsV;
  for (std::size_t j = 0; j < vs.size(); ++j) {
    std::vector<Point> samples;
    std::vector<double> par;
    bool firstValid = false, lastValid = false;
    for (std::size_t i = 0; i < us.size(); ++i) {
      Point P{};
      // Samples the target cannot supply are left out, and an end is held only if its own sample
      // was among the valid ones; otherwise an inner point would be pinned to the edge.
      if (fn(us[i], vs[j], target, P.data(), nullptr) != 0) continue;
      samples.push_back(P);
      par.push_back(us[i]);
      if (i == 0) firstValid = true;
      if (i + 1 == us.size()) lastValid = true;
    }
    std::vector<double*> pts;
    for (Point& p : samples) pts.push_back(p.data());
    if (fitHeld(rowBs, par, pts, endsU && firstValid, endsU && lastValid) != 0) {
      // If the row on a v edge fails, the first or last remaining row lies inside the domain, so
      // the columns must not hold that end.
      if (j == 0) firstHeld = false;
      if (j + 1 == vs.size()) lastHeld = false;
      continue;
    }
    Row row{vs[j], {}};
    for (double* c : controlPoints(rowBs)) row.cp.push_back({c[0], c[1], c[2]});
    rows.push_back(std::move(row));
  }

  // Columns: the rows' control points along v.
  const int columns = R->nu + R->mu;
  if (rows.empty()) failed = 1;
  std::vector<double> par;
  for (const Row& r : rows) par.push_back(r.v);
  // Control point i of the rows, taken as a function of v, is fitted by one column curve, whose
  // control points become column i of R's net. A failed column sets the flag, but the other
  // columns are still fitted.
  for (int i = 0; i < columns && !rows.empty(); ++i) {
    std::vector<Point> samples;
    for (const Row& r : rows) samples.push_back(r.cp[static_cast<std::size_t>(i)]);
    std::vector<double*> pts;
    for (Point& p : samples) pts.push_back(p.data());
    if (fitHeld(colBs, par, pts, firstHeld, lastHeld) != 0) failed = 1;
    const std::vector<double*> cp = controlPoints(colBs);
    for (std::size_t j = 0; j < cp.size(); ++j)
      if (nu_snode* n = nu_snode_step(R->node0, i, static_cast<int>(j)); n && n->Pw) nu_V_copy(cp[j], n->Pw, 3);
  }
  nu_db_bs(&rowBs);
  nu_db_bs(&colBs);
  nu_set_poleuv(R);
  nu_set_formuv(R);
  nu_db_mmbox(&R->box, R->dim);
  if (fail) *fail = failed;
}

void nu_srf_lsq_target_error(double* maxd, double* minc, nu_surface* R, const nu_lsq_target* target, double* avg,
                             double* wu, double* wv, int* count)
{
  Measure m;
  if (R && R->node0 && target && target->srf) {
    const std::vector<double> ku = domainKnots(R, true), kv = domainKnots(R, false);
    long gu = static_cast<long>(ku.size() - 1) * R->mu + 1, gv = static_cast<long>(kv.size() - 1) * R->mv + 1;
    // Thinned to about 1000 points; high degrees may keep more (the loop
    // stops once nothing shrinks).
    while (gu * gv > 1000) {
      // Shrinks both counts by the same factor: 100 by 40 is 4000, f is about 0.5, and the result
      // is 50 by 20. The counts are steps, so the walks visit one value more in each direction.
      // The lower limits mu and mv can keep the product above 1000, hence the break.
      const double f = std::sqrt(1000.5 / static_cast<double>(gu * gv));
      const long nu = std::max<long>(R->mu, static_cast<long>(f * static_cast<double>(gu)));
      const long nv = std::max<long>(R->mv, static_cast<long>(f * static_cast<double>(gv)));
      if (nu == gu && nv == gv) break;
      gu = nu;
      gv = nv;
    }
    const nu_srf_box d = nu_srf_domain(R);
    double du = (d.u1 - d.u0) / static_cast<double>(gu), dv = (d.v1 - d.v0) / static_cast<double>(gv);
    // An empty domain would give a zero step and an endless walk; with a step of 1 it gets a
    // single call.
    if (du < NU_tol_knot) du = 1.0;
    if (dv < NU_tol_knot) dv = 1.0;
    double sum = 0.0;
    gridWalk(d.u0, d.u1, du, [&](double u) {
      gridWalk(d.v0, d.v1, dv, [&](double v) {
        const bool edge = u == d.u0 || u == d.u1 || v == d.v0 || v == d.v1;
        const bool normals = minc && edge;
        double X[3] = {0, 0, 0}, NX[3] = {0, 0, 0};
        nu_lsq_target_eval(u, v, target, X, normals ? NX : nullptr);
        // The target's own parameters start the search for the foot point on R, so the error is a
        // distance to the surface and not a difference at equal parameters.
        double fu = u, fv = v, F[3] = {0, 0, 0};
        nu_pt_nrm_srf_it2(R, X, &fu, &fv, F);
        double XF[3];
        nu_V_AmB(X, F, XF, 3);
        const double e = nu_v_len(XF, 3);
        sum += e;
        ++m.count;
        bool worse = false;
        if (e > m.maxd) {
          m.maxd = e;
          worse = true;
        }
        if (normals) {
          double P[3], NR[3];
          if (nu_eval2_0normal(fu, fv, O(R), insideSide(R, fu, fv), P, NR) >= 0) {
            // The absolute value lets normals of opposite sense count as equal.
            const double c = std::fabs(nu_v_dot(NX, NR, 3));
            if (c < m.minc) {
              m.minc = c;
              worse = true;
            }
          }
        }
        if (worse) {
          m.wu = u;
          m.wv = v;
        }
      });
    });
    if (m.count > 0) m.avg = sum / m.count;
  }
  if (maxd) *maxd = m.maxd;
  if (minc) *minc = m.minc;
  if (avg) *avg = m.avg;
  if (wu) *wu = m.wu;
  if (wv) *wv = m.wv;
  if (count) *count = m.count;
}

nu_surface* nu_srf_lsq_refine_fit(const nu_lsq_target* target, nu_surface* start, int nu, int nv, double tol,
                                  double ctol, double* maxd, double* minc, double* avg, int* count, int* err,
                                  long long* spans)
{
  // *spans is read as the caller's limit before it is reset, and returns the spans made over the
  // rounds together; it can lower the built-in maximum but not raise it.
  const long long bound = spans ? std::min(*spans, NU_LSQ_MAX_REFIT_SPANS) : NU_LSQ_MAX_REFIT_SPANS;
  if (spans) *spans = 0;
  if (err) *err = 0;
  if (maxd) *maxd = 0.0;
  if (minc) *minc = 1.0;
  if (avg) *avg = 0.0;
  if (count) *count = 0;
  if (!target || !target->srf) return nullptr;
  nu_surface* T = target->srf;
  // The row and column fits write three plain coordinates, so a rational start or one of another
  // dimension is ignored and the fit begins afresh.
  if (start && (start->dim != 3 || nu_srf_rational(start))) start = nullptr;
  if (!T->node0 || !T->noden) return nullptr;
  long long made = approximantSpans(start, T, nu, nv, 0, 0);
  if (made > bound) {
    if (err) *err = 2;
    return nullptr;
  }
  if (spans) *spans = made;
  // Refinement works on a copy, so the caller's start stays as it is.
  nu_surface* R = start ? nu_srf_copy(start, nullptr) : nullptr;
  if (start && !R) return nullptr;
  const bool normals = minc != nullptr;
  const int limit = normals ? 6 : 4;
  bool rebuild = !start;
  int failed = 0;
  bool bounded = false;
  R = nu_srf_lsq_knot_srf(R, T, nu, nv, 0, 0);
  if (!R) return nullptr;
  nu_srf_lsq_rows_cols(nu_lsq_target_eval, target, R, &failed);
  double previous = 999.9;
  int cu = 0, cv = 0;
  // With tol <= 0 the first fit is returned without being measured, and the error outputs keep
  // their initial values.
  for (int iteration = 0; !failed && tol > 0.0 && iteration < limit;) {
    Measure m;
    nu_srf_lsq_target_error(&m.maxd, normals ? &m.minc : nullptr, R, target, &m.avg, &m.wu, &m.wv, &m.count);
    if (maxd) *maxd = m.maxd;
    if (minc) *minc = m.minc;
    if (avg) *avg = m.avg;
    if (count) *count = m.count;
    // With normals, distance and cosine must both pass; without them a small average is enough
    // even if the maximum is still above tol.
    const bool done = normals ? m.maxd < tol && m.minc >= ctol : m.maxd < tol || m.avg < 0.1 * tol;
    if (done) break;
    const bool stalled = !normals && iteration > 0;
    if (nu > 0 || nv > 0) {
      // The requested counts apply to the first fit alone; from here on the existing spans are
      // halved in both directions, about four times as many per round.
      nu = nv = 0;
      rebuild = false;
      if (stalled && m.maxd > 0.8 * previous) break;
      cu = cv = 1;
    } else if (rebuild) {
      if (stalled && m.maxd > 0.9 * previous) break;
      if (iteration == 0) {
        // Rebuilding starts again from T's knots with one more piece per span in each round: for
        // mu = 3 the first fit has 1 piece, the next ones 2, 3 and 4.
        cu = T->mu - 2;
        cv = T->mv - 2;
      } else {
        ++cu;
        ++cv;
      }
    } else {
      if (stalled && m.maxd > 0.8 * previous) break;
      cu = cv = 1;
    }
    // The round is made only within the bound of the whole loop.
    const long long round = approximantSpans(rebuild ? nullptr : R, T, nu, nv, cu, cv);
    // The sum over the rounds is bounded, not the last surface alone: 16 spans followed by 64
    // count as 80. When the limit stops the loop, the surface fitted so far is still returned,
    // with *err 2.
    if (made + round > bound) {
      bounded = true;
      break;
    }
    made += round;
    if (spans) *spans = made;
    // A new patch is built only for a null R, so this relies on nu_db_srf clearing the pointer.
    if (rebuild) nu_db_srf(&R);
    previous = m.maxd;
    ++iteration;
    R = nu_srf_lsq_knot_srf(R, T, nu, nv, cu, cv);
    if (!R) return nullptr;
    nu_srf_lsq_rows_cols(nu_lsq_target_eval, target, R, &failed);
  }
  if (failed && err) *err = 1;
  if (bounded && err) *err = 2;
  nu_srf_fit_pole(R, std::max(NU_tol_dist, 0.1 * tol));
  return R;
}

nu_surface* nu_srf_fit_pts_norm_lsq(nu_surface* T, nu_surface* start, int nu, int nv, double tol, double ctol,
                                    double* maxd, double* minc, double* avg, int* count, int* err)
{
  if (err) *err = 0;
  if (!T) return nullptr;
  // Kind 1 leaves the distance fields unused. A null minc switches the loop to distances only,
  // with its smaller limit on rounds.
  const nu_lsq_target target{1, T, nullptr, 0.0};
  return nu_srf_lsq_refine_fit(&target, start, nu, nv, tol, ctol, maxd, minc, avg, count, err);
}

nu_surface* nu_srf_off_lsq(nu_surface* S, nu_surface* start, nu_surface* D, double d, int nu, int nv, double tol,
                           double* maxd, double* avg, int* count, int* err, long long* spans)
{
  if (err) *err = 0;
  if (!S) {
    if (spans) *spans = 0;
    return nullptr;
  }
  // A zero distance selects the surface itself even when D is given, so no normal is needed for
  // the points.
  const nu_lsq_target target{d == 0.0 ? 1 : D ? 3 : 2, S, D, d};
  double minc = 1.0;
  // A constant offset has the base's normal direction, so normals can be compared, here to a
  // cosine of 0.99 or about 8 degrees. With a varying distance the offset tilts against the base,
  // so the check is dropped by passing null.
  return nu_srf_lsq_refine_fit(&target, start, nu, nv, tol, 0.99, maxd, D ? nullptr : &minc, avg, count, err, spans);
}
