/*
 * Moves coordinate k of each homogeneous control point into the weight slot, closes up the others
 * and settles the sign before the form is computed.
 */
#include "nurbs/ssi/homogeneous_projection.h"

#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"

namespace {

// Copies the source points without coordinate k, k becoming the weight.
void projectControlPoints(const nu_spline* bs, int k, nu_spline* out)
{
  const int d = bs->dim;
  const nu_cnode* src = bs->node0;
  nu_cnode* dst = out->node0;
  for (int i = 0; i < bs->n + bs->m; ++i, src = src->next, dst = dst->next) {
    // With rat 1 the source coordinates are multiplied by the weight first: (2, 3, 4) with weight
    // 2 and k = 2 gives (4, 6) with weight 8.
    const double w = bs->rat == 1 ? src->Pw[d] : 1.0;
    int j = 0;
    for (int c = 0; c < d; ++c)
      if (c != k) dst->Pw[j++] = src->Pw[c] * w;
    dst->Pw[j] = src->Pw[k] * w;
  }
}

void negateWhenStartIsNegative(nu_spline* out)
{
  // Negating coordinates and weight together keeps their quotients, so the projected curve is
  // unchanged.
  if (!(out->node0->Pw[out->dim] < 0.0)) return;
  nu_cnode* c = out->node0;
  for (int i = 0; i < out->n + out->m; ++i, c = c->next)
    for (int j = 0; j <= out->dim; ++j) c->Pw[j] = -c->Pw[j];
}

}  // namespace

nu_spline* nu_bs_proj(const nu_spline* bs, int k)
{
  if (!bs || k < 0 || k >= bs->dim || bs->dim <= 1) return nullptr;
  nu_spline* out = nu_bld_bs_kn(bs->dim - 1, nullptr, nullptr, NU_NOTHING_SPECIAL, bs->m, bs->n, -1, -2, 0);
  nu_set_bs_dup_kn(bs, out);
  projectControlPoints(bs, k, out);
  negateWhenStartIsNegative(out);
  out->form = nu_q_bsp(out, NU_tol_knot, NU_tol_dist);
  return out;
}
