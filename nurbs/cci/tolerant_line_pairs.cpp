/*
 * Solves pairs of one-span splines without a tree, choosing the solver by spline type. For two
 * lines, a fixed set of candidate places is computed as fractions along both segments. Every
 * candidate goes into a table, and those closer than eps also become entries in a private list.
 * That list gets its flags from the curves and from the table, and is then merged into the
 * caller's header.
 */
#include "nurbs/cci/tolerant_line_pairs.h"

#include "nurbs/cci/candidate_tables.h"
#include "nurbs/cci/point_lists.h"
#include "nurbs/cci/line_arc_curve_pairs.h"
#include "nurbs/cci/tolerant_curve_pairs.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/curve_eval.h"

#include <algorithm>
#include <cmath>

namespace {

struct Segment {
  double a, b;  // parameters of the ends
  double P0[3] = {0, 0, 0}, P1[3] = {0, 0, 0};
};

Segment segmentOf(nu_spline* bs)
{
  Segment g{*bs->node0->t, *bs->noden->t};
  nu_cnode* saved = bs->node;
  nu_eval_bs_0(g.a, bs, g.P0);
  nu_eval_bs_0(g.b, bs, g.P1);
  bs->node = saved;
  return g;
}

void at(const Segment& g, double f, double* P)
{
  for (int k = 0; k < 3; ++k) P[k] = g.P0[k] + f * (g.P1[k] - g.P0[k]);
}

// Measures the gap to an end in parameter units, f times the length of the domain. A fraction
// slightly below 0 or above 1 thus lands on the end and passes the range tests of the callers.
double snapFraction(double f, const Segment& g)
{
  const double len = g.b - g.a;
  if (std::fabs(f) * len < NU_tol_knot) return 0.0;
  if (std::fabs(f - 1) * len < NU_tol_knot) return 1.0;
  return f;
}

double dot3(const double* x, const double* y) { return x[0] * y[0] + x[1] * y[1] + x[2] * y[2]; }

}  // namespace

int nu_q_bs_line(const nu_spline* bs)
{
  return bs && (bs->ctype == NU_LINE || (bs->m == 1 && bs->n == 1 && bs->rat == 0)) ? 1 : 0;
}

void nu_x_ln_ln_eps(nu_spline* X, nu_spline* Y, nu_xcc_header* hdr, int swap, int* err)
{
  *err = 0;
  // Work with A and B directly: swap 0 means Y is A.
  const Segment A = segmentOf(swap ? X : Y), B = segmentOf(swap ? Y : X);
  const double eps2 = hdr->eps * hdr->eps;
  // A separate list keeps the flag passes below off entries the caller's header already holds.
  nu_xcc_header* list = nu_bld_ccxh_eps(hdr->crvA, hdr->crvB, hdr->eps, nullptr);
  nu_ccxd_eps* cursor = nullptr;
  nu_ccx_brk table;
  auto candidate = [&](double fa, double fb) {
    double PA[3], PB[3], D[3];
    at(A, fa, PA);
    at(B, fb, PB);
    for (int k = 0; k < 3; ++k) D[k] = PA[k] - PB[k];
    const double d2 = dot3(D, D);
    const double s = A.a + fa * (A.b - A.a), t = B.a + fb * (B.b - B.a);
    // Recorded before the eps test, since places beyond eps are needed to tell where the segments
    // part.
    nu_ccx_brk_add(&table, s, t, 0, d2);
    if (d2 >= eps2) return;
    nu_ccxd_eps* e = nu_bld_ccxd_eps(nullptr, nullptr, s, t, PA, PB, std::sqrt(d2), 0, 3);
    nu_ccxd_ins_eps(list, &cursor, &e);
  };
  double u[3], v[3], w[3];  // B's direction, A's direction, B0 - A0
  for (int k = 0; k < 3; ++k) {
    u[k] = B.P1[k] - B.P0[k];
    v[k] = A.P1[k] - A.P0[k];
    w[k] = B.P0[k] - A.P0[k];
  }
  const double uu = dot3(u, u), vv = dot3(v, v), uv = dot3(u, v);
  // Dividing by the smaller squared length makes the parallel test on det independent of scale. A
  // segment of zero length skips this step.
  const double m = std::min(uu, vv);
  if (m > 0) {
    const double a = uu / m, b = uv / m, c = vv / m, det = b * b - a * c;
    if (std::fabs(det) > NU_tol_mach10) {
      // A0 + fa v = B0 + fb u, least squares.
      const double wv = dot3(w, v) / m, wu = dot3(w, u) / m;
      // With A from (0,0) to (2,0) and B from (1,-1) to (1,1), a = c = 1, b = 0 and det = -1; wv =
      // 0.5 and wu = -0.5 give fa = fb = 0.5, the crossing at (1,0).
      const double fa = snapFraction((a * wv - b * wu) / -det, A), fb = snapFraction((b * wv - c * wu) / -det, B);
      if (fa >= 0 && fa <= 1 && fb >= 0 && fb <= 1) candidate(fa, fb);
    }
  }
  for (double fa : {0.0, 1.0})
    for (double fb : {0.0, 1.0}) candidate(fa, fb);
  if (uu > NU_tol_dist2)
    for (double fa : {0.0, 1.0}) {
      double r[3];
      for (int k = 0; k < 3; ++k) r[k] = A.P0[k] + fa * v[k] - B.P0[k];
      // Foot of an end of A on B: for B from (0,0) to (4,0) and the end (1,1), 4 / 16 = 0.25. Feet
      // outside the segment are dropped, as the end pairs cover that case.
      const double fb = snapFraction(dot3(r, u) / uu, B);
      if (fb >= 0 && fb <= 1) candidate(fa, fb);
    }
  if (vv > NU_tol_dist2)
    for (double fb : {0.0, 1.0}) {
      double r[3];
      for (int k = 0; k < 3; ++k) r[k] = B.P0[k] + fb * u[k] - A.P0[k];
      const double fa = snapFraction(dot3(r, v) / vv, A);
      if (fa >= 0 && fa <= 1) candidate(fa, fb);
    }
  nu_ccxd_prop(list, err);
  nu_ccx_brk_flags(list, eps2, &table);
  nu_Hcc_merge(hdr, &list->ccxd0);
  nu_db_ccxh_eps(&list);
}

int nu_x_bs_bs_spec_eps(nu_xcc_header* hdr, int* err)
{
  *err = 0;
  nu_spline* A = reinterpret_cast<nu_curve*>(hdr->crvA)->bs;
  nu_spline* B = reinterpret_cast<nu_curve*>(hdr->crvB)->bs;
  const bool lineA = nu_q_bs_line(A) != 0, lineB = nu_q_bs_line(B) != 0;
  int e = 0;
  // Two lines must be tested first, since the single-line branches would also accept them. The
  // line or arc goes in as first argument, and swap is 1 when it comes from crvA, except for two
  // lines, which are passed as B, A with 0.
  if (lineA && lineB)
    nu_x_ln_ln_eps(B, A, hdr, 0, &e);
  else if (lineA)
    nu_x_ln_bs_eps(A, B, hdr, 1, &e);
  else if (lineB)
    nu_x_ln_bs_eps(B, A, hdr, 0, &e);
  else if (A->ctype == NU_CIRCLE)
    nu_x_carc_bs_eps(A, B, hdr, 1, &e);
  else if (B->ctype == NU_CIRCLE)
    nu_x_carc_bs_eps(B, A, hdr, 0, &e);
  else
    return 0;
  if (e) *err = 1;
  return 1;
}
