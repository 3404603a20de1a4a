/*
 * Builds a surface offset along a base's unit normal and answers its evaluation and box callbacks.
 * The builder tries an exact analytic offset on request; otherwise it makes a degree-1 skeleton,
 * hangs a record on it and fills its net by evaluating through that record. Evaluation reads the
 * base anew on each call, and the callbacks recognise an offset by the evaluate pointer in its
 * record. Derivative evaluation leaves the current nodes of both surfaces on the bi-spans it used.
 */
#include "nurbs/surfaces/procedural_offsets.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/sub_structures.h"
#include "nurbs/curves/surface_conversions.h"
#include "nurbs/curves/surface_lookup.h"
#include "nurbs/surfaces/analytic_descriptions.h"
#include "nurbs/surfaces/offset_surfaces.h"
#include "nurbs/surfaces/partials_grid.h"
#include "nurbs/surfaces/procedural_records.h"
#include "nurbs/surfaces/procedural_skeletons.h"
#include "nurbs/surfaces/procedural_surfaces.h"
#include "nurbs/surfaces/sub_surfaces.h"
#include "nurbs/surfaces/surface_box.h"
#include "nurbs/surfaces/surface_eval.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kProceduralKind = 38;

// ---- the record's slots ------------------------------------------------------

int evaluateSlot(double u, double v, int uorder, int vorder, nu_surface* srf, double** out)
{
  // The adapter turns the evaluator's 1 for success into the slot's 0. It copies nothing on
  // failure, so the skeleton's fallback values do not reach callers of this slot.
  return nu__prc_rect_from_triangle(nu_eval_srf_off, u, v, uorder, vorder, srf, out);
}

void destroySlot(nu_prc_srf** rec) { nu_db_prc_sf_off(*rec); }

// The payload, or null when the surface has no record or one from another builder. A record of
// kind 38 may carry a different payload, so the evaluate pointer is compared before the untyped
// data are cast. Copies made by nu__prc_srf_attach_copy pass the test because they keep the table.
nu_srf_off_data* offsetData(nu_surface* srf)
{
  nu_prc_srf* rec = nu_get_srf_prc(srf);
  return rec && rec->fns && rec->fns->eval == evaluateSlot ? static_cast<nu_srf_off_data*>(rec->data) : nullptr;
}

// ---- exact offsets of analytic bases ---------------------------------------------

// 1 with *out set when the base's type has an exact offset (out null when
// that builder built nothing), 0 for other types, -1 on a reported failure.
int analyticOffset(nu_surface* base, double d, nu_surface** out)
{
  nu_surface* (*build)(nu_surface*, double, int*) = nullptr;
  switch (nu_get_srf_type(base)) {
    case NU_PLANE:
    case NU_PLNQUAD: build = nu_pln_off; break;
    case NU_CYLINDER: build = nu_cyl_off; break;
    case NU_CONE: build = nu_cne_off; break;
    case NU_SPHERE: build = nu_sph_off; break;
    case NU_TORUS: build = nu_tor_off; break;
    default: return 0;
  }
  int status = 0;
  *out = build(base, d, &status);
  // On an error status whatever the builder returned is freed here, so the caller has nothing to
  // release.
  if (status != 0) {
    nu_db_srf(out);
    return -1;
  }
  return 1;
}

// ---- evaluation --------------------------------------------------------------------

// How the normal is formed: Su x Sv, or at a collapsed edge from the mixed
// partial, whose cross product with the other partial has the sign of
// Su x Sv on the inside only at a minimum edge (near a maximum edge the
// vanishing partial runs against the mixed one).
enum NormalRule { kCross, kVPoleMin, kVPoleMax, kUPoleMin, kUPoleMax };

// In the base's pole flags 1 marks the lower edge, 2 the upper and 3 both. A flag counts when the
// parameter is within 1e-5 of the offset's range from that edge, or within NU_tol_knot if that is
// larger: on a range 0 to 10 the band is at least 0.0001 wide. Near a corner of two collapsed
// edges the first match in this order wins.
NormalRule poleRule(const nu_surface* srf, const nu_surface* base, double u, double v)
{
  const double ua = *srf->node0->u, ub = *srf->noden->u, va = *srf->node0->v, vb = *srf->noden->v;
  const double tu = std::max(NU_tol_knot, 1e-5 * (ub - ua)), tv = std::max(NU_tol_knot, 1e-5 * (vb - va));
  const int pu = base->poleu, pv = base->polev;
  if ((pv == 1 || pv == 3) && std::fabs(v - va) < tv) return kVPoleMin;
  if ((pu == 2 || pu == 3) && std::fabs(u - ub) < tu) return kUPoleMax;
  if ((pv == 2 || pv == 3) && std::fabs(v - vb) < tv) return kVPoleMax;
  if ((pu == 1 || pu == 3) && std::fabs(u - ua) < tu) return kUPoleMin;
  return kCross;
}

// The normal's partials up to order by one rule from the base partials S.
bool normalBy(NormalRule rule, const nu_partials_grid& S, int order, nu_partials_grid& N)
{
  const bool vPole = rule == kVPoleMin || rule == kVPoleMax, uPole = rule == kUPoleMin || rule == kUPoleMax;
  // With vb = 1 and v = 0.9, Su is about (v - vb) Suv = -0.1 Suv, so Suv has to be negated before
  // it replaces Su. Left as it is, the offset would flip to the other side of the base at that
  // edge.
  const double sign = rule == kVPoleMax || rule == kUPoleMax ? -1.0 : 1.0;
  nu_partials_grid a, b, X;
  for (int i = 0; i <= order; ++i)
    for (int j = 0; i + j <= order; ++j)
      for (int c = 0; c < 3; ++c) {
        // Entry (i, j) of a factor sits one or two orders higher in S, so S must be filled to
        // total order + 2. For order 1, entry (1, 0) of Suv is S.d[2][1], of total order 3.
        const double su = S.d[i + 1][j][c], sv = S.d[i][j + 1][c], suv = S.d[i + 1][j + 1][c];
        a.d[i][j][c] = vPole ? sign * suv : su;
        b.d[i][j][c] = uPole ? sign * suv : sv;
      }
  nu_partials_cross(a, b, X, order);
  return nu_partials_unit(X, N, order);
}

}  // namespace

nu_surface* nu_srf_prc_off(nu_surface* base, double d, int analytic)
{
  if (!base || base->dim != 3 || !base->node0) return nullptr;
  if (analytic) {
    nu_surface* exact = nullptr;
    const int r = analyticOffset(base, d, &exact);
    if (r < 0) return nullptr;
    if (exact) return exact;
  }
  nu_surface* skeleton = nu__prc_skeleton(base);
  if (!skeleton) return nullptr;
  auto* data = static_cast<nu_srf_off_data*>(nu_al_mem(sizeof(nu_srf_off_data)));
  data->d = d;
  data->base = base;
  // The null owner makes the record its own owner, so it is the one that frees data. It has to be
  // attached before nu_srf_prc_bicof, which evaluates through it and refuses a surface without a
  // record.
  nu_prc_srf* rec = nu_prc_srf_bld(skeleton, 0, 1, nullptr, data, evaluateSlot, nu_srf_box_off, destroySlot);
  nu_sub_str_add(&skeleton->sub, rec, kProceduralKind, static_cast<int>(sizeof(nu_prc_srf)), 1);
  nu_srf_prc_bicof(skeleton);
  return skeleton;
}

int nu_eval_srf_off(double u, double v, int nu, int nv, nu_surface* srf, double** out)
{
  // Here out keeps its contents, unlike the failure further down, which writes the skeleton's
  // values.
  if (!srf || !out || nu < 0 || nv < 0 || nu > 3 || nv > 3) return 0;
  nu_srf_off_data* data = offsetData(srf);
  if (!data) return nu__prc_skeleton_eval(u, v, nu, nv, srf, out);
  nu__prc_clamp(srf, &u, &v);
  nu_surface* base = data->base;
  // A plain point needs no partials of the normal. When this short path gets no normal, the
  // general path below still tries the pole rules.
  if (nu == 0 && nv == 0) {
    double P[3], N[3];
    if (nu_eval_srf_0_n(u, v, base, P, N) == 0) {
      if (out[0])
        for (int c = 0; c < 3; ++c) out[0][c] = P[c] + data->d * N[c];
      return 1;
    }
  }
  // M bounds the total order of the result, and the mixed partial needs two orders more. For nu =
  // 2 and nv = 1, M is 2 and the base is evaluated to order 4.
  const int M = std::max(nu, nv), order = M + 2;
  nu__prc_base_span(srf, base, u, v);
  nu_partials_grid S, N;
  std::vector<double*> slots;
  for (int k = 0; k <= order; ++k)
    for (int i = 0; i <= order - k; ++i) slots.push_back(S.d[i][k]);
  const bool evaluated = nu_eval_bisp(u, v, order, order, base, slots.data()) == 1;
  const NormalRule rule = poleRule(srf, base, u, v);
  bool found = evaluated && normalBy(rule, S, M, N);
  // The cross product vanished although no flagged pole is near. The longer partial is taken as
  // the surviving one, the other is replaced by the mixed partial, and the half of the domain
  // holding the point decides the sign. With lv > lu and v = 0.9 on 0 to 1 the rule is kVPoleMax.
  if (evaluated && !found && rule == kCross) {
    const double* su = S.d[1][0];
    const double* sv = S.d[0][1];
    const double lu = su[0] * su[0] + su[1] * su[1] + su[2] * su[2], lv = sv[0] * sv[0] + sv[1] * sv[1] + sv[2] * sv[2];
    const double um = (*srf->node0->u + *srf->noden->u) / 2, vm = (*srf->node0->v + *srf->noden->v) / 2;
    const NormalRule second = lv > lu ? (v > vm ? kVPoleMax : kVPoleMin) : (u > um ? kUPoleMax : kUPoleMin);
    found = normalBy(second, S, M, N);
  }
  if (!found) {
    nu__prc_skeleton_eval(u, v, nu, nv, srf, out);
    return 0;
  }
  // The counter also advances over null entries, since a slot's position gives its meaning. For nu
  // = 2 and nv = 1 the five slots are S, Su, Suu, Sv and Suv of the offset.
  int slot = 0;
  for (int k = 0; k <= nv; ++k)
    for (int i = 0; i <= std::min(nu, M - k); ++i, ++slot)
      if (double* o = out[slot])
        for (int c = 0; c < 3; ++c) o[c] = S.d[i][k][c] + data->d * N.d[i][k][c];
  return 1;
}

namespace {

// The box of the offset's current bi-span from the base's Bezier net there
// grown by D; the sampled box when the base's spans do not cover it.
int spanBox(nu_surface* srf, nu_srf_off_data* data, nu_mmbox* box)
{
  nu_surface* base = data->base;
  const double D = std::fabs(data->d);
  nu_snode* c = srf->node ? srf->node : srf->node0;
  if (!c->unext || !c->vnext) return nu_srf_box_gen(srf, 1, box);
  const double lo[2] = {*c->u, *c->v}, hi[2] = {*c->unext->u, *c->vnext->v};
  nu_snode* saved = base->node;
  // The centre of the cell is looked up because a corner lies on knots, where a neighbouring
  // bi-span could be found instead.
  nu_snode* b = nu_snd_srf_uv(base, (lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2);
  int result = 1;
  if (b && b->unext && b->vnext) {
    const double blo[2] = {*b->u, *b->v}, bhi[2] = {*b->unext->u, *b->vnext->v};
    const double e = NU_tol_knot;
    const bool same = std::fabs(blo[0] - lo[0]) <= e && std::fabs(blo[1] - lo[1]) <= e &&
                      std::fabs(bhi[0] - hi[0]) <= e && std::fabs(bhi[1] - hi[1]) <= e;
    // A larger base bi-span will do as well: its Bezier piece is trimmed to lo and hi below. An
    // offset cell from 0.2 to 0.6 in a base span from 0 to 1 goes this way.
    const bool inside = blo[0] <= lo[0] + e && blo[1] <= lo[1] + e && bhi[0] >= hi[0] - e && bhi[1] >= hi[1] - e;
    if (same || inside) {
      base->node = b;
      int status = 0;
      nu_surface* bez = nu_srf_sp_to_Bez(base, nullptr, &status);
      if (bez) {
        if (!same) nu_srf_sub_trim(lo, hi, bez);
        nu_set_box_srf(bez);
        if (nu_q_box_valid(bez->box)) {
          // An offset point lies |d| away from its base point, so no coordinate moves by more than
          // D. A range 2 to 5 with d = -0.5 becomes 1.5 to 5.5.
          for (int k = 0; k < 3; ++k) box->min[k] = bez->box->min[k] - D, box->max[k] = bez->box->max[k] + D;
          result = 0;
        }
        nu_db_srf(&bez);
      }
    }
  }
  // The base may be in use elsewhere, so its current node is put back whether or not a box was
  // found.
  base->node = saved;
  return result == 0 ? 0 : nu_srf_box_gen(srf, 1, box);
}

}  // namespace

int nu_srf_box_off(nu_surface* srf, int flag, nu_mmbox* box)
{
  nu_srf_off_data* data = offsetData(srf);
  if (!data || !box || !srf->node0 || !srf->noden) return 1;
  if (flag == 1) return spanBox(srf, data, box);
  nu_surface* base = data->base;
  const double e = NU_tol_knot, D = std::fabs(data->d);
  const double dom[4] = {*srf->node0->u, *srf->node0->v, *srf->noden->u, *srf->noden->v};
  const double bdom[4] = {*base->node0->u, *base->node0->v, *base->noden->u, *base->noden->v};
  bool same = true;
  for (int k = 0; k < 4; ++k) same = same && std::fabs(dom[k] - bdom[k]) <= e;
  if (same) {
    nu_set_box_srf(base);
    if (nu_q_box_valid(base->box)) {
      for (int k = 0; k < 3; ++k) box->min[k] = base->box->min[k] - D, box->max[k] = base->box->max[k] + D;
      return 0;
    }
  }
  if (nu__prc_bounds_on_knots(srf, base)) {
    nu_snode* saved = srf->node;
    nu_mmbox* one = nu_bld_mmbox(3);
    bool first = true;
    int result = 0;
    nu__prc_for_each_bispan(srf, [&](nu_snode* c) {
      srf->node = c;
      // The walk cannot be stopped from inside, so after a failure the remaining bi-spans are
      // passed over here.
      if (result != 0) return;
      if (spanBox(srf, data, one) != 0) {
        result = 1;
        return;
      }
      if (first) nu_box_copy(one, box, 3);
      else nu_box_box_join(box, one, box, 3);
      first = false;
    });
    srf->node = saved;
    nu_db_mmbox(&one, 3);
    return result;
  }
  // A single bi-span ending between base knots can still lie inside one base bi-span, which
  // spanBox handles by trimming.
  if (srf->nu == 1 && srf->nv == 1) {
    nu_snode* saved = srf->node;
    srf->node = srf->node0;
    const int r = spanBox(srf, data, box);
    srf->node = saved;
    return r;
  }
  return nu_srf_box_gen(srf, 0, box);
}

// Leaves the base alone and clears the pointer, so a second call does nothing.
int nu_db_prc_sf_off(nu_prc_srf* rec)
{
  if (rec && rec->data) {
    void* block = rec->data;
    nu_dal_mem(&block, sizeof(nu_srf_off_data));
    rec->data = nullptr;
  }
  return 0;
}
