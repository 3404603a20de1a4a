/*
 * Builds splines from points and derivatives by turning derivative values into control points. The
 * general interpolant takes its data from a point grid and appends nodes in knot order, while the
 * end-condition routines solve for control points from an end inwards, where each result depends
 * on those before it. The surface-normal builder makes two tangents and hands them to the
 * equal-leg builder. Builders leave the span hint on the first node, and routines that may change
 * an existing spline drop its box.
 */
#include "nurbs/curves/hermite_bezier.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/polynomial_roots.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/setup_helpers.h"

#include <cmath>
#include <vector>

namespace {

// (d - k)! / d!
double fallingInverse(int d, int k)
{
  // For d = 5 and k = 2 this is 1 / (5 · 4) = 0.05. k must not exceed d, or a factor becomes zero.
  double v = 1.0;
  for (int i = 0; i < k; ++i) v /= d - i;
  return v;
}

double power(double x, int k)
{
  // The power 0 gives 1 even for x = 0. The Hermite sum relies on it: at the first and last
  // parameter the missing neighbour has distance 0, and only the terms without it remain.
  double v = 1.0;
  for (int i = 0; i < k; ++i) v *= x;
  return v;
}

const nu_spt* gridPoint(const nu_sp_array* data, int order, int param)
{
  // Rows along v are parameters and steps along u are derivative orders; a grid that ends early
  // gives null.
  const nu_spt* p = data->sp1;
  for (int i = 0; p && i < param; ++i) p = p->vnext;
  for (int k = 0; p && k < order; ++k) p = p->unext;
  return p;
}

// The control point C_{i,j} of the Hermite spline: the polar form of the
// Taylor polynomial at t_i with r - j arguments t_{i-1} and j arguments
// t_{i+1} (absent neighbours count as t_i).
void hermitePoint(const nu_sp_array* data, int i, int j, int r, double dm, double dp, int dim,
                  double* out)
{
  const int d = 2 * r + 1;
  nu_V_zero(out, dim);
  for (int k = 0; k <= r - j; ++k)
    for (int l = 0; l <= j; ++l) {
      // For r = 1 the degree is 3, so j = 1 with dp = 0.6 gives P + (0.6 / 3) P' = P + 0.2 P'. The
      // order k + l never exceeds r, the highest one the grid must hold.
      const double c = NU_binom[r - j][k] * NU_binom[j][l] * power(dm, k) * power(dp, l) *
                       fallingInverse(d, k + l);
      nu_V_peq(c, gridPoint(data, k + l, i)->P, out, dim);
    }
}

}  // namespace

nu_spline* nu_bs_hrm_intp(int q, int r, int dim, const double* params, const nu_sp_array* data)
{
  if (q < 2 || r < 0 || 2 * r + 1 > 64 || !params || !data || !data->sp1 || data->dim != dim ||
      data->nu < r + 1 || data->nv < q)
    return nullptr;
  // Written as a negated comparison so that a NaN parameter is refused too.
  for (int i = 0; i + 1 < q; ++i)
    if (!(params[i + 1] - params[i] > NU_tol_knot)) return nullptr;
  // This makes n + d = (r + 1) q control points, r + 1 for each parameter. Three points with first
  // derivatives (q = 3, r = 1) give degree 3, 3 spans and 6 control points.
  const int d = 2 * r + 1, n = (r + 1) * (q - 2) + 1;
  nu_spline* bs = nu_bld_bs_kn(dim, nullptr, nullptr, 0, d, n, 0, 0, 0);
  if (!bs) return nullptr;
  std::vector<double> C(static_cast<std::size_t>(dim));
  for (int i = 0; i < q; ++i) {
    const double dm = i > 0 ? params[i - 1] - params[i] : 0.0;
    const double dp = i + 1 < q ? params[i + 1] - params[i] : 0.0;
    for (int j = 0; j <= r; ++j) {
      hermitePoint(data, i, j, r, dm, dp, dim, C.data());
      const int s = i * (r + 1) + j;  // control point index from node0
      if (s == 0) {
        nu_set_cnode_1(bs, params[0], C.data(), 1.0);
        continue;
      }
      // The knot of node s: t_i for the interior runs, t_{q-1} from noden.
      const int knotIndex = s >= n ? q - 1 : (s - 1) / (r + 1) + 1;
      // A knot is passed only when it differs from the previous node's, and null repeats it. With
      // q = 3 and r = 1 the nodes 0 to 5 have the knot indices 0, 1, 1, 2, 2, 2, so the interior
      // knot is double.
      const int previous = s - 1 >= n ? q - 1 : (s - 1 == 0 ? 0 : (s - 2) / (r + 1) + 1);
      nu_set_cnode_2(bs, knotIndex != previous ? &params[knotIndex] : nullptr, C.data(), 1.0);
    }
  }
  bs->node = bs->node0;
  return bs;
}

nu_spline* nu_Bez_end_cond(nu_spline* bez, const double* const* start, const double* const* end,
                           int s, int p, int dim)
{
  // s = 0 takes all control points from the end and s = p + 1 all from the start, yet both arrays
  // must be given.
  if (p < 1 || p > 32 || s < 0 || s > p + 1 || !start || !end) return nullptr;
  if (bez) {
    if (bez->m != p || bez->dim != dim || bez->rat != 0 || bez->n != 1) return nullptr;
  } else {
    bez = nu_Bez_get(p, 0, 0, dim);
    if (!bez) return nullptr;
  }
  std::vector<double*> C(static_cast<std::size_t>(p + 1));
  nu_cnode* c = bez->node0;
  for (int i = 0; i <= p; ++i, c = c->next) C[i] = c->Pw;
  const double delta = *bez->noden->t - *bez->node0->t;
  // The i-th derivative fixes the i-th difference of the control points, which is solved for C[i];
  // the lower ones must be ready, hence the rising order. With p = 3, delta = 1 and derivatives 0,
  // 3, 6 this gives C0 = 0, C1 = 1 and C2 = 6/6 + 2 · 1 - 0 = 3.
  for (int i = 0; i < s; ++i) {
    nu_V_aA(power(delta, i) * fallingInverse(p, i), start[i], C[i], dim);
    for (int j = 1; j <= i; ++j)
      nu_V_peq((j % 2 ? 1.0 : -1.0) * NU_binom[i][j], C[i - j], C[i], dim);
  }
  // The same from the other end: the negative delta accounts for walking backwards, and C[p] down
  // to C[s] are filled.
  for (int i = 0; i <= p - s; ++i) {
    nu_V_aA(power(-delta, i) * fallingInverse(p, i), end[i], C[p - i], dim);
    for (int j = 1; j <= i; ++j)
      nu_V_peq((j % 2 ? 1.0 : -1.0) * NU_binom[i][j], C[p - i + j], C[p - i], dim);
  }
  nu_db_mmbox(&bez->box, dim);
  bez->node = bez->node0;
  return bez;
}

nu_spline* nu_Bez_end_dir(const double* P0, const double* T0, const double* P1, const double* T1,
                          int dim)
{
  // The buffers hold three values, so dim must be at most 3.
  double sum[3], D[3];
  nu_V_ApB(T0, T1, sum, dim);
  nu_V_AmB(P0, P1, D, dim);
  double roots[2];
  // The middle leg has length s when |D + s (T0 + T1)|² = s². For P0 = (0, 0), P1 = (3, 0) and
  // both directions (1, 0) this is 3 s² - 12 s + 9 = 0 with roots 1 and 3; s = 1 spaces the points
  // evenly.
  const int count =
      nu_quad_zero(nu_v_dot(sum, sum, dim) - 1, 2 * nu_v_dot(D, sum, dim), nu_v_dot(D, D, dim), roots);
  double s = -1;
  for (int i = 0; i < count && s < 0; ++i)
    if (roots[i] >= 0) s = roots[i];
  // Refuses a zero root as well, which coincident end points produce.
  if (!(s > 0)) return nullptr;
  nu_spline* bez = nu_Bez_get(3, 0, 0, dim);
  if (!bez) return nullptr;
  nu_cnode* c = bez->node0;
  nu_V_copy(P0, c->Pw, dim);
  nu_V_ApbB(P0, s, T0, c->next->Pw, dim);
  nu_V_ApbB(P1, -s, T1, c->next->next->Pw, dim);
  nu_V_copy(P1, c->next->next->next->Pw, dim);
  bez->node = bez->node0;
  return bez;
}

nu_spline* nu_bez_cub_2p2n(const double* P0, const double* P1, const double* N0, const double* N1,
                           int* status)
{
  *status = 0;
  double chord[3], u[3], T[2][3];
  nu_V_AmB(P1, P0, chord, 3);
  bool ok = nu_V_unit_eps(chord, u, 3, NU_tol_dist) != 0;
  const double* N[2] = {N0, N1};
  for (int i = 0; i < 2 && ok; ++i) {
    double a[3], b[3];
    nu_V_AxB(u, N[i], a);
    // N x (u x N) is the chord without its part along N, times |N|², so N need not have unit
    // length. It vanishes when the chord is parallel to the normal, and then no tangent exists.
    nu_V_AxB(N[i], a, b);
    ok = nu_V_unit_eps(b, T[i], 3, NU_tol_dist) != 0;
  }
  nu_spline* bez = ok ? nu_Bez_end_dir(P0, T[0], P1, T[1], 3) : nullptr;
  if (!bez) *status = 1;
  return bez;
}

nu_spline* nu_bs_cub_rB(const double* P0, const double* P1, const double* P2, const double* P3,
                        double w1, double w2, double t0, double t1, int dim)
{
  nu_spline* bs = nu_bld_bs_kn(dim, nullptr, nullptr, 0, 3, 1, 1, 0, 0);
  if (!bs) return nullptr;
  nu_set_cnode_1(bs, t0, P0, 1.0);
  // t1 is given once and repeated by the two null knots, which clamps the end.
  nu_set_cnode_2(bs, &t1, P1, w1);
  nu_set_cnode_2(bs, nullptr, P2, w2);
  nu_set_cnode_2(bs, nullptr, P3, 1.0);
  bs->node = bs->node0;
  return bs;
}

void nu_bs_set_end_der(nu_spline* bs, int count, double** vectors, int end)
{
  if (!bs || !bs->node0 || !bs->noden || count < 1 || count > bs->m + 1) return;
  // Vectors have the width of a stored control point, which need not equal dim.
  const int width = nu_bs_width(bs), m = bs->m;
  // The control points from the chosen end inwards, and the knots there.
  std::vector<double*> C(static_cast<std::size_t>(count));
  nu_cnode* c = end ? bs->noden : bs->node0;
  // noden is the first of the m nodes at the end knot, so m - 1 steps reach the last control
  // point.
  if (end)
    for (int k = 1; k < m; ++k) c = c->next;  // the last control point
  for (int i = 0; i < count && c; ++i, c = end ? c->prev : c->next) C[i] = c->Pw;
  const nu_cnode* knotEnd = end ? bs->noden : bs->node0;
  std::vector<double> V(static_cast<std::size_t>(count * width));
  for (int j = 0; j < count; ++j) nu_V_copy(vectors ? vectors[j] : C[j], &V[j * width], width);
  // Turns derivatives into control points in count - 1 passes over the copy V. j runs downwards so
  // that V[j - 1] still holds the previous pass's value. A cubic on [0, 1] with 0, 3, 6 gives V2 =
  // 6/2 + 3 = 6 and V1 = 3/3 + 0 = 1, then V2 = 6/3 + 1 = 3. At the far end delta is negative,
  // which turns the direction round.
  for (int k = 1; k < count; ++k) {
    const nu_cnode* kn = knotEnd;
    for (int i = 0; i < k; ++i) kn = end ? kn->prev : kn->next;
    const double delta = *kn->t - *knotEnd->t;
    for (int j = count - 1, p = m - count + 1 + k; j >= k; --j, ++p) {
      double* Vj = &V[j * width];
      nu_V_aA(delta / p, Vj, Vj, width);
      nu_V_peq(1.0, &V[(j - 1) * width], Vj, width);
    }
  }
  // C was not touched until now, so the caller's vectors can receive the old control points before
  // they are replaced.
  for (int j = 0; j < count; ++j) {
    if (vectors) nu_V_copy(C[j], vectors[j], width);
    nu_V_copy(&V[j * width], C[j], width);
  }
  nu_db_mmbox(&bs->box, bs->dim);
}
