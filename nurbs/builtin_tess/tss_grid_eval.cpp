// Grid evaluation along iso curves, with Bernstein rows for lists that
// split every span evenly.

#include "nurbs/builtin_tess/tss_grid_eval.h"

#include "nurbs/builtin_tess/tss_face_context.h"
#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/bezier_spans.h"
#include "nurbs/curves/span_lookup.h"
#include "nurbs/surfaces/iso_curves.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The limit concerns the degree along the iso curves only; the direction being walked may have any
// degree.
constexpr int kMaxIsoDegree = 5;

void writePoint(double* out, const double* P, int dim)
{
  // Slots hold three coordinates, so a point of lower dimension is padded with zeros.
  for (int x = 0; x < 3; ++x) out[x] = x < dim ? P[x] : 0.0;
}

// The p + 1 control points of the Bezier span as real points with their
// weights (1 for a polynomial span).
struct BezierSpan {
  std::vector<double> pts;  // (dim + 1) per point: w x, w
  bool rational = false;
  void load(const nu_spline* bez)
  {
    const int dim = bez->dim;
    // Clears what the previous span left, since one BezierSpan is reused for span after span.
    pts.assign(static_cast<std::size_t>((bez->m + 1) * (dim + 1)), 0.0);
    rational = bez->rat != 0;
    const nu_cnode* c = bez->node0;
    for (int i = 0; i <= bez->m && c; ++i, c = c->next) {
      const double w = rational ? c->Pw[dim] : 1.0;
      double* q = &pts[static_cast<std::size_t>(i * (dim + 1))];
      // With rat = -1 the stored coordinates already contain the weight; otherwise they are
      // multiplied here. A point at 3 with weight 2 is kept as 6 and 2 either way, so point() can
      // sum both kinds alike.
      for (int x = 0; x < dim; ++x) q[x] = bez->rat == -1 ? c->Pw[x] : w * c->Pw[x];
      q[dim] = w;
    }
  }
  // The point of the weights B (p + 1 of them), or control point i when B
  // is null.
  void point(const double* B, int i, int p, int dim, double* out) const
  {
    std::vector<double> sum(static_cast<std::size_t>(dim + 1), 0.0);
    for (int k = 0; k <= p; ++k) {
      const double b = B ? B[k] : (k == i ? 1.0 : 0.0);
      if (b == 0.0) continue;
      for (int x = 0; x <= dim; ++x) sum[static_cast<std::size_t>(x)] += b * pts[static_cast<std::size_t>(k * (dim + 1) + x)];
    }
    // The weighted sum is divided by the summed weight only for a rational span; a polynomial one,
    // or a weight sum of 0, divides by 1.
    const double W = rational && sum[static_cast<std::size_t>(dim)] != 0.0 ? sum[static_cast<std::size_t>(dim)] : 1.0;
    double P[3] = {};
    for (int x = 0; x < std::min(dim, 3); ++x) P[x] = sum[static_cast<std::size_t>(x)] / W;
    writePoint(out, P, 3);
  }
};

// Evaluates one iso curve at the values of the list through Bernstein rows
// (steps > 0) or directly; out(k) is the point slot of value k.
template <class Slot>
void evaluateCurve(nu_spline* bs, int n, const double* values, int steps, const std::vector<double>& rows,
                   nu_spline*& bez, BezierSpan& span, Slot out)
{
  const int p = bs->m, dim = bs->dim;
  std::vector<double> P(static_cast<std::size_t>(dim + 1), 0.0);
  // The Bezier buffer outlives this call but this pointer does not, so the first value on a new
  // curve reloads the span instead of reusing the last curve's points.
  const nu_cnode* current = nullptr;
  for (int k = 0; k < n; ++k) {
    const double t = values[k];
    // Direct evaluation serves lists that are not evenly split and values for which no span is
    // found.
    if (steps <= 0 || !nu_find_cnode(t, bs) || !bs->node || !bs->node->next) {
      nu_eval1_0(t, O(bs), P.data());
      writePoint(out(k), P.data(), dim);
      continue;
    }
    if (bs->node != current || !bez) {
      nu_spline* made = nu_bs_sp_to_Bez(bs, bez);
      if (!made) {
        nu_eval1_0(t, O(bs), P.data());
        writePoint(out(k), P.data(), dim);
        // The span was not converted, so forgetting the node makes the next value try again.
        current = nullptr;
        continue;
      }
      bez = made;
      span.load(bez);
      current = bs->node;
    }
    const double a = *current->t, b = *current->next->t;
    const double x = (t - a) / (b - a);
    // At either end of the span the Bezier curve passes through its end control point, so that
    // point is taken without a row.
    if (x < NU_tol_knot) {
      span.point(nullptr, 0, p, dim, out(k));
    } else if (x > 1.0 - NU_tol_knot) {
      span.point(nullptr, p, p, dim, out(k));
    } else {
      // The row of the even split nearest to x (rows are taken in turn in
      // an evenly split span).
      const int r = std::clamp(static_cast<int>(std::lround(x * (steps + 1))), 1, steps);
      // With steps = 3 and x = 0.5, lround(0.5 * 4) = 2 selects the second row, which starts at
      // index p + 1.
      span.point(&rows[static_cast<std::size_t>((r - 1) * (p + 1))], 0, p, dim, out(k));
    }
  }
}

}  // namespace

int nu_tss_uniform_span_steps(int n, const double* values, const nu_surface* srf, int direction)
{
  const std::vector<double> knots = nu__tss_span_knots(srf, direction);
  const int m = static_cast<int>(knots.size()) - 1;
  // The values must divide into whole spans: 9 values over 2 spans give s = 4, and the result is 3
  // inner steps. With s = 1 the result is 0, the same answer as for an uneven list.
  if (m < 1 || n < 2 || (n - 1) % m != 0) return 0;
  const int s = (n - 1) / m;
  for (int a = 0; a < m; ++a) {
    const double start = knots[static_cast<std::size_t>(a)];
    const double len = knots[static_cast<std::size_t>(a + 1)] - start;
    // Both ends of each span are checked, so the list has to start at the first knot, hit every
    // inner knot and stop at the last.
    for (int r = 0; r <= s; ++r)
      if (std::fabs(values[a * s + r] - (start + r * len / s)) > NU_tol_knot) return 0;
  }
  return s - 1;
}

void nu_tss_bernstein_rows(int p, int k, double* rows)
{
  for (int r = 1; r <= k; ++r) {
    const double a = static_cast<double>(r) / (k + 1);
    double* B = rows + (r - 1) * (p + 1);
    // Each later term follows from the one before it. For p = 2 and k = 1, a is 0.5 and the row
    // becomes 0.25, 0.5, 0.25. Since a is at most k / (k + 1), the divisor 1 - a is never zero.
    B[0] = std::pow(1.0 - a, p);
    for (int i = 1; i <= p; ++i) B[i] = B[i - 1] * a * (p - i + 1) / ((1.0 - a) * i);
  }
}

int nu_tss_grid_eval_iso_curves(int nu, int nv, int direction, const double* u, const double* v,
                                nu_surface* srf, double*** rows)
{
  if (!srf || nu < 1 || nv < 1) return -1;
  // Walking v means one iso curve for each v value, running along u, so its degree is mu and the u
  // list is the one tested for even steps.
  const bool walkV = direction == 1;
  const int p = walkV ? srf->mu : srf->mv;
  if (p > kMaxIsoDegree) return -1;
  const int nWalk = walkV ? nv : nu, nEval = walkV ? nu : nv;
  const double* walked = walkV ? v : u;
  const double* evaluated = walkV ? u : v;
  const int steps = nu_tss_uniform_span_steps(nEval, evaluated, srf, walkV ? 0 : 1);
  std::vector<double> bernstein(static_cast<std::size_t>(std::max(steps, 0) * (p + 1)));
  if (steps > 0) nu_tss_bernstein_rows(p, steps, bernstein.data());
  nu_spline* curve = nullptr;
  nu_spline* bez = nullptr;
  BezierSpan span;
  int result = 0;
  for (int w = 0; w < nWalk; ++w) {
    // The previous curve is handed back in, and the one returned takes its place for the next
    // step.
    nu_spline* iso = nu_bs_srf_u_v(walkV ? 1 : 0, walked[w], srf, curve);
    if (!iso) {
      // Leaves the loop rather than the function, so the Bezier span and the last curve are still
      // released below. Rows filled before the failure keep their points.
      result = -1;
      break;
    }
    curve = iso;
    // Slots are indexed u first and v second whichever way the grid is walked, hence the swapped
    // indices.
    evaluateCurve(curve, nEval, evaluated, steps, bernstein, bez, span,
                  [&](int k) { return walkV ? rows[k][w] : rows[w][k]; });
  }
  if (bez) nu_Bez_ret(&bez);
  if (curve) nu_db_bs(&curve);
  return result;
}

int nu_tss_grid_eval_bs_srf(int nu, const double* u, int nv, const double* v, nu_surface* srf,
                            double*** rows)
{
  // Walks the shorter list so that fewer iso curves are built: 10 u values and 4 v values take 4
  // curves, each evaluated 10 times. Equal counts walk u.
  return nu_tss_grid_eval_iso_curves(nu, nv, nv < nu ? 1 : 0, u, v, srf, rows);
}

int nu_tss_grid_eval_bs_srf_u(int nu, const double* u, int nv, const double* v, nu_surface* srf,
                              double*** rows)
{
  return nu_tss_grid_eval_iso_curves(nu, nv, 0, u, v, srf, rows);
}

int nu_tss_grid_eval_bs_srf_v(int nu, const double* u, int nv, const double* v, nu_surface* srf,
                              double*** rows)
{
  return nu_tss_grid_eval_iso_curves(nu, nv, 1, u, v, srf, rows);
}

int nu_tss_grid_eval_nupp(int nu, const double* u, int nv, const double* v, nu_surface* context,
                          double*** rows)
{
  // Despite its type, the argument must point to a nu_tss_obp; a real surface passed here would be
  // misread. A context with a null surface gets -1 from the iso-curve evaluator.
  const auto* obp = reinterpret_cast<const nu_tss_obp*>(context);
  if (!obp) return -1;
  return nu_tss_grid_eval_bs_srf(nu, u, nv, v, obp->srf, rows);
}

std::vector<double> nu__tss_span_knots(const nu_surface* srf, int direction)
{
  std::vector<double> knots;
  if (!srf || !srf->node0 || !srf->noden) return knots;
  const bool alongU = direction == 0;
  const double end = *nu_snode_knot(srf->noden, alongU);
  for (const nu_snode* n = srf->node0; n; n = nu_snode_next(n, alongU)) {
    const double k = *nu_snode_knot(n, alongU);
    // Only strictly larger values are kept, so repeated knots count once: 0, 0, 1, 1, 2 gives 0,
    // 1, 2, that is two spans.
    if (knots.empty() || k > knots.back()) knots.push_back(k);
    // Stops at the knot of the last node, so nodes beyond it add no spans.
    if (k >= end) break;
  }
  return knots;
}

void nu__tss_register_standard_grid_evaluators()
{
  // nu_tss_grid_eval_nupp is left out of this table; it has the same signature but expects a face
  // context in place of the surface.
  const nu_tss_grid_eval_fn standard[4] = {nu_tss_grid_eval_bs_srf, nu_tss_grid_eval_bs_srf_u,
                                           nu_tss_grid_eval_bs_srf_v, nu_tss_grid_eval_fdiff};
  nu__tss_register_grid_evaluators(standard);
}
