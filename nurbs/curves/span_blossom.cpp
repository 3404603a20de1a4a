/*
 * Copies one span's knots and weighted control points into flat arrays, then evaluates the blossom
 * on them, so evaluation never touches the node chain.
 */
#include "nurbs/curves/span_blossom.h"

#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"

#include <cmath>

int nu__span_load(const nu_spline* bs, const nu_cnode* k, double* K, double* P)
{
  const int m = bs->m, d = bs->dim, width = nu_bs_width(bs);
  const nu_cnode* c = k;
  // Going back m - 1 nodes puts the knot of k at K[m - 1].
  for (int i = 1; i < m && c; ++i) c = c->prev;
  for (int s = 0; s < 2 * m; ++s, c = c ? c->next : nullptr) {
    if (!c || !c->t) return -1;
    K[s] = *c->t;
  }
  c = k;
  for (int i = 0; i <= m; ++i, c = c->next) {
    if (!c || !c->Pw) return -1;
    double* q = P + i * width;
    nu_V_copy(c->Pw, q, width);
    if (bs->rat == 1) nu_V_aA(q[d], q, q, d);
  }
  return 0;
}

void nu__span_blossom(const double* K, const double* P, int m, int width, const double* u,
                      double* work, double* out)
{
  nu_V_copy(P, work, (m + 1) * width);
  // i runs downwards so that work[i - 1] still holds the previous level's point when work[i] is
  // overwritten; an upward loop would mix levels.
  for (int r = 1; r <= m; ++r)
    for (int i = m; i >= r; --i) {
      const double lo = K[i - 1], hi = K[i + m - r];
      if (std::fabs(hi - lo) <= NU_tol_mach) continue;
      const double a = (u[r - 1] - lo) / (hi - lo);
      nu_V_aApbB(1.0 - a, work + (i - 1) * width, a, work + i * width, work + i * width, width);
    }
  nu_V_copy(work + m * width, out, width);
}
