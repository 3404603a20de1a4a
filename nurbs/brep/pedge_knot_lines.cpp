/*
 * Refines a curve in a surface's parameter plane where it crosses the surface's interior knot
 * lines. The face entry walks the rings of boundaries and tedges and hands the curve pedges one by
 * one to the curve entry. That one takes the u knots and then the v knots, intersects a temporary
 * straight line per knot with the curve, filters the hits and refines at the parameters left. The
 * curve is changed in place, so a line treated later meets the curve as already refined.
 */
#include "nurbs/brep/pedge_knot_lines.h"

#include "nurbs/cci/tolerant_curve_pairs.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/knot_insertion.h"
#include "nurbs/curves/lines.h"
#include "nurbs/curves/multi_spline_curves.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {

// The distinct knots of one direction strictly inside the domain.
std::vector<double> interiorKnots(nu_surface* srf, int axis)
{
  std::vector<double> out;
  nu_snode* n = srf->node0;
  if (!n || !srf->noden) return out;
  const double lo = axis == 0 ? *srf->node0->u : *srf->node0->v;
  const double hi = axis == 0 ? *srf->noden->u : *srf->noden->v;
  for (; n; n = axis == 0 ? n->unext : n->vnext) {
    const double k = axis == 0 ? *n->u : *n->v;
    if (k >= hi) break;
    // Knots within the tolerance of the start or of the last one taken are skipped, which folds
    // multiple knots into one: 0, 0, 1, 1, 2, 2 gives just 1.
    if (k > lo + NU_tol_knot && (out.empty() || k > out.back() + NU_tol_knot)) out.push_back(k);
  }
  return out;
}

// The crossing is clean: the curve passes across the line there.
bool crossesCleanly(const nu_ccxd_eps& c, nu_curve* crv, int axis, double lo, double hi)
{
  if (!(c.dist < NU_tol_knot) || !c.md_A_to_B || !c.md_B_to_A || c.parallel) return false;
  if (c.t <= lo + NU_tol_knot || c.t >= hi - NU_tol_knot) return false;
  double P[2] = {}, left[2] = {}, right[2] = {};
  // Both evaluations share P because the point is not read; left and right receive the first
  // derivatives from the two sides of c.t.
  double* dl[2] = {P, left};
  double* dr[2] = {P, right};
  if (nu_eval1_n(c.t, O(crv), -1, 1, dl) < 0 || nu_eval1_n(c.t, O(crv), 1, 1, dr) < 0) return false;
  const double a = left[axis], b = right[axis];
  // Across a line of constant u the speed is component 0. Equal signs mean passing through; 0.5
  // before and -0.5 after is a corner that touches the line and turns back.
  return std::fabs(a) > NU_tol_knot && std::fabs(b) > NU_tol_knot && (a > 0) == (b > 0);
}

// The curve parameters where the knot line x of the given direction
// crosses the curve cleanly; false when the intersection failed.
bool lineCrossings(nu_surface* srf, nu_curve* crv, int axis, double x, std::vector<double>* out)
{
  double dom[4] = {}, cd[2] = {};
  if (nu_domain(O(srf), dom) != 0 || nu_domain(O(crv), cd) != 0) return false;
  // The domain reads (umin, vmin, umax, vmax).
  const double A[2] = {axis == 0 ? x : dom[0], axis == 0 ? dom[1] : x};
  const double B[2] = {axis == 0 ? x : dom[2], axis == 0 ? dom[3] : x};
  nu_curve* line = nu_crv_line_2pt(A, B, 2);
  if (!line) return false;
  nu_xcc_header* h = nu_bld_ccxh_eps(O(line), O(crv), NU_tol_knot, nullptr);
  int status = 0;
  nu_x_crv_crv_eps(h, &status);
  if (status == 0 && h->ccxd0) {
    nu_ccxd_eps* c = h->ccxd0;
    do {
      if (crossesCleanly(*c, crv, axis, cd[0], cd[1])) out->push_back(c->t);
      c = c->next;
    } while (c && c != h->ccxd0);
  }
  nu_db_ccxh_eps(&h);
  nu_db_crv(&line);
  return status == 0;
}

nu_spline* splineHolding(nu_curve* crv, double s)
{
  for (nu_spline* bs : nu_ring::members(crv->bs0))
    if (bs->node0 && bs->noden && *bs->node0->t <= s && s <= *bs->noden->t) return bs;
  return nullptr;
}

// A break between two splines at s, the curve keeping its start and its
// record.
bool breakAt(nu_curve* crv, double s)
{
  nu_curve* front = nu_crv_div(crv, s);
  if (!front) return false;
  if (front == crv) return true;
  nu_crv_combine(front, crv);
  // The joined curve sits in front's record, while callers such as a tedge hold the address crv.
  // Exchanging the contents keeps that address valid and leaves front as the record to delete.
  std::swap(*front, *crv);
  nu_db_crv(&front);
  return true;
}

int refineAt(nu_curve* crv, double s, int mode)
{
  if (mode == 0) return breakAt(crv, s) ? 1 : 0;
  nu_spline* bs = splineHolding(crv, s);
  if (!bs) return 0;
  return nu_bs_add_kn_eps(s, mode == 1 ? 1 : bs->m, bs, NU_tol_knot) > 0 ? 1 : 0;
}

}  // namespace

int nu_crv_uv_knots_at_srf_knots(nu_surface* srf, nu_curve* crv, int mode)
{
  if (!srf || !crv || crv->id != NU_CURVE_ID || crv->dim != 2 || !srf->node0) return -1;
  int count = 0;
  for (int axis = 0; axis < 2; ++axis)
    for (double x : interiorKnots(srf, axis)) {
      // The parameters are gathered before the first refinement, because refineAt alters the
      // splines that the intersection works on.
      std::vector<double> at;
      if (!lineCrossings(srf, crv, axis, x, &at)) return -1;
      for (double s : at) count += refineAt(crv, s, mode);
    }
  return count;
}

int nu_face_pedges_add_iso_kn(nu_face* face, int mode)
{
  if (!face || !face->srf) return -1;
  int sum = 0;
  for (nu_boundary* b : nu_ring::members(face->ob))
    for (nu_tedge* te : nu_ring::members(b->te0)) {
      if (!te->pedge || te->pedge->id != NU_CURVE_ID) continue;
      const int n = nu_crv_uv_knots_at_srf_knots(face->srf, reinterpret_cast<nu_curve*>(te->pedge), mode);
      if (n < 0) return -1;
      sum += n;
    }
  return sum;
}
