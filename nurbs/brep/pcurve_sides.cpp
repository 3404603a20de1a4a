/*
 * Classifies a parameter curve against the four sides of a surface's knot domain, trying for each
 * side a cheap test on the curve's box first and point sampling only when that fails.
 */
#include "nurbs/brep/pcurve_sides.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"

#include <cmath>

namespace {

struct Side {
  int code;
  int coordinate;  // 0 u, 1 v
  double value;
};

// The curve's coordinate at t; false when the evaluation fails.
bool coordinateAt(nu_ob* pcrv, double t, int k, double& out)
{
  double P[3] = {0, 0, 0};
  if (nu_eval1_0(t, pcrv, P) < 0) return false;
  out = P[k];
  return true;
}

bool thinOnSide(const nu_mmbox* box, const Side& s)
{
  // Without a box the decision falls to the sampling test.
  if (!box) return false;
  const double lo = box->min[s.coordinate], hi = box->max[s.coordinate];
  return hi - lo < 2 * NU_tol_machsqrt && std::fabs(0.5 * (lo + hi) - s.value) < NU_tol_machsqrt;
}

bool sampledOnSide(nu_ob* pcrv, const double* dom, const Side& s)
{
  double c = 0;
  // The middle point is tested first, so a curve that merely crosses the side is usually rejected
  // after one evaluation instead of a full sweep.
  if (!coordinateAt(pcrv, 0.5 * (dom[0] + dom[1]), s.coordinate, c) || std::fabs(c - s.value) >= NU_tol_machsqrt)
    return false;
  constexpr int kSamples = 32;
  for (int i = 0; i <= kSamples; ++i) {
    const double t = dom[0] + (dom[1] - dom[0]) * i / kSamples;
    if (!coordinateAt(pcrv, t, s.coordinate, c) || std::fabs(c - s.value) >= NU_tol_machsqrt) return false;
  }
  return true;
}

}  // namespace

int nu_q_pcrv_on_srf_bnd(nu_ob* pcrv, const nu_surface* srf)
{
  if (!pcrv || !srf || !srf->node0 || !srf->noden) return 0;
  double dom[2] = {0, 0};
  if (nu_domain(pcrv, dom) < 0) return 0;
  // The order decides ties: a tiny curve at the corner of minimum u and minimum v matches both
  // sides and yields 1.
  const Side sides[] = {{1, 0, *srf->node0->u}, {2, 1, *srf->node0->v}, {3, 0, *srf->noden->u}, {4, 1, *srf->noden->v}};
  const nu_mmbox* box = nu_box(pcrv);
  for (const Side& s : sides)
    if (thinOnSide(box, s) || sampledOnSide(pcrv, dom, s)) return s.code;
  return 0;
}
