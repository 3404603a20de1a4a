/*
 * Reduces a spline to one sign against a plane, ending at the first control point that touches it
 * or disagrees with an earlier one.
 */
#include "nurbs/cci/plane_side.h"

#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/curves/procedural_splines.h"

namespace {

// Sign of (point - P0).N of a stored control point.
int pointSign(const nu_spline* bs, const double* Pw, const double* P0, const double* N)
{
  const int dim = bs->dim;
  const double w = bs->rat == -1 ? Pw[dim] : 1.0;
  double s = 0;
  for (int i = 0; i < dim; ++i) s += (Pw[i] - w * P0[i]) * N[i];
  // The sum is w times the real distance, so a negative weight turns its sign: Pw = -3 with w = -1
  // is the real 3, which against P0 = 2 and N = 1 sums to -1 and becomes 1.
  if (w < 0) s = -s;
  return s > 0 ? 1 : (s < 0 ? -1 : 0);
}

}  // namespace

int nu_q_bs_pl(const double* P0, const double* N, nu_spline* bs, int side)
{
  if (!bs || !P0 || !N || !bs->node0) return -2;
  if (nu_q_bs_prc(bs)) return nu_q_prc_bs_pl(P0, N, bs, side);
  int answer = -2;
  for (nu_cnode* node = bs->node0; node && node->Pw; node = node->next) {
    if (side == -1 && node == bs->node0) continue;
    if (side == 1 && !(node->next && node->next->Pw)) continue;
    const int sign = pointSign(bs, node->Pw, P0, N);
    if (answer == -2)
      answer = sign;
    else if (sign != answer || sign == 0)
      answer = 0;
    if (answer == 0) break;
  }
  return answer;
}
