// Cubic fitting within a tolerance (cubic_tolerance_fitting.h): a coarse
// interpolating cubic through guide points on the data's interpolant,
// refined by halving the spans that miss. Each span is tested in power form
// against the interpolant's normal planes at the data points it covers,
// coarse to fine, so a poor span usually fails on its first sample.

#include "nurbs/curves/cubic_tolerance_fitting.h"

#include "nurbs/core/form_flags.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/point_chain.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/cubic_interpolation.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/knot_insertion.h"
#include "nurbs/curves/knot_vectors.h"
#include "nurbs/curves/lines.h"
#include "nurbs/curves/lsq_curve_fitting.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/power_form.h"
#include "nurbs/curves/span_lookup.h"
#include "nurbs/curves/span_sampling.h"
#include "nurbs/curves/spline_planes.h"

#include <cmath>
#include <vector>

namespace {

using Point = std::vector<double>;

// Interior spans of the first fit by the number of data points.
int startInteriorSpans(int count, bool closed)
{
  // The callers use the result as a number of interior knots and build one span more: 50 points
  // start with 4 spans, 5000 with 16. A short closed list gets 2 knots, hence 3 spans, because the
  // cyclic solver does nothing for fewer than 3 equations.
  if (count <= 10) return closed ? 2 : 1;
  if (count <= 100) return 3;
  if (count <= 1000) return 7;
  return 15;
}

// Tests spans of a fit against the reference curve, converting each to
// power form in one reused work record.
class SpanTester {
public:
  SpanTester(nu_spline* Q, double tol) : Q_(Q), tol_(tol) {}
  ~SpanTester()
  {
    if (work_) nu_Bez_ret(&work_);
  }
  // A copy would hold the same work record and return it to the pool twice.
  SpanTester(const SpanTester&) = delete;
  SpanTester& operator=(const SpanTester&) = delete;

  // 1 the span [a, b] of R passes, 0 it misses, -1 it cannot be converted.
  int test(nu_spline* R, double a, double b)
  {
    // The conversion takes the span R->node stands on. Searching with the middle picks it without
    // the ambiguity a knot value would have.
    nu_find_cnode((a + b) / 2, R);
    nu_spline* pow = nu_bs_sp_to_pow(R, work_, nullptr);
    if (!pow) return -1;
    work_ = pow;
    return nu_bsP_fits_bsQ(work_, Q_, tol_);
  }

private:
  nu_spline* Q_;
  double tol_;
  nu_spline* work_ = nullptr;
};

Point pointOf(nu_spline* bs, double t)
{
  Point X(static_cast<std::size_t>(bs->dim), 0.0);
  nu_eval_bs_0(t, bs, X.data());
  return X;
}

nu_cpoint* insertAfter(nu_cp_list* list, nu_cpoint* p, const Point& X)
{
  // The new point is linked between p and its successor; the tail pointer and the count of the
  // list are kept up here.
  nu_cpoint* q = nu_bld_cpt(p->next, p, list->dim);
  nu_V_copy(X.data(), q->P, list->dim);
  if (list->cpn == p) list->cpn = q;
  ++list->n;
  return q;
}

// The guide points of a fit: the data's ends and the reference curve at
// the fit's interior knots (uniform steps of h from t0).
nu_cp_list* startGuide(nu_spline* Q, const double* first, const double* last, int interior, double t0, double h)
{
  const int dim = Q->dim;
  nu_cp_list* guide = nu_bld_cpl(nullptr, nullptr, interior + 2, dim);
  nu_V_copy(first, guide->cp1->P, dim);
  nu_cpoint* p = guide->cp1->next;
  // Guide point j lies at R's knot j: with 3 interior knots on [0, 8], h = 2 and the points are
  // taken at 2, 4 and 6. The refinement relies on this pairing.
  for (int j = 1; j <= interior; ++j, p = p->next) nu_V_copy(pointOf(Q, t0 + j * h).data(), p->P, dim);
  nu_V_copy(last, guide->cpn->P, dim);
  return guide;
}

enum class Shape { open, periodic };

// The passes shared by the open and the periodic fit: solve R through the
// guide points, halve every span that misses, until no knot is added. R,
// Q and the guide list are consumed; the result is R, Q (when R reaches
// Q's span count) or null (an abort).
nu_spline* refineThroughGuides(nu_spline* Q, nu_spline* R, nu_cp_list* guide, Shape shape, double tol,
                               int* status)
{
  nu_spline* result = nullptr;
  {
    // The tester lives in its own block. Q may be freed inside it, which is harmless to the
    // tester's destructor because that touches just the work record.
    SpanTester tester(Q, tol);
    for (;;) {
      // A fit with as many spans as the interpolant saves nothing, so the loop ends before solving
      // again and Q is returned.
      if (R->n >= Q->n) break;
      if (nu_check_abort()) {
        nu_db_bs(&Q);
        break;
      }
      int solved = 0;
      R->node = R->node0;
      // The periodic solve sets every control point. The open one leaves the two control points at
      // either end alone and takes just the interior guide points, one for each of the n - 1
      // interior knots.
      if (shape == Shape::periodic)
        nu_bsp_cub_coef(R, guide->cp1, &solved);
      else
        nu_set_cub_int_coef_soe(R, R->n - 1, guide->cp1->next, 1, 1, &solved);
      // A degenerate solve is reported but refinement goes on; this replaces a 1 reported for the
      // interpolant.
      if (solved) *status = 2;
      // Knots and guide points are copied before the pass because both grow during it. Index i
      // keeps meaning the same original span, and the stored list nodes stay valid as others are
      // linked between them.
      const std::vector<double> knots = nu__domain_knots(R);
      std::vector<nu_cpoint*> guides;
      for (nu_cpoint* p = guide->cp1; p && guides.size() < knots.size(); p = p->next) guides.push_back(p);
      bool added = false;
      // Insertion stops as soon as R reaches Q's span count; the next round then ends the loop
      // with Q.
      for (std::size_t i = 0; i + 1 < knots.size() && i + 1 < guides.size() && R->n < Q->n; ++i) {
        if (tester.test(R, knots[i], knots[i + 1]) != 0) continue;
        const double middle = (knots[i] + knots[i + 1]) / 2;
        // Knot insertion does not change the curve. The spans still to be tested in this pass are
        // therefore unaffected, and an open fit keeps the end points and end tangents that were
        // set before the first pass.
        const int inserted = shape == Shape::periodic ? nu_bsp_add_kn_eps(middle, 1, R, NU_tol_knot)
                                                      : nu_bs_add_knot(middle, 1, R, NU_tol_knot);
        if (inserted <= 0) continue;  // too short to halve: left as it is
        // Reached just when the knot went in, so guide points and knots stay one to one.
        insertAfter(guide, guides[i], pointOf(Q, middle));
        added = true;
      }
      // No knot was added, so R is still the curve just solved and tested, and it becomes the
      // result.
      if (!added && R->n < Q->n) {
        result = R;
        R = nullptr;
        nu_db_bs(&Q);
        break;
      }
    }
  }
  // R is still set here when the loop ended with Q or an abort; after an abort Q is null, and so
  // is the value returned.
  if (R) nu_db_bs(&R);
  nu_db_cpl(&guide);
  return result ? result : Q;
}

// The unit direction from control point a to b of bs (by index); false
// when they coincide.
bool controlDirection(const nu_spline* bs, int a, int b, double* D)
{
  nu_V_AmB(nu_bs_node_at(bs, b)->Pw, nu_bs_node_at(bs, a)->Pw, D, bs->dim);
  return nu_V_norm(D, bs->dim) != 0;
}

}  // namespace

// At the knots of Q inside P's range, the plane through Q's point normal to its tangent is cut
// with P, and the cut must lie within tol of that point. Measuring in the plane ignores
// differences in parametrisation along the curve.
int nu_bsP_fits_bsQ(nu_spline* P, nu_spline* Q, double tol)
{
  if (!P || !Q || !P->node0 || !P->noden) return 0;
  const double s = *P->node0->t, e = *P->noden->t;
  // Knots strictly inside (s, e): the span holding s from the right, the
  // one holding e from the left.
  if (!nu_find_cnode_r(s, Q) && !nu_find_cnode(s, Q)) return 1;
  nu_cnode* first = Q->node;
  if (!nu_find_cnode_l(e, Q) && !nu_find_cnode(e, Q)) return 1;
  nu_cnode* last = Q->node;
  std::vector<nu_cnode*> steps{first};
  // steps[0] is the span holding s, whose knot is not inside the range, so count leaves it out.
  // With Q's knots at 0, 1, .. 8 and P on [2, 5], steps holds the knots 2, 3, 4 and count is 2,
  // for the samples 3 and 4.
  for (nu_cnode* c = first; c != last && c->next; c = c->next) steps.push_back(c->next);
  if (steps.back() != last) return 1;
  const int count = static_cast<int>(steps.size()) - 1;
  const int dim = Q->dim;
  Point X(static_cast<std::size_t>(dim)), D(X), Y(X), DY(X);
  for (int k : nu__coarse_to_fine(count)) {
    nu_cnode* c = steps[static_cast<std::size_t>(k)];
    const double b = *c->t;
    Q->node = c;
    if (nu_eval_span_1(b, Q, X.data(), D.data()) != 0) return 0;
    // Without a tangent there is no normal plane, so the span counts as a miss.
    if (!nu_V_norm(D.data(), dim)) return 0;
    // P and Q share their parameter range, so Q's knot is the starting value for the cut.
    double t = b;
    P->node = P->node0;
    nu_cpoint chain[2];
    if (nu_x_sp_pln(P, &t, tol, X.data(), D.data(), nu_set_cp1(&chain[0], &chain[1], Y.data(), DY.data())) <= 0)
      return 0;
    // A distance equal to tol is already a miss, so with tol = 0 no sample passes and refinement
    // runs on towards Q's span count.
    if (nu_v_dist2(X.data(), Y.data(), dim) >= tol * tol) return 0;
  }
  return 1;
}

nu_spline* nu_bs_cub_fit_cpl(const nu_cp_list* list, double tol, const double* T0, int a, const double* T1,
                             int b, unsigned knot_type, int* status)
{
  *status = 0;
  if (!list || list->n < 2 || !list->cp1 || !list->cpn) return nullptr;
  int reported = 0;
  nu_spline* Q = nu_bs_cub_intp_cpl(list, T0, a, T1, b, knot_type, &reported);
  if (reported) *status = 1;
  if (!Q) return nullptr;
  // The dimension comes from Q, not from the list: with knot type 3 the list's points carry an
  // extra parameter value.
  const int dim = Q->dim, last = Q->n + 2;
  std::vector<double> d0(static_cast<std::size_t>(dim)), d1(static_cast<std::size_t>(dim));
  // The first and last legs of the control polygon give the end tangents of a clamped spline. A
  // leg of zero length has no direction to pass on to the fit.
  if (!controlDirection(Q, 0, 1, d0.data()) || !controlDirection(Q, last - 1, last, d1.data())) {
    *status = 3;
    nu_db_bs(&Q);
    return nullptr;
  }
  const int interior = startInteriorSpans(list->n, false);
  const double t0 = *Q->node0->t, tn = *Q->noden->t, h = (tn - t0) / (interior + 1);
  nu_cp_list* guide = startGuide(Q, list->cp1->P, list->cpn->P, interior, t0, h);
  nu_spline* R = nu_bld_bs_kn(dim, nullptr, nullptr, 0, 3, interior + 1, 0, 0, 0);
  // R gets Q's domain, so that a parameter of one curve can be used on the other, both for guide
  // points and for tests.
  nu_set_bs_unif_kn(t0, tn, R);
  // d0 and d1 have unit length, so the fit starts and ends with unit speed whatever the length of
  // Q's end derivatives.
  nu_set_cub_end_coef(R, list->cp1->P, d0.data(), list->cpn->P, d1.data());
  return refineThroughGuides(Q, R, guide, Shape::open, tol, status);
}

nu_spline* nu_bs_cub_fit_pts(const nu_cp_list* list, double tol, const double* T0, int a, const double* T1,
                             int b, int* status)
{
  return nu_bs_cub_fit_cpl(list, tol, T0, a, T1, b, 0, status);
}

nu_curve* nu_crv_cub_fit_cpl(const nu_cp_list* list, double tol, const double* T0, int a, const double* T1,
                             int b, unsigned knot_type, int* status)
{
  nu_spline* bs = nu_bs_cub_fit_cpl(list, tol, T0, a, T1, b, knot_type, status);
  return bs ? nu_crv_bs(bs) : nullptr;
}

nu_spline* nu_bsp_cub_fit_cpl(const nu_cp_list* list, double tol, unsigned knot_type, int* status)
{
  *status = 0;
  if (!list || list->n <= 3 || !list->cp1) return nullptr;
  int reported = 0;
  nu_spline* Q = nu_bsp_cub_intp_cpl(list, knot_type, &reported);
  if (reported) *status = 1;
  if (!Q) return nullptr;
  const int interior = startInteriorSpans(list->n, true);
  const double t0 = *Q->node0->t, tn = *Q->noden->t, h = (tn - t0) / (interior + 1);
  // The list's first point also ends the guide, so the fit closes exactly on it. No end control
  // points are set here, since the periodic solve determines them.
  nu_cp_list* guide = startGuide(Q, list->cp1->P, list->cp1->P, interior, t0, h);
  nu_spline* R = nu_bld_bs_kn(Q->dim, nullptr, nullptr, 0, 3, interior + 1, 0, 2, 0);
  nu_set_bs_unif_kn(t0, tn, R);
  return refineThroughGuides(Q, R, guide, Shape::periodic, tol, status);
}

nu_spline* nu_cub_bs_fit(nu_spline* bs, double tol, int* status)
{
  *status = 0;
  if (!bs || !bs->node0 || !bs->noden || tol <= 0) return nullptr;
  // A tolerance of 0.01 gives 50 samples. The count does not fall below 5, so the division by
  // count - 1 below is well defined.
  const int count = tol > 0.1 ? 17 : tol < 0.0001 ? 1025 : static_cast<int>(0.5 / tol);
  const int dim = bs->dim;
  const double t0 = *bs->node0->t, tn = *bs->noden->t;
  nu_cp_list* samples = nu_bld_cpl(nullptr, nullptr, count, dim);
  nu_cpoint* p = samples->cp1;
  for (int j = 0; j < count && p; ++j, p = p->next) {
    const double f = static_cast<double>(j) / (count - 1);
    double t = t0 * (1 - f) + tn * f;
    // Rounding in the blend could put t just outside the domain.
    t = t < t0 ? t0 : t > tn ? tn : t;
    nu_eval_bs_0(t, bs, p->P);
  }
  // Interpolation refuses consecutive points that coincide, so repeats go first; what remains
  // decides between a fit, a line and a failure.
  nu_cpl_rem_dup(samples);
  nu_spline* fit = nullptr;
  if (samples->n >= 3) {
    int reported = 0;
    if (nu_get_form_bs(bs) <= 0)
      fit = nu_bs_cub_fit_cpl(samples, tol, nullptr, 0, nullptr, 0, 0, &reported);
    else
      fit = nu_bsp_cub_fit_cpl(samples, tol, 0, &reported);
    // The detailed codes of the fit are merged into 2, which can come with a spline or with null.
    if (reported) *status = 2;
  } else if (samples->n == 2) {
    fit = nu_bs_line_2pt(samples->cp1->P, samples->cpn->P, dim);
  } else {
    *status = 1;
  }
  nu_db_cpl(&samples);
  return fit;
}

// Q, the cubic interpolant of the points, serves as the reference for the tolerance test and
// supplies their parameters. R starts with n spans and is fitted anew by least squares after every
// round of halving.
nu_spline* nu_bs_cub_fit_lsq_pts(int dim, int count, double** pts, const double* T0, const double* T1,
                                 double tol, double smooth, int n, const double* v, int* status)
{
  *status = 0;
  if (dim <= 0 || count <= 1 || !pts || n <= 0) {
    *status = 1;
    return nullptr;
  }
  nu_cp_list* list = nu_bld_cpl(nullptr, nullptr, count, dim);
  nu_cpoint* p = list->cp1;
  for (int k = 0; k < count; ++k, p = p->next) nu_V_copy(pts[k], p->P, dim);
  int reported = 0;
  // A given end vector is used as a direction (code 2); otherwise the cubic through the end points
  // supplies the derivative (code 1).
  nu_spline* Q = nu_bs_cub_intp_cpl(list, T0, T0 ? 2 : 1, T1, T1 ? 2 : 1, 0, &reported);
  nu_db_cpl(&list);
  if (!Q) {
    *status = 2;
    return nullptr;
  }
  nu_spline* R = nu_bld_bs_kn(dim, nullptr, nullptr, 0, 3, n, 0, 0, 0);
  if (!R) {
    nu_db_bs(&Q);
    *status = 3;
    return nullptr;
  }
  // The interpolant has one knot per data point, so its knots serve as the points' parameters in
  // the least-squares fit.
  const std::vector<double> par = nu__domain_knots(Q);
  const double t0 = par.front(), tn = par.back();
  nu_set_bs_unif_kn(t0, tn, R);
  if (v) {
    if (std::fabs(v[n] - v[0]) < NU_tol_knot) {
      nu_db_bs(&Q);
      *status = 4;
      return R;
    }
    nu_cnode* c = R->node0->next;
    // Maps v linearly onto the domain and moves interior knots only: v = 0, 1, 4 on [0, 8] puts
    // the knot at 8 * 1 / 4 = 2.
    for (int j = 1; j < n; ++j, c = c->next) *c->t = t0 + (tn - t0) * (v[j] - v[0]) / (v[n] - v[0]);
  }
  nu_spline* result = R;
  {
    SpanTester tester(Q, tol);
    for (;;) {
      if (nu_check_abort()) {
        result = nullptr;
        break;
      }
      // A failed fit ends the loop with status 5, and R is still what is returned.
      if (nu_bs_lsq_fit_1(R, count, pts, par.data(), pts[0], T0, pts[count - 1], T1, smooth / 2, smooth / 2)) {
        *status = 5;
        break;
      }
      const std::vector<double> knots = nu__domain_knots(R);
      bool added = false, converted = true;
      for (std::size_t i = 0; i + 1 < knots.size(); ++i) {
        const int passed = tester.test(R, knots[i], knots[i + 1]);
        if (passed < 0) {
          converted = false;
          break;
        }
        // A missing span too short to take a knot does not count as added, so the loop cannot run
        // on for its sake.
        if (passed == 0 && nu_bs_add_knot((knots[i] + knots[i + 1]) / 2, 1, R, NU_tol_knot) > 0) added = true;
      }
      if (!converted) {
        *status = 6;
        break;
      }
      // Checked before the next fit: for 10 points Q has 9 spans, and R is given up for Q once it
      // has 11.
      if (R->n > Q->n + 1) {
        *status = 7;
        result = Q;
        // Cleared so that the clean-up below does not free the spline being returned.
        Q = nullptr;
        break;
      }
      if (!added) break;
    }
  }
  // R is freed after an abort, where the result is null, and when Q took its place.
  if (result != R) nu_db_bs(&R);
  if (Q) nu_db_bs(&Q);
  return result;
}
