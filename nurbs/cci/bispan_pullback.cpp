// The walk of a 3-D spline through a surface's bi-span cells: crossings of
// the spline with the cells' edges, the choice of the next cell from where
// the spline stands in the cell and where it heads, and one pull-back per
// piece.

#include "nurbs/cci/bispan_pullback.h"

#include "nurbs/cci/tolerant_curve_pairs.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/chain_unification.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/spline_chains.h"
#include "nurbs/curves/spline_division.h"
#include "nurbs/curves/surface_conversions.h"
#include "nurbs/curves/surface_lookup.h"
#include "nurbs/project/bispan_cell_sides.h"
#include "nurbs/project/bispan_edge_records.h"
#include "nurbs/project/closest_surface_points.h"
#include "nurbs/project/curve_pullback.h"
#include "nurbs/project/planar_pcurves.h"
#include "nurbs/project/point_on_surfaces.h"
#include "nurbs/surfaces/iso_curves.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_derivative_maps.h"
#include "nurbs/surfaces/surface_eval.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

struct CellBounds {
  double ua, ub, va, vb;
};

// The next distinct knot after the node's along u (v).
double nextKnot(const nu_snode* n, bool alongU)
{
  const double k = alongU ? *n->u : *n->v;
  for (const nu_snode* c = alongU ? n->unext : n->vnext; c; c = alongU ? c->unext : c->vnext)
    if ((alongU ? *c->u : *c->v) > k) return alongU ? *c->u : *c->v;
  return k;
}

CellBounds boundsOf(const nu_bsxbi* cell)
{
  return {*cell->node->u, nextKnot(cell->node, true), *cell->node->v, nextKnot(cell->node, false)};
}

// The exact planar case: degree at most 2 on a plane.
nu_spline* planarImage(nu_spline* ebs, nu_surface* srf, int* made, int* status)
{
  double uv[2] = {}, P[3] = {}, A[3] = {}, B[3] = {}, N[3] = {};
  nu_srfdat plane{};
  nu_set_srfdat(srf, uv, P, A, B, N, nullptr, nullptr, &plane);
  nu_spline* pbs = nu_srfd_init_pl(&plane) != 0 ? nu_pebs_ebs_pl(ebs, &plane, status) : nullptr;
  *made = pbs ? 0 : -1;
  return pbs;
}

class BispanWalk {
public:
  BispanWalk(nu_spline* ebs, nu_surface* srf, nu_bsxbi* grid, double on_tol, double fit_tol)
      : ebs_(ebs), srf_(srf), grid_(grid), onTol_(on_tol), fitTol_(fit_tol),
        t0_(*ebs->node0->t), t1_(*ebs->noden->t)
  {
  }

  ~BispanWalk()
  {
    if (curve_) nu_db_crv(&curve_);
  }

  nu_spline* run(int* made, int* status);

private:
  struct Crossing {
    double s;  // on the spline
    int edge;
  };

  bool locate(double s, double* uv, int* status);
  nu_bsxbi* nu_bsxbi_find_cell(nu_bsxbi* from, const nu_snode* node) const;
  nu_bsxbi* cellAt(const double* uv);
  nu_surface* patchOf(nu_bsxbi* cell, int* status);
  bool nu_bsxbi_edge_crossings(nu_bsxbi* cell, int* status);
  bool nu_bsxbi_next_crossing(nu_bsxbi* cell, double x, double* s) const;
  nu_bsxbi* nu_bsxbi_pick_cell(nu_bsxbi* cell, nu_bsxbi* a, nu_bsxbi* b, double s, bool* border);
  nu_bsxbi* nu_bsxbi_next_cell(nu_bsxbi* cell, double s, const double* uv, bool* border);
  nu_bsxbi* nu_bsxbi_step(nu_bsxbi* cell, double s, double* uv);
  void toCellSide(const nu_bsxbi* cell, double* uv) const;

  nu_spline* ebs_;
  nu_surface* srf_;
  nu_bsxbi* grid_;
  double onTol_, fitTol_, t0_, t1_;
  nu_curve* curve_ = nullptr;  // a copy of the spline for the intersections
  int* status_ = nullptr;      // where a failing service's status goes
  std::map<const nu_bsxbi*, std::vector<Crossing>> crossings_;
};

// The spline's point at s on the surface: off a pole in the spline's
// direction, else the closest point. False with *status set when the
// closest point fails.
bool BispanWalk::locate(double s, double* uv, int* status)
{
  double P[3] = {}, T[3] = {}, duv[2];
  nu_eval_bs_1(s, ebs_, P, T);
  nu_V_norm(T, 3);
  int poleStatus = 0;
  if (nu_srf_sing_duv(srf_, P, T, 0, uv, duv, &poleStatus)) return true;
  int found = 0;
  if (!nu_cls_pt_srf(srf_, P, uv, &found) || found) {
    if (found) *status = found;
    return false;
  }
  return true;
}

// Steps from a cell towards the one whose corner node is node, comparing
// the knots in u and then in v.
nu_bsxbi* BispanWalk::nu_bsxbi_find_cell(nu_bsxbi* from, const nu_snode* node) const
{
  nu_bsxbi* c = from;
  while (c && *c->node->u != *node->u) c = *node->u < *c->node->u ? c->uprev : c->unext;
  while (c && *c->node->v != *node->v) c = *node->v < *c->node->v ? c->vprev : c->vnext;
  return c;
}

// A closed direction's (u, v) taken by whole periods to the side of the
// seam where the cell lies: a point located on the seam may come back on
// either side.
void BispanWalk::toCellSide(const nu_bsxbi* cell, double* uv) const
{
  double domain[4];
  if (nu_domain(O(srf_), domain) != 0) return;
  const CellBounds b = boundsOf(cell);
  const double lo[2] = {b.ua, b.va}, hi[2] = {b.ub, b.vb};
  const int form[2] = {srf_->formu, srf_->formv};
  for (int k = 0; k < 2; ++k) {
    const double period = domain[k + 2] - domain[k];
    if (form[k] == 0 || period <= 0) continue;
    if (uv[k] < lo[k] - NU_tol_knot && uv[k] + period <= hi[k] + NU_tol_knot) uv[k] += period;
    else if (uv[k] > hi[k] + NU_tol_knot && uv[k] - period >= lo[k] - NU_tol_knot) uv[k] -= period;
  }
}

nu_bsxbi* BispanWalk::cellAt(const double* uv)
{
  nu_find_snode(uv[0], uv[1], srf_);
  return srf_->node ? nu_bsxbi_find_cell(grid_, srf_->node) : nullptr;
}

nu_surface* BispanWalk::patchOf(nu_bsxbi* cell, int* status)
{
  if (!cell->patch[0]) {
    srf_->node = cell->node;
    int converted = 0;
    cell->patch[0] = nu_srf_sp_to_Bez(srf_, nullptr, &converted);
    if (converted) *status = converted;
  }
  return cell->patch[0];
}

// The spline's crossings with the four edges of the cell, computed once
// per cell.
bool BispanWalk::nu_bsxbi_edge_crossings(nu_bsxbi* cell, int* status)
{
  if (crossings_.count(cell)) return true;
  nu_surface* patch = patchOf(cell, status);
  if (!patch) return false;
  if (!curve_) curve_ = nu_crv_bs(nu_bs_copy(ebs_, nullptr, nullptr));
  std::vector<Crossing>& list = crossings_[cell];
  for (int edge = 0; edge < 4; ++edge) {
    nu_curve* side = nu_crv_srf_e(patch, edge);
    if (!side) continue;  // a collapsed side
    nu_xcc_header* hdr = nu_bld_ccxh_eps(O(curve_), O(side), std::max(onTol_, NU_tol_dist), nullptr);
    int found = 0;
    nu_x_crv_crv_eps(hdr, &found);
    for (nu_ccxd_eps* e = hdr->ccxd0; e; e = e->next) {
      list.push_back({e->s, edge});
      if (e->next == hdr->ccxd0) break;
    }
    nu_db_ccxh_eps(&hdr);
    nu_db_crv(&side);
    if (found) {
      *status = found;
      return false;
    }
  }
  std::sort(list.begin(), list.end(), [](const Crossing& a, const Crossing& b) { return a.s < b.s; });
  return true;
}

// The first crossing more than NU_tol_knot after x.
bool BispanWalk::nu_bsxbi_next_crossing(nu_bsxbi* cell, double x, double* s) const
{
  auto it = crossings_.find(cell);
  if (it == crossings_.end()) return false;
  for (const Crossing& c : it->second)
    if (c.s > x + NU_tol_knot) {
      *s = c.s;
      return true;
    }
  return false;
}

// Of two candidate cells, the one the spline goes on in after s: the one
// with a crossing after s over one without, else the one whose next
// crossing comes first; on a tie (or with no crossing in either) the one
// where the spline point halfway to the crossing (or the spline's end)
// lies, a when it lies in neither. A missing candidate at the border of
// the grid keeps cell and sets *border. Null when the crossings fail
// (*status_ set).
nu_bsxbi* BispanWalk::nu_bsxbi_pick_cell(nu_bsxbi* cell, nu_bsxbi* a, nu_bsxbi* b, double s, bool* border)
{
  if (!a || !b) {
    *border = true;
    return cell;
  }
  if (!nu_bsxbi_edge_crossings(a, status_) || !nu_bsxbi_edge_crossings(b, status_)) return nullptr;
  double sa = 0, sb = 0;
  const bool hasA = nu_bsxbi_next_crossing(a, s, &sa), hasB = nu_bsxbi_next_crossing(b, s, &sb);
  if (hasA != hasB) return hasA ? a : b;
  if (hasA && std::fabs(sa - sb) > NU_tol_knot) return sa < sb ? a : b;
  double P[3] = {}, uv[2] = {};
  nu_eval_bs_0(hasA ? 0.5 * (s + std::min(sa, sb)) : t1_, ebs_, P);
  int searched = 0;  // a point not found leaves (u, v) and so a
  nu_pt_on_srf(srf_, P, &uv[0], &uv[1], std::max(onTol_, NU_tol_dist), &searched);
  return cellAt(uv) == b ? b : a;
}

// Where the spline goes from (u, v) at s: the cell itself, the neighbour
// across the side it leaves through, or the diagonal neighbour across a
// corner; along a side, whichever of the two cells the spline goes on in
// (nu_bsxbi_pick_cell). A neighbour is taken only when it also wins against
// the cell itself. *border when the way out leads off the grid, the spline
// runs along two sides at once or the neighbour loses that comparison.
// Null when the direction cannot be mapped, the spline leaves the surface
// at a side or the crossings fail.
nu_bsxbi* BispanWalk::nu_bsxbi_next_cell(nu_bsxbi* cell, double s, const double* uv, bool* border)
{
  *border = false;
  s = std::clamp(s, t0_, t1_);
  double I[3] = {}, T[3] = {}, duv[2];
  nu_eval_bs_1(s, ebs_, I, T);
  nu_V_norm(T, 3);
  int mapped = 0;
  if (!nu_srf_dV_map_duv(srf_, T, uv[0], uv[1], duv, &mapped)) return nullptr;
  const CellBounds b = boundsOf(cell);
  double S[4][4] = {};
  nu_eval2_0(b.ua, b.va, O(srf_), S[0]);
  nu_eval2_0(b.ub, b.va, O(srf_), S[1]);
  nu_eval2_0(b.ub, b.vb, O(srf_), S[2]);
  nu_eval2_0(b.ua, b.vb, O(srf_), S[3]);
  const auto near = [&](int k) { return nu_v_dist2(I, S[k], 3) < NU_tol_dist2; };
  const bool onSide[4] = {std::fabs(uv[0] - b.ua) < NU_tol_dist || near(0) || near(3),
                          std::fabs(uv[0] - b.ub) < NU_tol_dist || near(1) || near(2),
                          std::fabs(uv[1] - b.va) < NU_tol_dist || near(0) || near(1),
                          std::fabs(uv[1] - b.vb) < NU_tol_dist || near(2) || near(3)};
  const double bounds[4] = {b.ua, b.ub, b.va, b.vb};
  int codes[2];
  nu_bsxbi_side_codes(uv, bounds, onSide, codes);
  const int pu = codes[0], pv = codes[1];
  if (pu || pv) {
    double N[4] = {};
    nu_eval2_normal(uv[0], uv[1], O(srf_), 1, N);
    if (std::fabs(nu_v_dot(N, T, 3)) > 0.1) return nullptr;
  }
  const auto code = [](int position, double d) {
    const int c = position + (std::fabs(d) < NU_tol_knot ? 0 : d > 0 ? 1 : -1);
    return c > 0 ? c - 1 : c < 0 ? c + 1 : 0;
  };
  const int cu = code(pu, duv[0]), cv = code(pv, duv[1]);
  if (std::abs(cu) == 1 && std::abs(cv) == 1) {
    *border = true;
    return cell;
  }
  const auto across = [](nu_bsxbi* c, int code, bool alongU) -> nu_bsxbi* {
    if (!c || code == 0) return c;
    return alongU ? (code > 0 ? c->unext : c->uprev) : (code > 0 ? c->vnext : c->vprev);
  };
  nu_bsxbi* next = cell;
  if (std::abs(cu) == 2 && std::abs(cv) == 2) {
    // Through a corner: the diagonal cell when both side neighbours exist.
    nu_bsxbi *throughU = across(cell, cu, true), *throughV = across(cell, cv, false);
    next = throughU && throughV ? across(throughU, cv, false)
                                : nu_bsxbi_pick_cell(cell, throughU, throughV, s, border);
  } else if (std::abs(cu) == 1 || std::abs(cv) == 1) {
    // Along a side: in the cell on either side of it, after leaving
    // through the other direction's side if at all.
    nu_bsxbi* base = std::abs(cu) == 2 ? across(cell, cu, true) : std::abs(cv) == 2 ? across(cell, cv, false) : cell;
    if (!base) {
      *border = true;
      return cell;
    }
    nu_bsxbi* other = std::abs(cu) == 1 ? across(base, cu * 2, true) : across(base, cv * 2, false);
    // Along the border of the grid only base is left.
    next = other || base == cell ? nu_bsxbi_pick_cell(cell, base, other, s, border) : base;
  } else {
    next = across(across(cell, cu, true), cv, false);
  }
  if (!next) {
    if (*status_) return nullptr;
    *border = true;
    return cell;
  }
  if (next == cell || *border) return next;
  // The neighbour must also win against the cell the spline stands in.
  nu_bsxbi* confirmed = nu_bsxbi_pick_cell(cell, cell, next, s, border);
  if (!confirmed) return nullptr;
  if (confirmed != next) *border = true;
  return confirmed == next ? next : cell;
}

// nu_bsxbi_next_cell, retried across the seam of a closed direction when
// the way out leads off the grid there; a successful retry moves (u, v).
nu_bsxbi* BispanWalk::nu_bsxbi_step(nu_bsxbi* cell, double s, double* uv)
{
  bool border = false;
  nu_bsxbi* next = nu_bsxbi_next_cell(cell, s, uv, &border);
  if (next && !border) return next;
  double domain[4];
  if (nu_domain(O(srf_), domain) != 0) return next;
  const bool closed[2] = {srf_->formu != 0, srf_->formv != 0};
  for (int mask = 1; mask <= 3; ++mask) {
    double moved[2] = {uv[0], uv[1]};
    bool usable = true;
    for (int k = 0; k < 2; ++k) {
      if (!(mask & (1 << k))) continue;
      const double lo = domain[k], hi = domain[k + 2];
      if (!closed[k]) usable = false;
      else if (std::fabs(uv[k] - lo) < NU_tol_knot) moved[k] = hi;
      else if (std::fabs(uv[k] - hi) < NU_tol_knot) moved[k] = lo;
      else usable = false;
    }
    if (!usable) continue;
    nu_bsxbi* other = cellAt(moved);
    if (!other) continue;
    nu_bsxbi* retry = nu_bsxbi_next_cell(other, s, moved, &border);
    if (retry && !border) {
      uv[0] = moved[0];
      uv[1] = moved[1];
      return retry;
    }
  }
  return next;
}

nu_spline* BispanWalk::run(int* made, int* status)
{
  status_ = status;
  double uv[2] = {};
  if (!locate(t0_, uv, status)) return nullptr;
  double P[3] = {}, S[4] = {};
  nu_eval_bs_0(t0_, ebs_, P);
  nu_eval2_0(uv[0], uv[1], O(srf_), S);
  if (nu_v_dist(P, S, 3) > onTol_ + NU_tol_dist) return nullptr;
  nu_bsxbi* cell = cellAt(uv);
  if (!cell) return nullptr;

  nu_spline* first = nullptr;
  const auto fail = [&]() -> nu_spline* {
    if (first) nu_db_bs_loop(&first);
    return nullptr;
  };
  double tc = t0_;
  while (tc < t1_) {
    cell = nu_bsxbi_step(cell, tc, uv);
    if (!cell || !nu_bsxbi_edge_crossings(cell, status)) return fail();
    double te = t1_, from = tc;
    while (nu_bsxbi_next_crossing(cell, from, &te)) {
      if (std::fabs(te - t1_) < NU_tol_knot) break;
      // A crossing the spline only touches leaves it in this cell.
      double uvExit[2];
      if (!locate(te, uvExit, status)) return fail();
      toCellSide(cell, uvExit);
      const double before[2] = {uvExit[0], uvExit[1]};
      if (nu_bsxbi_step(cell, te, uvExit) != cell || std::fabs(uvExit[0] - before[0]) > NU_tol_knot ||
          std::fabs(uvExit[1] - before[1]) > NU_tol_knot)
        break;
      from = te;
      te = t1_;
    }
    if (std::fabs(te - t1_) < NU_tol_knot) te = t1_;
    nu_spline* piece = nu_bs_trim(tc, te, ebs_);
    nu_surface* patch = piece ? patchOf(cell, status) : nullptr;
    if (!patch) {
      if (piece) nu_db_bs(&piece);
      return fail();
    }
    nu_spline* pulled = nullptr;
    jxw_pullback(O(patch), O(piece), tc, tc == t0_ ? uv : nullptr, nullptr, te, nullptr, nullptr, fitTol_, 8,
                 &pulled);
    nu_db_bs(&piece);
    if (!pulled) {
      *status = -1;
      return fail();
    }
    if (first) nu_bs_app_bsl(first, pulled);
    else first = pulled;
    double end[3] = {};
    nu_eval_bs_0(*pulled->noden->t, pulled, end);
    uv[0] = end[0];
    uv[1] = end[1];
    tc = te;
  }
  *made = 1;
  return nu_bs_from_bsl(first);
}

}  // namespace

nu_spline* nu_pebs_ebs_srf_fit(nu_spline* ebs, nu_surface* srf, nu_bsxbi* grid, double on_tol, double fit_tol,
                               int* made, int* status)
{
  *made = -1;
  *status = 0;
  if (!ebs || !ebs->node0 || !ebs->noden || !srf || !grid) return nullptr;
  if (*ebs->noden->t <= *ebs->node0->t) {
    *made = 0;
    return nullptr;
  }
  if (ebs->m <= 2 && srf->stype == 1) return planarImage(ebs, srf, made, status);
  BispanWalk walk(ebs, srf, grid, on_tol, fit_tol);
  return walk.run(made, status);
}

nu_spline* nu_ebs_to_pebs(nu_spline* ebs, nu_surface* srf, double on_tol, double fit_tol, int* status)
{
  *status = 0;
  nu_bsxbi* grid = nu_bld_bsxbi(srf);
  int made = 0;
  nu_spline* pbs = nu_pebs_ebs_srf_fit(ebs, srf, grid, on_tol, fit_tol, &made, status);
  nu_db_bsxbi(0, &grid);
  if (*status != 0 && pbs) nu_db_bs_loop(&pbs);
  return pbs;
}
