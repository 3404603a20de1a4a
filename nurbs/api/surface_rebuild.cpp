#include "nurbs/api/surface_rebuild.h"

#include "nurbs/api/face_rings.h"
#include "nurbs/api/multiplicity_queries.h"
#include "nurbs/api/object_copies.h"
#include "nurbs/api/tolerances.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/surfaces/iso_curves.h"
#include "nurbs/surfaces/surface_fit_knots.h"
#include "nurbs/surfaces/surface_knots.h"

#include <cmath>

namespace {

using nu_ring::members;

bool singleBezierPatch(const nu_surface* S)
{
  return S->nu == 1 && S->nv == 1 && nu_mlt_kn_srf(S->node0, 0) >= S->mu && nu_mlt_kn_srf(S->noden, 0) >= S->mu &&
         nu_mlt_kn_srf(S->node0, 1) >= S->mv && nu_mlt_kn_srf(S->noden, 1) >= S->mv;
}

// A polynomial 3-D template after one iso-spline: its degree, form and
// non-zero spans, with knots from it in the knot mode.
nu_spline* knotTemplate(nu_spline* iso, int knot_mode)
{
  const int spans = NUI_numNonZeroSpans(O(iso), 0);
  if (spans < 1) return nullptr;
  // The form is the iso-spline's own, worked out from its control points
  // when unknown: the template's points are not set, so it cannot be
  // worked out from them.
  nu_spline* t = nu_bld_bs_kn(3, nullptr, nullptr, 0, iso->m, spans, 0, nu_get_form_bs(iso), 1);
  if (t) nu_reset_knots(iso, knot_mode, t);
  return t;
}

// The distinct knots along one row (u) or column (v) of the copy, evenly
// spaced: node0's knot stays, each further distinct knot is the previous
// one's new value plus the step, noden's knot keeps its value exactly,
// and knots before node0 continue the spacing downwards.
void spaceEvenly(nu_surface* S, bool u)
{
  double tol = 0;
  NUI_getKnotTolerance(&tol);
  const double start = *nu_snode_knot(S->node0, u), end = *nu_snode_knot(S->noden, u);
  // The walk runs along node0's line, where the domain ends `spans` nodes
  // after node0.
  const int spans = u ? S->nu : S->nv;
  nu_snode* domainEnd = S->node0;
  for (int k = 0; k < spans && domainEnd; ++k) domainEnd = nu_snode_next(domainEnd, u);
  if (!domainEnd) return;
  int intervals = 0;
  double last = start;
  for (nu_snode* n = S->node0; n && n != nu_snode_next(domainEnd, u); n = nu_snode_next(n, u))
    if (std::fabs(*nu_snode_knot(n, u) - last) > tol) {
      ++intervals;
      last = *nu_snode_knot(n, u);
    }
  if (intervals < 1) return;
  const double step = (end - start) / intervals;
  auto walk = [&](bool forward) {
    double* previous = nu_snode_knot(S->node0, u);
    double original = *previous, value = start;
    for (nu_snode* n = forward ? nu_snode_next(S->node0, u) : nu_snode_prev(S->node0, u); n;
         n = forward ? nu_snode_next(n, u) : nu_snode_prev(n, u)) {
      double* k = nu_snode_knot(n, u);
      if (k == previous) continue;
      const bool joined = std::fabs(*k - original) <= tol;
      original = *k;
      if (!joined) value += forward ? step : -step;
      *k = n == domainEnd ? end : value;
      if (n == domainEnd) value = end;
      previous = k;
    }
  };
  walk(true);
  walk(false);
}

// (u, v) -> (U0 + su (u - u0), V0 + sv (v - v0)) on the pedge.
void mapPedge(nu_ob* pedge, const double* scale, const double* from, const double* to)
{
  if (!pedge) return;
  double r0[] = {scale[0], 0, to[0] - scale[0] * from[0]};
  double r1[] = {0, scale[1], to[1] - scale[1] * from[1]};
  double r2[] = {0, 0, 1};
  double* rows[] = {r0, r1, r2};
  nu_transform(pedge, rows);
  nu_boxdel(pedge);
}

}  // namespace

int NUI_buildUniformSurface(int nu, int nv, int mu, int mv, int formu, int formv, nu_surface** out)
{
  if (!out) return -1;
  *out = nu_bld_srf(3, 0, mu, mv, nu, nv, 0, 0, formu, formv);
  if (!*out) return -1;
  nu_set_srf_sim_knu(*out);
  nu_set_srf_sim_knv(*out);
  return 0;
}

int NUI_buildSurfaceToMatch(nu_surface* S, nu_surface** out)
{
  if (!out) return -1;
  *out = nullptr;
  if (!S || !S->node0 || !S->noden) return -1;
  nu_surface* T = nullptr;
  if (singleBezierPatch(S)) {
    T = nu_get_bi_Bez(S->mu, S->mv, 0, 0, S->dim);
    if (!T) return -1;
    *T->node0->u = *S->node0->u;
    *T->noden->u = *S->noden->u;
    *T->node0->v = *S->node0->v;
    *T->noden->v = *S->noden->v;
    T->stype = S->stype;
    T->formu = S->formu;
    T->formv = S->formv;
  } else {
    T = nu_bld_srf(S->dim, S->stype, S->mu, S->mv, S->nu, S->nv, 0, 0, S->formu, S->formv);
    if (!T) return -1;
    nu_set_srf_dup_knu(S, T);
    nu_set_srf_dup_knv(S, T);
  }
  T->poleu = S->poleu;
  T->polev = S->polev;
  *out = T;
  return 0;
}

int NUI_buildNonRationalSurface(nu_surface* S, int knot_mode, nu_surface** out)
{
  if (!out) return -1;
  *out = nullptr;
  if (!S || !S->node0) return -1;
  nu_spline* alongU = nu_bs_srf_v(*S->node0->v, S, nullptr);
  nu_spline* alongV = nu_bs_srf_u(*S->node0->u, S, nullptr);
  nu_spline* tu = alongU ? knotTemplate(alongU, knot_mode) : nullptr;
  nu_spline* tv = alongV ? knotTemplate(alongV, knot_mode) : nullptr;
  if (tu && tv) *out = nu_bld_srf_uv_bs(3, tu, tv);
  for (nu_spline** bs : {&alongU, &alongV, &tu, &tv}) nu_db_bs(bs);
  return *out ? 0 : -1;
}

int NUI_buildSplineWithSimpleKnots(nu_spline* bs, nu_spline** out)
{
  if (!bs || !out) return -1;
  *out = nullptr;
  const int spans = NUI_numNonZeroSpans(O(bs), 0);
  if (spans < 1) return -2;
  // As for the templates: the given spline's form, never one left to be
  // worked out from control points that are not set.
  nu_spline* s = nu_bld_bs_kn(bs->dim, nullptr, nullptr, bs->ctype, bs->m, spans, bs->rat, nu_get_form_bs(bs), 1);
  if (!s) return -2;
  nu_reset_knots(bs, 0, s);
  *out = s;
  return 0;
}

int NUI_forceUniformSurface(nu_surface* S, int uflag, int vflag, nu_surface** out)
{
  if (!out) return -1;
  *out = nullptr;
  if (!S || !S->node0 || !S->noden) return -1;
  auto* copy = reinterpret_cast<nu_surface*>(nu_copy(O(S)));
  if (!copy) return -1;
  if (uflag) spaceEvenly(copy, true);
  if (vflag) spaceEvenly(copy, false);
  nu_boxdel(O(copy));
  *out = copy;
  return 0;
}

int NUI_rebuildTrimmedSurface(nu_face* first, nu_surface* srf, nu_face** out)
{
  if (!out) return -1;
  *out = nullptr;
  if (!first || !first->srf || !srf || !first->srf->node0 || !srf->node0) return -1;
  const nu_surface* old = first->srf;
  const double from[] = {*old->node0->u, *old->node0->v};
  const double to[] = {*srf->node0->u, *srf->node0->v};
  const double du = *old->noden->u - from[0], dv = *old->noden->v - from[1];
  if (du == 0.0 || dv == 0.0) return -1;
  const double scale[] = {(*srf->noden->u - to[0]) / du, (*srf->noden->v - to[1]) / dv};
  nu_ob* copied = nullptr;
  if (NUI_copySurface(O(first), &copied) != 0) return -1;
  auto* ring = reinterpret_cast<nu_face*>(copied);
  NUI_replaceSurface(ring, srf, 1);
  for (nu_face* f : members(ring)) {
    for (nu_boundary* b : members(f->ob)) {
      for (nu_tedge* te : members(b->te0)) mapPedge(te->pedge, scale, from, to);
      nu_boxdel(O(b));
    }
    nu_boxdel(O(f));
  }
  *out = ring;
  return 0;
}
