#include "nurbs/brep/tedge_refinement.h"

#include "nurbs/brep/boundary_splitting.h"
#include "nurbs/brep/edge_face_directions.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/tedge_face_records.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/multi_spline_curves.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kRefineRoutine = 6096;
constexpr int kPcurveRoutine = 6098;

// The curve held in the slot; a spline is wrapped into a curve first.
nu_curve* curveIn(nu_ob** slot)
{
  if (!*slot) return nullptr;
  if ((*slot)->id == NU_SPLINE_ID) *slot = O(nu_crv_bs(reinterpret_cast<nu_spline*>(*slot)));
  return (*slot)->id == NU_CURVE_ID ? reinterpret_cast<nu_curve*>(*slot) : nullptr;
}

nu_surface* surfaceOf(const nu_tedge* te)
{
  return te && te->owner && te->owner->owner ? te->owner->owner->srf : nullptr;
}

// ---- knot snap ----------------------------------------------------------------

// The inner knot within a tenth of its span of t on the curve, if any.
bool nearInnerKnot(nu_ob* ob, double t, double* knot)
{
  if (!ob) return false;
  auto consider = [&](const nu_spline* bs) {
    const double a = *bs->node0->t, b = *bs->noden->t;
    if (t < a || t > b) return false;
    for (const nu_cnode* n = bs->node0; n != bs->noden; n = n->next) {
      const nu_cnode* m = n->next;
      while (m != bs->noden && *m->t == *n->t) m = m->next;
      const double g = *n->t, l = *m->t;
      if (l <= g || t < g || t > l) continue;
      if (t - g < 0.1 * (l - g) && g != a) return *knot = g, true;
      if (l - t < 0.1 * (l - g) && l != b) return *knot = l, true;
      return false;
    }
    return false;
  };
  if (ob->id == NU_SPLINE_ID) return consider(reinterpret_cast<nu_spline*>(ob));
  if (ob->id != NU_CURVE_ID) return false;
  const auto* crv = reinterpret_cast<nu_curve*>(ob);
  if (const nu_spline* bs = crv->bs0) do {
      if (consider(bs)) return true;
      bs = bs->next;
    } while (bs && bs != crv->bs0);
  return false;
}

// The distance between the curve's points at s and t (on srf when given).
double moved(nu_ob* ob, nu_surface* srf, double s, double t)
{
  double P[4] = {}, Q[4] = {};
  if (nu_eval1_0(s, ob, P) != 0 || nu_eval1_0(t, ob, Q) != 0) return 1e300;
  if (!srf) return nu_v_dist(P, Q, 3);
  double SP[4] = {}, SQ[4] = {};
  if (nu_eval2_0(P[0], P[1], O(srf), SP) != 0 || nu_eval2_0(Q[0], Q[1], O(srf), SQ) != 0) return 1e300;
  return nu_v_dist(SP, SQ, 3);
}

// A pcurve parameter moved onto a near inner knot when the surface point
// moves less than tol.
void snapPcurve(nu_tedge* te, double* p)
{
  if (!te || !te->pedge) return;
  double k = 0;
  const double tol = std::max(te->pe_tol, NU_tol_dist);
  if (nearInnerKnot(te->pedge, *p, &k) &&
      (std::fabs(*p - k) < NU_tol_knot || moved(te->pedge, surfaceOf(te), *p, k) < tol))
    *p = k;
}

void snapToKnot(nu_tedge* T, nu_tefxdp* b)
{
  double k = 0;
  const double e = std::max(T->e_tol, NU_tol_dist);
  if (nearInnerKnot(T->edge, b->t, &k) &&
      (std::fabs(b->t - k) < NU_tol_knot || moved(T->edge, nullptr, b->t, k) < e)) {
    b->t = k;
    b->pt = T->revedge ? -k : k;
    if (T->twin) b->pt_tw = T->twin->revedge ? -k : k;
    return;
  }
  snapPcurve(T, &b->pt);
  snapPcurve(T->twin, &b->pt_tw);
}

// ---- division -----------------------------------------------------------------

// The pcurve of te divided at p: the part before p, null when it cannot
// be divided there.
nu_curve* dividePcurve(nu_tedge* te, double p)
{
  nu_curve* pc = curveIn(&te->pedge);
  if (!pc) return nullptr;
  nu_curve* before = nu_crv_div(pc, p);
  return before == pc ? nullptr : before;
}

// The pcurve of a piece over its edge's domain (negated with revedge).
void matchDomain(nu_tedge* te, const double* dom)
{
  nu_curve* pc = curveIn(&te->pedge);
  if (!pc || dom[1] - dom[0] <= NU_tol_mach) return;
  if (te->revedge)
    nu_crv_chv_ln(pc, -dom[1], -dom[0]);
  else
    nu_crv_chv_ln(pc, dom[0], dom[1]);
}

// The new piece of te's side: te keeps the part from the point on along
// the edge; returns the piece holding the part before it.
nu_tedge* newPiece(nu_tedge* te, nu_curve* pcBefore, nu_ob* edgeBefore, double e_tol, nu_tedge* twin)
{
  if (!te->revedge)
    return nu_bld_te(te, te->prev, te->owner, edgeBefore, e_tol, te->revedge, te->gcon, te->mono, O(pcBefore),
                     te->pe_tol, twin);
  // The pcurve runs against the edge: what it kept belongs to the part
  // before the point.
  nu_ob* kept = te->pedge;
  te->pedge = O(pcBefore);
  return nu_bld_te(te->next, te, te->owner, edgeBefore, e_tol, te->revedge, te->gcon, te->mono, kept, te->pe_tol,
                   twin);
}

double gapOf(const nu_surface* srf, const double* uv, const double* P)
{
  double S[4] = {};
  if (!srf || nu_eval2_0(uv[0], uv[1], O(const_cast<nu_surface*>(srf)), S) != 0) return 0;
  const double g = nu_v_dist(S, P, 3);
  if (g < NU_tol_mach10) return 0;
  return g < NU_tol_dist ? NU_tol_dist : g;
}

// Pieces first and second of one side meet exactly at uv; their
// tolerances are raised to the gap of P from the surface there.
void joinPcurves(nu_tedge* before, nu_tedge* after, const double* uv, const double* P)
{
  // In boundary order, the piece before the point along the edge comes
  // second when the tedge runs against the edge.
  nu_tedge* first = before->revedge ? after : before;
  nu_tedge* second = before->revedge ? before : after;
  if (nu_curve* c = curveIn(&first->pedge)) nu_crv_mod_soe(c, 1, 0.0, uv);
  if (nu_curve* c = curveIn(&second->pedge)) nu_crv_mod_soe(c, 0, 0.0, uv);
  const double g = gapOf(surfaceOf(before), uv, P);
  for (nu_tedge* te : {before, after}) {
    te->e_tol = std::max(te->e_tol, g);
    te->pe_tol = std::max(te->pe_tol, g);
  }
}

void junction(nu_tedge* N, nu_tedge* T, const nu_tefxdp* b)
{
  if (N->edge && T->edge) {
    if (nu_curve* c = curveIn(&N->edge)) nu_crv_mod_soe(c, 1, 0.0, b->P);
    if (nu_curve* c = curveIn(&T->edge)) nu_crv_mod_soe(c, 0, 0.0, b->P);
  }
  joinPcurves(N, T, b->uv, b->P);
  if (T->twin && N->twin) joinPcurves(N->twin, T->twin, b->uv_tw, b->P);
}

// Divides T (and its twin) at b; the new piece before b, or null when a
// pcurve cannot be divided (6098 reported).
nu_tedge* divide(nu_tedge* T, nu_tefxdp* b, bool last, int* status)
{
  nu_ob* edgeBefore = nullptr;
  if (T->edge) {
    nu_curve* edge = curveIn(&T->edge);
    nu_curve* part = edge ? nu_crv_div(edge, b->t) : nullptr;
    if (!part || part == edge) {
      nu_error(kPcurveRoutine, 1, 904, 2, status);
      return nullptr;
    }
    edgeBefore = O(part);
  }
  nu_curve* pcBefore = dividePcurve(T, T->edge ? b->pt : b->t);
  if (!pcBefore) {
    nu_delete(&edgeBefore);
    nu_error(kPcurveRoutine, 1, 904, 2, status);
    return nullptr;
  }
  nu_tedge* W = T->twin;
  nu_curve* twBefore = W ? dividePcurve(W, b->pt_tw) : nullptr;
  // T's side is divided even when the twin's pcurve cannot be: what was
  // divided stays divided.
  const bool twinFailed = W && !twBefore;
  if (twinFailed) nu_error(kPcurveRoutine, 1, 904, 2, status);
  nu_tedge* N = newPiece(T, pcBefore, edgeBefore, T->e_tol, nullptr);
  double dom[2] = {0, 0};
  const bool withDomain = N->edge && nu_domain(N->edge, dom) == 0;
  if (withDomain) matchDomain(N, dom);
  double rest[2] = {0, 0};
  const bool restDomain = last && T->edge && nu_domain(T->edge, rest) == 0;
  if (restDomain) matchDomain(T, rest);
  if (W && twBefore) {
    // The twin's piece of the part before the point, twin of N.
    W->twin = nullptr;
    nu_tedge* NW = newPiece(W, twBefore, nullptr, T->e_tol, N);
    W->twin = T;
    T->twin = W;
    if (withDomain) matchDomain(NW, dom);
    if (restDomain) matchDomain(W, rest);
  }
  return twinFailed ? nullptr : N;
}

}  // namespace

void nu_te_refine(nu_tefxdh* head, int* status)
{
  if (!head) return;
  if (nu_tefxde* e = head->first) do {
      nu_tedge* T = e->te;
      nu_tefxdp* pending = nullptr;
      if (T && e->pts) {
        nu_tefxdp* b = e->pts;
        do {
          nu_tefxdp* next = b->next == e->pts ? nullptr : b->next;
          nu_ob* E = T->edge ? T->edge : T->pedge;
          const int c = nu_at_V_edge(b->t, E);
          if (c == -1 && b->vid) {
            pending = b;
          } else if (c == 1 && b->vid) {
            b->piece = T;
          } else if (c == 0 && b->vid) {
            if (T->edge) snapToKnot(T, b);
            const bool last = !next || nu_at_V_edge(next->t, E) == 1;
            nu_tedge* N = divide(T, b, last, status);
            if (!N) {
              nu_error(kRefineRoutine, 1, 904, 2, status);
              return;
            }
            b->piece = N;
            if (pending) pending->piece = N, pending = nullptr;
            junction(N, T, b);
          }
          if (pending) pending->piece = T;
          b = next;
        } while (b);
      }
      e = e->next;
    } while (e && e != head->first);
}
