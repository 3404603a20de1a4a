/*
 * Turns the branch records found at a pole into a ring of intersection data points, one for each
 * usable direction in which a curve leaves or reaches the pole. The pole is evaluated first, the
 * finder then lists candidate branches, and those that pass the filters are oriented, checked
 * against the ring for repeats and given a datum on each surface. The finder's list is temporary
 * and freed here, while the ring goes to the caller. An allocation failure stops the loops but
 * keeps the points already linked.
 */
#include "nurbs/ssi/singular_branch_points.h"

#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/surface_lookup.h"
#include "nurbs/ssi/point_rings.h"
#include "nurbs/ssi/singular_points.h"
#include "nurbs/ssi/span_topology.h"
#include "nurbs/surfaces/surface_eval.h"

namespace {

// Values other than 1 and -1 fail as well, so a zero sign, or the 99 stored where no sign was
// computed, never counts as a change.
bool signChanges(int before, int after) { return (before == 1 && after == -1) || (before == -1 && after == 1); }

// The span of srf holding (u, v).
nu_snode* spanHolding(nu_surface* srf, const double* uv)
{
  nu_find_snode(uv[0], uv[1], srf);
  return srf->node;
}

// True when the ring holds a point of the same start/end sense whose
// direction is that of dir.
bool repeats(const nu_xssd* ring, int s_e_i, const double* dir)
{
  if (!ring) return false;
  const nu_xssd* x = ring;
  do {
    // The dot product is a cosine only because both directions are unit vectors. A start and an
    // end along the same direction are different curves, so the sense must agree too.
    if ((x->s_e_i < 0) == (s_e_i < 0) && nu_v_dot(x->dV, dir, 3) > NU_tol_parall) return true;
    x = x->next;
  } while (x != ring);
  return false;
}

void fillDatum(nu_xss_pdat* pd, nu_snode* node, const double* uv, const double* duv, double sign, int sing)
{
  pd->node = node;
  nu_V_copy(uv, pd->pV, 2);
  nu_V_aA(sign, duv, pd->dpV, 2);
  pd->sing = sing;
}

// A branch point with the common fields set and both data empty,
// appended to *ring unless it repeats one there; null when skipped or not
// allocated (*failed then).
nu_xssd* appendBranch(nu_xssd** ring, const nu_xss_sing_pt* b, bool starts, const double* V, nu_spAspB* pair,
                      int V_id, bool* failed)
{
  const double sign = starts ? 1.0 : -1.0;
  double dir[3];
  nu_V_aA(sign, b->dir, dir, 3);
  const int s_e_i = starts ? -2 : 2;
  // Checked before allocating, so a skipped repeat leaves *failed untouched and the caller simply
  // goes on to the next branch.
  if (repeats(*ring, s_e_i, dir)) return nullptr;
  auto* x = static_cast<nu_xssd*>(nu_al_loop(nullptr, nullptr, static_cast<int>(sizeof(nu_xssd))));
  if (!x) {
    *failed = true;
    return nullptr;
  }
  x->spAspB = pair;
  x->V_id = V_id;
  x->s_e_i = s_e_i;
  nu_V_copy(V, x->V, 3);
  nu_V_copy(dir, x->dV, 3);
  *ring = nu_xssd_insert(*ring, x);
  return x;
}

}  // namespace

nu_xssd* nu_bld_xssd_sing1(int which, nu_surface* A, nu_surface* B, nu_snode* nodeR, int edgeG, const double* uvR,
                           nu_spAspB* pair, int V_id)
{
  const bool singularA = which == 1;
  nu_surface* G = singularA ? A : B;
  nu_surface* R = singularA ? B : A;
  double V[3];
  R->node = nodeR;
  if (nu_eval_srf_0(uvR[0], uvR[1], R, V) < 0) return nullptr;
  nu_snode* nodes[4] = {nodeR};
  double u[4] = {uvR[0]}, v[4] = {uvR[1]};
  const int count = nu_equiv_uv_nodes(R, nodes, u, v);

  nu_xssd* ring = nullptr;
  bool failed = false;
  for (int k = 0; k < count && !failed; ++k) {
    // The finder requires the regular surface's current span to contain (u, v), so the node has to
    // be set for each representation before the call. A branch seen again from a neighbouring span
    // is dropped as a repeat.
    R->node = nodes[k];
    int err = 0;
    nu_xss_sing_pt* branches = nu_xss_at_singA(G, edgeG, R, u[k], v[k], &err);
    for (nu_xss_sing_pt* b = err ? nullptr : branches; b && !failed; b = b->next) {
      if (!b->cross || b->kind != 1 || b->degenerate || !signChanges(b->signA_before, b->signA_after)) continue;
      // The branch's cross sign is read with the singular surface first:
      // swapping the surfaces' roles turns the curve's sense.
      const bool starts = singularA == (b->cross == 1);
      nu_xssd* x = appendBranch(&ring, b, starts, V, pair, V_id, &failed);
      if (!x) continue;
      // With A singular, cross 1 starts a curve and the sign is 1; with B singular, cross 1 ends
      // one, and the direction and both parameter directions are negated together.
      const double sign = starts ? 1.0 : -1.0;
      const double uvHere[2] = {u[k], v[k]};
      // The finder always reports the singular surface as its A, so uvA belongs to G whichever of
      // the caller's surfaces that is.
      nu_xss_pdat* onG = singularA ? &x->pdA : &x->pdB;
      nu_xss_pdat* onR = singularA ? &x->pdB : &x->pdA;
      fillDatum(onG, spanHolding(G, b->uvA), b->uvA, b->duvA, sign, 1);
      fillDatum(onR, nodes[k], uvHere, b->duvB, sign, 0);
    }
    nu_db_xss_sing_pt_lst(&branches);
  }
  return ring;
}

nu_xssd* nu_bld_xssd_singAB(nu_surface* A, nu_surface* B, int edgeA, int edgeB, nu_spAspB* pair, int V_id)
{
  // The pole of a collapsed edge: the corner of the domain on that edge.
  auto pole = [](nu_surface* s, int edge, double* P) {
    // The last node is the corner at maximum u and v, which lies on edges 1 and 2; the first node
    // lies on edges 0 and 3. Any point of a collapsed edge gives the pole, so one corner is
    // enough.
    const nu_snode* n = edge == 1 || edge == 2 ? s->noden : s->node0;
    return nu_eval_srf_0(*n->u, *n->v, s, P) >= 0;
  };
  double PA[3], PB[3], V[3];
  if (!pole(A, edgeA, PA) || !pole(B, edgeB, PB)) return nullptr;
  nu_V_mid(PA, PB, V, 3);

  int err = 0;
  nu_xss_sing_pt* branches = nu_xss_at_singAB(A, edgeA, B, edgeB, &err);
  nu_xssd* ring = nullptr;
  bool failed = false;
  for (nu_xss_sing_pt* b = err ? nullptr : branches; b && !failed; b = b->next) {
    if (!b->cross || b->kind != 2 || b->degenerate || !signChanges(b->signA_before, b->signA_after) ||
        !signChanges(b->signB_before, b->signB_after))
      continue;
    const bool starts = b->cross == 1;
    nu_xssd* x = appendBranch(&ring, b, starts, V, pair, V_id, &failed);
    if (!x) continue;
    const double sign = starts ? 1.0 : -1.0;
    fillDatum(&x->pdA, spanHolding(A, b->uvA), b->uvA, b->duvA, sign, 1);
    fillDatum(&x->pdB, spanHolding(B, b->uvB), b->uvB, b->duvB, sign, 1);
  }
  nu_db_xss_sing_pt_lst(&branches);
  return ring;
}
