#include "nurbs/api/seam_splitting.h"

#include "nurbs/api/degenerate_spans.h"
#include "nurbs/cci/self_intersection.h"
#include "nurbs/cci/tolerant_curve_pairs.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/curves/lines.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/spline_division.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A box of the first two coordinates.
struct Box2 {
  double lo[2];
  double hi[2];
};

bool boxOf(nu_ob* ob, Box2& box)
{
  nu_boxdel(ob);
  const nu_mmbox* b = nu_box(ob);
  if (!b || !b->min || !b->max || b->max[0] < b->min[0]) return false;
  box = {{b->min[0], b->min[1]}, {b->max[0], b->max[1]}};
  return true;
}

struct Domain {
  double lo[2];
  double hi[2];
  bool closed[2];
  double period(int d) const { return hi[d] - lo[d]; }
};

Domain domainOf(const nu_surface* srf)
{
  return {{*srf->node0->u, *srf->node0->v}, {*srf->noden->u, *srf->noden->v}, {srf->formu != 0, srf->formv != 0}};
}

bool insideInDirection(const Box2& box, const Domain& dom, int d)
{
  return box.lo[d] >= dom.lo[d] - NU_tol_knot && box.hi[d] <= dom.hi[d] + NU_tol_knot;
}

// The parameters where the curve crosses the line where coordinate d is
// s, over [lo, hi] of the other: the crossing must lie inside the domain
// and the curve must pass through the line (coordinate d changing with one
// sign on both sides). False when the search fails.
bool seamCrossings(nu_curve* crv, int d, double s, double lo, double hi, std::vector<double>& out)
{
  double A[2], B[2];
  A[d] = B[d] = s;
  A[1 - d] = lo;
  B[1 - d] = hi;
  nu_curve* line = nu_crv_bs(nu_bs_line_2pt(A, B, 2));
  if (!line) return false;
  nu_xcc_header* hdr = nu_bld_ccxh_eps(O(crv), O(line), NU_tol_knot, nullptr);
  int status = 0;
  nu_x_crv_crv_eps(hdr, &status);
  double dom[2];
  nu_dom_def_crv(crv, dom);
  for (nu_ccxd_eps* e = hdr->ccxd0; e && status == 0;) {
    if (e->dist < NU_tol_knot && e->s > dom[0] + NU_tol_knot && e->s < dom[1] - NU_tol_knot) {
      double P[2][2], D[2][2];
      double* right[2] = {P[0], D[0]};
      double* left[2] = {P[1], D[1]};
      if (nu_eval1_n(e->s, O(crv), 1, 1, right) >= 0 && nu_eval1_n(e->s, O(crv), -1, 1, left) >= 0) {
        const double r = D[0][d], l = D[1][d];
        if (std::fabs(r) > NU_tol_knot && std::fabs(l) > NU_tol_knot && (r > 0) == (l > 0)) out.push_back(e->s);
      }
    }
    e = e->next;
    if (e == hdr->ccxd0) break;
  }
  nu_db_ccxh_eps(&hdr);
  nu_db_crv(&line);
  return status == 0;
}

// Splits the curve at each crossing of the seam line: the number of
// splits, -1 when the search fails.
int splitAtSeamLine(nu_curve** holder, int d, double s, double lo, double hi)
{
  std::vector<double> at;
  if (!seamCrossings(*holder, d, s, lo, hi, at)) return -1;
  int splits = 0;
  for (double t : at)
    if (NUI_splitCurveTol(holder, t, NU_tol_knot) == 0) ++splits;
  return splits;
}

bool translateBy(nu_spline* bs, int d, double amount)
{
  double v[2] = {0, 0};
  v[d] = amount;
  return nu_translate(O(bs), v) == 0;
}

// The point at the middle of the spline's domain.
bool midPoint(nu_spline* bs, double* P)
{
  return nu_eval1_0(0.5 * (*bs->node0->t + *bs->noden->t), O(bs), P) >= 0;
}

void curveChanged(nu_curve* crv)
{
  for (nu_spline* s : nu_ring::members(crv->bs0)) nu_boxdel(O(s));
  nu_set_box_crv(crv);
}

}  // namespace

int NUI_splitCurveTol(nu_curve** holder, double t, double margin)
{
  if (!holder || !*holder || !(*holder)->bs0) return -1;
  nu_curve* crv = *holder;
  double dom[2];
  if (nu_dom_def_crv(crv, dom) != 0) return -1;
  if (!(t > dom[0] + margin && t < dom[1] - margin)) return -2;
  for (nu_spline* s = crv->bs0->next; s != crv->bs0; s = s->next)
    if (*s->node0->t == t) return -3;
  nu_curve* head = nu_crv_div(crv, t);
  if (!head || head == crv) return -3;
  // The pieces go back into the caller's record.
  nu_crv_combine(head, crv);
  crv->bs0 = crv->bs = head->bs0;
  crv->nbs = head->nbs;
  crv->form = head->form;
  head->bs0 = head->bs = nullptr;
  head->nbs = 0;
  nu_db_crv(&head);
  nu_set_box_crv(crv);
  return 0;
}

int NUI_splitCurve(nu_curve** holder, double t) { return NUI_splitCurveTol(holder, t, 0.001); }

int NUI_splitSelfIntersectingCurve(nu_curve** holder)
{
  if (!holder || !*holder || !(*holder)->bs0) return 0;
  nu_ccxh* header = nu_bld_ccxh(O(*holder), 0, nullptr);
  int status = 0;
  nu_x_crv_self(header, &status);
  std::vector<std::pair<double, double>> crossings;
  for (nu_ccxd* d = header->data; d && status == 0;) {
    crossings.push_back({d->s, d->t});
    d = d->next;
    if (d == header->data) break;
  }
  nu_db_ccxh(&header);
  if (status != 0 || crossings.empty()) return 0;
  const double* previous = nullptr;
  for (const auto& [t1, t2] : crossings) {
    if (!previous || *previous != t1) NUI_splitCurve(holder, t1);
    if (t2 != t1) NUI_splitCurve(holder, t2);
    previous = &t2;
  }
  nu_curve* crv = *holder;
  NUI_removeDegenerateSplines(crv);
  nu_set_form_crv_value(crv, crv->nbs == 1 ? nu_get_form_bs(crv->bs0) : -1);
  return 1;
}

int NUI_adjustPCurveToSeam(nu_surface* srf, nu_spline* bs, nu_curve** out)
{
  if (!out) return -3;
  *out = nullptr;
  if (!srf || !bs || !srf->node0 || !srf->noden) return -3;
  if (srf->formu == 0 && srf->formv == 0) return 0;
  if (bs->dim != 2) return -2;
  const Domain dom = domainOf(srf);
  Box2 box{};
  if (!boxOf(O(bs), box)) return -1;
  if (insideInDirection(box, dom, 0) && insideInDirection(box, dom, 1)) return 0;
  nu_curve* crv = nu_crv_bs(nu_bs_copy(bs, nullptr, nullptr));
  if (!crv) return -1;
  int splits = 0;
  for (int d = 0; d < 2; ++d) {
    if (!dom.closed[d]) continue;
    Box2 now{};
    if (!boxOf(O(crv), now)) {
      nu_db_crv(&crv);
      return -1;
    }
    const int o = 1 - d;
    const double lo = std::min(dom.lo[o], now.lo[o]), hi = std::max(dom.hi[o], now.hi[o]);
    for (double s : {dom.lo[d], dom.hi[d]}) {
      const int n = splitAtSeamLine(&crv, d, s, lo, hi);
      if (n < 0) {
        nu_db_crv(&crv);
        return -1;
      }
      splits += n;
    }
  }
  for (int d = 0; d < 2; ++d) {
    if (!dom.closed[d]) continue;
    const double P = dom.period(d);
    for (nu_spline* s : nu_ring::members(crv->bs0)) {
      double M[2];
      if (!midPoint(s, M)) continue;
      // Whole periods that bring the middle into the domain.
      double k = 0;
      if (M[d] < dom.lo[d]) k = std::ceil((dom.lo[d] - M[d]) / P);
      else if (M[d] > dom.hi[d]) k = -std::ceil((M[d] - dom.hi[d]) / P);
      if (k != 0) translateBy(s, d, k * P);
    }
  }
  curveChanged(crv);
  *out = crv;
  return splits;
}

int NUI_splitPCurveAcrossSeam(nu_surface* srf, nu_curve* crv)
{
  if (!srf || !crv || !crv->bs0 || !srf->node0 || !srf->noden) return -1;
  nu_curve** holder = &crv;
  if (srf->formu == 0 && srf->formv == 0) return 0;
  const Domain dom = domainOf(srf);
  Box2 box{};
  if (!boxOf(O(*holder), box)) return -1;
  if (insideInDirection(box, dom, 0) && insideInDirection(box, dom, 1)) return 0;
  for (int d = 0; d < 2; ++d)
    if (dom.closed[d] && (box.hi[d] - box.lo[d]) > 1000 * dom.period(d)) return -1;
  int splits = 0;
  for (int d = 0; d < 2; ++d) {
    if (!dom.closed[d] || insideInDirection(box, dom, d)) continue;
    const int o = 1 - d;
    const double half = 0.5 * (dom.hi[o] - dom.lo[o]);
    const double lo = dom.lo[o] - half, hi = dom.hi[o] + half;
    const double P = dom.period(d);
    std::vector<double> lines;
    for (double s = dom.lo[d]; s > box.lo[d] + NU_tol_knot; s -= P) lines.push_back(s);
    for (double s = dom.hi[d]; s < box.hi[d] - NU_tol_knot; s += P) lines.push_back(s);
    for (double s : lines) {
      const int n = splitAtSeamLine(holder, d, s, lo, hi);
      if (n < 0) return -1;
      splits += n;
    }
  }
  if (splits == 0) return 0;
  for (nu_spline* s : nu_ring::members(crv->bs0)) {
    Box2 b{};
    if (!boxOf(O(s), b)) return -1;
    for (int d = 0; d < 2; ++d) {
      if (!dom.closed[d]) continue;
      const double P = dom.period(d);
      int k = 0;
      if (b.hi[d] > dom.hi[d]) k = -static_cast<int>((b.hi[d] - NU_tol_knot - dom.hi[d]) / P + 1);
      else if (b.lo[d] < dom.lo[d]) k = static_cast<int>((dom.lo[d] - NU_tol_knot - b.lo[d]) / P + 1);
      if (k != 0 && !translateBy(s, d, k * P)) return -1;
    }
  }
  curveChanged(crv);
  return splits;
}
