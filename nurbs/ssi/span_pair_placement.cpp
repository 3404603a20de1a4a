#include "nurbs/ssi/span_pair_placement.h"

#include "nurbs/core/singular_points.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/surface_lookup.h"
#include "nurbs/project/closest_surface_points.h"
#include "nurbs/ssi/point_data.h"
#include "nurbs/ssi/singular_points.h"
#include "nurbs/surfaces/intersection_directions.h"
#include "nurbs/surfaces/surface_eval.h"

#include <cmath>

namespace {

// Moves the parameters of one point datum onto the patch point closest to
// V when that point lies within tol of V. Returns 1 when moved.
int moveOntoPatch(nu_surface* patch, const double* V, double tol, nu_xss_pdat* d, int* status)
{
  double uv[2] = {d->pV[0], d->pV[1]};
  int st = 0;
  if (!nu_cls_pt_srf(patch, V, uv, &st)) {
    if (st && status) *status = st;
    return 0;
  }
  double P[3];
  if (nu_eval_srf_0(uv[0], uv[1], patch, P) < 0) return 0;
  const double d2 = (P[0] - V[0]) * (P[0] - V[0]) + (P[1] - V[1]) * (P[1] - V[1]) + (P[2] - V[2]) * (P[2] - V[2]);
  if (d2 > tol * tol) return 0;
  d->pV[0] = uv[0], d->pV[1] = uv[1];
  return 1;
}

// The side of srf's pole that uv lies on: the highest side flagged (3, 2,
// 1, else 0), or -1 when uv is not a singular point of srf.
int poleSide(const nu_surface* srf, const double* uv)
{
  int flags[4] = {0, 0, 0, 0};
  if (!nu_q_srf_singular_pt(srf, uv, flags)) return -1;
  for (int e = 3; e > 0; --e)
    if (flags[e]) return e;
  return 0;
}

// Pulls uv into srf's current span when it lies within NU_tol_knot of it
// (the branch search wants the point inside the span it is given).
void clampIntoCurrentSpan(const nu_surface* srf, double* uv)
{
  const nu_snode* n = srf->node;
  if (!n || !n->unext || !n->vnext) return;
  const double lo[2] = {*n->u, *n->v}, hi[2] = {*n->unext->u, *n->vnext->v};
  for (int k = 0; k < 2; ++k) {
    if (uv[k] < lo[k] && lo[k] - uv[k] <= NU_tol_knot) uv[k] = lo[k];
    if (uv[k] > hi[k] && uv[k] - hi[k] <= NU_tol_knot) uv[k] = hi[k];
  }
}

// The branches of the intersection at the pole of patch (on side), where
// other passes through regularly at uvOther: other's current span is set to
// the one in the middle of otherPatch for the search and restored after.
// Null when there is none or the search fails.
nu_xss_sing_pt* branchesAtPole(nu_surface* patch, int side, nu_surface* other, const nu_surface* otherPatch,
                               const double* uvOther)
{
  const double mid[2] = {0.5 * (*otherPatch->node0->u + *otherPatch->noden->u),
                         0.5 * (*otherPatch->node0->v + *otherPatch->noden->v)};
  nu_snode* saved = other->node;
  nu_find_snode(mid[0], mid[1], other);
  double uv[2] = {uvOther[0], uvOther[1]};
  clampIntoCurrentSpan(other, uv);
  int err = 0;
  nu_xss_sing_pt* list = nu_xss_at_singA(patch, side, other, uv[0], uv[1], &err);
  other->node = saved;
  if (err) nu_db_xss_sing_pt_lst(&list);
  return list;
}

// A branch a curve can follow through the pole: transversal, from the one
// pole search, with a direction, and with the tangency changing sign.
bool usableBranch(const nu_xss_sing_pt* r)
{
  return r->cross != 0 && r->kind == 1 && !r->degenerate &&
         ((r->signA_before == 1 && r->signA_after == -1) || (r->signA_before == -1 && r->signA_after == 1));
}

// Among the usable branches whose cross is leaving exactly when x starts
// there, the one best aligned with x's direction (taken against the branch
// when x arrives along it); its alignment must exceed NU_tol_parall. The
// first of equals wins; null when none qualifies.
const nu_xss_sing_pt* branchAlongPoint(const nu_xss_sing_pt* list, const nu_xssd* x, int leaving)
{
  const bool start = x->s_e_i < 0;
  const nu_xss_sing_pt* best = nullptr;
  double bestDot = 0.0;
  for (const nu_xss_sing_pt* r = list; r; r = r->next) {
    if (!usableBranch(r) || (r->cross == leaving) != start) continue;
    double d = r->dir[0] * x->dV[0] + r->dir[1] * x->dV[1] + r->dir[2] * x->dV[2];
    if (r->cross != leaving) d = -d;
    if (!best || d > bestDot) best = r, bestDot = d;
  }
  return best && bestDot > NU_tol_parall ? best : nullptr;
}

// Moves the point datum d of x, singular on srf, onto the branch of the
// intersection it follows at srf's pole in patch; other is the other whole
// surface, passing through the pole at uvOther in otherPatch. leaving is
// the cross of a branch a curve leaves by on this surface (+1 on A, -1 on
// B, whose normals' product runs the other way). Returns 1 when moved.
int moveAlongPoleBranch(const nu_surface* srf, nu_surface* patch, nu_surface* other, const nu_surface* otherPatch,
                        const double* uvOther, int leaving, nu_xssd* x, nu_xss_pdat* d)
{
  const int side = poleSide(srf, d->pV);
  if (side < 0) return 0;
  nu_xss_sing_pt* list = branchesAtPole(patch, side, other, otherPatch, uvOther);
  const nu_xss_sing_pt* branch = branchAlongPoint(list, x, leaving);
  if (branch) d->pV[0] = branch->uvA[0], d->pV[1] = branch->uvA[1];
  nu_db_xss_sing_pt_lst(&list);
  return branch ? 1 : 0;
}

// The intersection direction from the patches' normals, then the parameter
// directions on both patches. 0 when a parameter direction fails.
int redoDirections(nu_surface* patchA, nu_surface* patchB, nu_xssd* x, int* status)
{
  double NA[3], NB[3];
  if (nu_eval_srf_n(x->pdA.pV[0], x->pdA.pV[1], patchA, NA) >= 0 &&
      nu_eval_srf_n(x->pdB.pV[0], x->pdB.pV[1], patchB, NB) >= 0) {
    const double T[3] = {NB[1] * NA[2] - NB[2] * NA[1], NB[2] * NA[0] - NB[0] * NA[2], NB[0] * NA[1] - NB[1] * NA[0]};
    const double l = std::sqrt(T[0] * T[0] + T[1] * T[1] + T[2] * T[2]);
    if (l > NU_tol_machsqrt)
      for (int i = 0; i < 3; ++i) x->dV[i] = T[i] / l;
  }
  nu_surface* patch[2] = {patchA, patchB};
  nu_xss_pdat* d[2] = {&x->pdA, &x->pdB};
  for (int s = 0; s < 2; ++s) {
    double P[3], Su[3], Sv[3];
    if (nu_eval_srf_1(d[s]->pV[0], d[s]->pV[1], patch[s], P, Su, Sv) < 0) return 0;
    int st = 0;
    nu_set_ssx_pdir(x->dV, Su, Sv, d[s]->dpV, &st);
    if (st) {
      if (status) *status = st;
      return 0;
    }
  }
  return 1;
}

}  // namespace

int nu_xssd_adj_to_spsp(nu_surface* srfA, nu_surface* srfB, nu_surface* patchA, nu_surface* patchB, nu_xssd* x,
                        nu_spAspB* pair, double tol, int* status)
{
  if (!x || !patchA || !patchB) return 0;
  x->spAspB = pair;
  const int inA = nu_q_uv_in_span(patchA->node0, x->pdA.pV[0], x->pdA.pV[1], NU_tol_knot);
  const int inB = nu_q_uv_in_span(patchB->node0, x->pdB.pV[0], x->pdB.pV[1], NU_tol_knot);
  // Regular surfaces first: the branches at a pole are searched where the
  // other surface passes through its own span of the pair.
  if (!inA && !x->pdA.sing && !moveOntoPatch(patchA, x->V, tol, &x->pdA, status)) return 0;
  if (!inB && !x->pdB.sing && !moveOntoPatch(patchB, x->V, tol, &x->pdB, status)) return 0;
  if (!inA && x->pdA.sing && (!srfA || !srfB ||
                              !moveAlongPoleBranch(srfA, patchA, srfB, patchB, x->pdB.pV, 1, x, &x->pdA)))
    return 0;
  if (!inB && x->pdB.sing && (!srfA || !srfB ||
                              !moveAlongPoleBranch(srfB, patchB, srfA, patchA, x->pdA.pV, -1, x, &x->pdB)))
    return 0;
  if (x->pdA.sing || x->pdB.sing || x->ss_tan) return 1;
  return redoDirections(patchA, patchB, x, status);
}
