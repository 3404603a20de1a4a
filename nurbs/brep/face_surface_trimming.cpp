// Trimming a face's surface to its outer loop and re-parametrising a face
// with its tedges.

#include "nurbs/brep/face_surface_trimming.h"

#include "nurbs/brep/edge_curve_ops.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/knot_vectors.h"
#include "nurbs/curves/reparametrisation.h"
#include "nurbs/project/brep_navigation.h"
#include "nurbs/surfaces/sub_surfaces.h"
#include "nurbs/surfaces/surface_knots.h"
#include "nurbs/surfaces/surface_parameters.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A closed parameter interval, copied by value so that one read before a surface or edge changes
// keeps the old numbers. A zero-initialised one is empty, and pedgeOntoRange ignores it.
struct Range {
  double lo, hi;
};

Range domainOf(const nu_surface* srf, int direction)
{
  return direction == 0 ? Range{*srf->node0->u, *srf->noden->u} : Range{*srf->node0->v, *srf->noden->v};
}

// The domain knots of the surface in a direction, increasing.
std::vector<double> domainKnots(const nu_surface* srf, int direction)
{
  std::vector<double> k;
  for (const nu_snode* n = srf->node0; n; n = direction == 0 ? n->unext : n->vnext) {
    k.push_back(direction == 0 ? *n->u : *n->v);
    // The walk follows one row, which need not pass through noden itself, so it also stops at the
    // node sharing noden's knot. That test compares addresses, not values, so repeated knots don't
    // end the walk early.
    if (n == srf->noden || (direction == 0 ? n->u == srf->noden->u : n->v == srf->noden->v)) break;
  }
  return k;
}

// The outer loop's (u, v) box; false without one.
bool outerBox(nu_face* face, double* lo, double* hi)
{
  if (!face || !face->srf || !face->ob) return false;
  // The stored box is dropped first, so that pedges changed since it was built cannot leave a
  // stale one in use.
  nu_boxdel(O(face->ob));
  const nu_mmbox* box = nu_box(O(face->ob));
  if (!box || box->max[0] < box->min[0]) return false;
  lo[0] = box->min[0];
  lo[1] = box->min[1];
  hi[0] = box->max[0];
  hi[1] = box->max[1];
  return true;
}

// ---- re-parametrising a face ---------------------------------------------

// Moves coordinate `direction` of every control point of the pedge from
// [l, h] onto [a, b] (homogeneous points scale with their weight).
void mapPedgeCoordinate(nu_ob* pedge, int direction, double l, double h, double a, double b)
{
  // The old range must not be zero; nu_face_chv_ln returns before calling this when it is shorter
  // than NU_tol_knot.
  const double f = (b - a) / (h - l);
  for (nu_spline* bs : nu__splines_of(pedge)) {
    nu_cnode* c = bs->node0;
    // A spline of n spans and degree m has n + m control points: a single line, with 1 and 1, has
    // 2.
    for (int i = 0; c && i < bs->n + bs->m; ++i, c = c->next) {
      if (!c->Pw) continue;
      double* P = c->Pw;
      const double w = bs->rat == -1 ? P[bs->dim] : 1.0;
      // Mapping [0, 2] onto [0, 10] gives f = 5; a stored 2 with weight 2 (true value 1) becomes 0
      // * 2 + 5 * (2 - 0) = 10, which is 5 after division by the weight.
      P[direction] = a * w + f * (P[direction] - l * w);
    }
    nu_boxdel(O(bs));
  }
  nu_boxdel(pedge);
}

// The edge's splines re-parametrised by chord length one after the other
// from its first knot; the new range.
Range chordParametrise(nu_ob* edge)
{
  const std::vector<nu_spline*> splines = nu__splines_of(edge);
  // The edge must have at least one spline; the caller checks this.
  double s = *splines.front()->node0->t;
  const double start = s;
  for (nu_spline* bs : splines) {
    const double own = *bs->noden->t - *bs->node0->t;
    double L = nu_d_chd_bs(bs);
    // A spline of almost no length keeps its own parameter length, so the range never collapses.
    // Splines over [2, 3] and [3, 4] with chord lengths 5 and 0 end up on [2, 7] and [7, 8].
    if (!(L > NU_tol_knot)) L = own;
    nu_bs_chv_ln(bs, s, s + L);
    s += L;
  }
  if (edge->id == NU_CURVE_ID) nu_boxdel(edge);
  return {start, s};
}

// The pedge put onto the edge range r (its negated reverse with revedge).
void pedgeOntoRange(nu_tedge* te, Range r)
{
  if (!te || !te->pedge || !(r.hi > r.lo)) return;
  // With revedge the edge range [2, 7] becomes [-7, -2], so the pedge at -3 meets the edge at 3.
  if (te->revedge) jxw_edge_chv_ln(te->pedge, -r.hi, -r.lo);
  else jxw_edge_chv_ln(te->pedge, r.lo, r.hi);
}

// One straight polynomial 2-D span running across the direction (constant
// u for direction 1, constant v for direction 0).
bool straightAcross(nu_ob* pedge, int direction)
{
  const std::vector<nu_spline*> splines = nu__splines_of(pedge);
  if (splines.size() != 1) return false;
  const nu_spline* bs = splines.front();
  if (bs->m != 1 || bs->n != 1 || bs->rat != 0 || bs->dim != 2) return false;
  const nu_cnode* c = bs->node0;
  if (!c || !c->next || !c->Pw || !c->next->Pw) return false;
  // The coordinate that must stay constant is the other one: for direction 1 both control points
  // need the same u, index 0.
  const int k = direction == 1 ? 0 : 1;
  return std::fabs(c->Pw[k] - c->next->Pw[k]) <= NU_tol_knot;
}

}  // namespace

double nu_adjust_trim_srf_knot_down(nu_surface* srf, double x, int direction)
{
  // With knots 0, 1, 2 an x of 1.5 gives 1, an x of 1 stays 1, and -0.5 comes back unchanged
  // because the loop stops at once.
  if (!srf || !srf->node0) return x;
  double r = x;
  for (double k : domainKnots(srf, direction)) {
    if (k > x) break;
    r = k;
  }
  return r;
}

double nu_adjust_trim_srf_knot_up(nu_surface* srf, double x, int direction)
{
  if (!srf || !srf->node0) return x;
  const std::vector<double> knots = domainKnots(srf, direction);
  double r = x;
  // Walking down from the last knot, 0, 1, 2 give 2 for x = 1.5, and 3 comes back unchanged.
  for (auto it = knots.rbegin(); it != knots.rend(); ++it) {
    if (*it < x) break;
    r = *it;
  }
  return r;
}

int nu_face_sub_trim(nu_face* face)
{
  double lo[2], hi[2];
  if (!outerBox(face, lo, hi)) return 0;
  nu_surface* srf = face->srf;
  // Both ranges have to be read before the trim, which changes the surface in place.
  const Range u0 = domainOf(srf, 0), v0 = domainOf(srf, 1);
  nu_srf_sub_trim(lo, hi, srf);
  nu_boxdel(O(face));
  const Range u1 = domainOf(srf, 0), v1 = domainOf(srf, 1);
  // A u range of [0, 10] cut to [0, 4] is under half and triggers the new parametrisation; cut to
  // [0, 6], with v kept whole, it does not.
  if (u1.hi - u1.lo >= (u0.hi - u0.lo) / 2 && v1.hi - v1.lo >= (v0.hi - v0.lo) / 2) return 0;
  const double cu = nu_d_chd_srf(srf, 0, 4), cv = nu_d_chd_srf(srf, 1, 4);
  nu_face_chv_ln(face, 0.0, cu, 0);
  nu_face_chv_ln(face, 0.0, cv, 1);
  return 1;
}

void nu_face_sub_trim_natural(nu_face* face, int u_margin, int v_margin)
{
  double lo[2], hi[2];
  if (!outerBox(face, lo, hi)) return;
  const int margin[2] = {u_margin, v_margin};
  for (int d = 0; d < 2; ++d) {
    if (margin[d]) {
      // A box side of [0, 10] widens to [-0.2, 10.2].
      const double w = 0.02 * (hi[d] - lo[d]);
      lo[d] -= w;
      hi[d] += w;
    } else {
      // With knots at the integers, a box side of [1.2, 2.7] grows to [1, 3].
      lo[d] = nu_adjust_trim_srf_knot_down(face->srf, lo[d], d);
      hi[d] = nu_adjust_trim_srf_knot_up(face->srf, hi[d], d);
    }
  }
  nu_srf_sub_trim(lo, hi, face->srf);
  nu_boxdel(O(face));
}

int nu_face_chv_ln(nu_face* face, double a, double b, int direction)
{
  if (!face || !face->srf || !face->srf->node0) return 0;
  // The old range is needed to map the pedges and is lost once the surface has been
  // re-parametrised.
  const Range old = domainOf(face->srf, direction);
  if (direction == 0) nu_srf_chv_lnu(face->srf, a, b);
  else nu_srf_chv_lnv(face->srf, a, b);
  if (old.hi - old.lo < NU_tol_knot) return 0;
  // Edges already given their chord-length range. When both tedges of a seam lie on this face, the
  // second must take over the range the first one set rather than measure the edge again.
  std::vector<nu_ob*> done;
  for (nu_boundary* bnd : nu_ring::members(face->ob)) {
    for (nu_tedge* te : nu_ring::members(bnd->te0)) {
      if (!te->pedge) continue;
      nu_ob* edge = nu_edge_of_te(te);
      mapPedgeCoordinate(te->pedge, direction, old.lo, old.hi, a, b);
      if (edge && !nu__splines_of(edge).empty()) {
        double dom[2] = {};
        Range r{};
        if (std::find(done.begin(), done.end(), edge) == done.end()) {
          r = chordParametrise(edge);
          done.push_back(edge);
          // A twin on another face must keep meeting the edge as well.
          nu_tedge* tw = te->twin;
          if (tw && tw != te && nu_face_of_te(tw) != face) pedgeOntoRange(tw, r);
        } else if (nu_domain(edge, dom) == 0) {
          r = {dom[0], dom[1]};
        }
        pedgeOntoRange(te, r);
      } else if (!edge && straightAcross(te->pedge, direction)) {
        pedgeOntoRange(te, {a, b});
      }
    }
    nu_boxdel(O(bnd));
  }
  return 1;
}
