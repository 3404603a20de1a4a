/*
 * Collects the points where a curve span comes within a tolerance of a surface patch, as nodes of
 * the ring in the pair's work record. Boundary crossings are found first in rings of their own,
 * and end points are tested against the patch. Both become ring nodes before the interior search,
 * which reads the ring to decide whether the span lies on the patch. Nodes enter through an
 * insertion that folds near-equal ones together, so several stages or cells may report the same
 * point. Side codes and clean-up come last, because they need the finished ring.
 */
#include "nurbs/cci/span_patch_intersection.h"

#include "nurbs/cci/bezier_analytic_surfaces.h"
#include "nurbs/cci/bezier_surface_nodes.h"
#include "nurbs/cci/curve_surface_span_helpers.h"
#include "nurbs/cci/polynomial_span_pairs.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/bezier_spans.h"
#include "nurbs/project/closest_surface_points.h"
#include "nurbs/project/span_subdivision_trees.h"
#include "nurbs/surfaces/normal_iterations.h"
#include "nurbs/surfaces/procedural_records.h"
#include "nurbs/surfaces/surface_eval.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Calls of the subdivision; the host's abort test is asked on every 500th.
unsigned long g_subdivision_calls = 0;

nu_ob* object(void* record) { return O(record); }

// Callers read just node0 and node0->next after this test, which relies on degree 1 giving exactly
// two control points.
bool straightSpan(nu_spline* bez)
{
  return bez && bez->rat == 0 && bez->m == 1 && !nu_q_bs_prc(bez);
}

// A control point in real coordinates (a homogeneous one divided through).
void realPoint(const double* Pw, bool homogeneous, double* X)
{
  // A zero weight leaves the coordinates undivided. With weight 2, (2, 4, 6) becomes (1, 2, 3).
  const double w = homogeneous && Pw[3] != 0 ? Pw[3] : 1.0;
  for (int k = 0; k < 3; ++k) X[k] = Pw[k] / w;
}

// 1 when the line through the span's two control points may meet the
// points (3 doubles each): they reach within max(NU_tol_dist, tol) of it
// on both sides across it.
int lineMayMeet(nu_spline* bez, double tol, const std::vector<double>& points)
{
  const double* P0 = bez->node0->Pw;
  const double* P1 = bez->node0->next->Pw;
  double d[3], unit[3], e1[3], e2[3];
  nu_V_AmB(P1, P0, d, 3);
  // A span this short has no usable direction, so the answer stays at "may meet" and the caller
  // goes on to the full intersection.
  if (std::fabs(d[0]) < NU_tol_dist && std::fabs(d[1]) < NU_tol_dist && std::fabs(d[2]) < NU_tol_dist) return 1;
  if (!nu_V_basis_3d(d, unit, e1, e2)) return 1;
  const double m = std::max(NU_tol_dist, tol);
  // The ranges start inverted, so the first point sets both ends of each.
  double lo1 = 1e300, hi1 = -1e300, lo2 = 1e300, hi2 = -1e300;
  for (std::size_t i = 0; i + 2 < points.size(); i += 3) {
    double r[3];
    nu_V_AmB(&points[i], P0, r, 3);
    const double a = nu_v_dot(r, e1, 3), b = nu_v_dot(r, e2, 3);
    lo1 = std::min(lo1, a), hi1 = std::max(hi1, a), lo2 = std::min(lo2, b), hi2 = std::max(hi2, b);
    // The ranges only grow, so once this holds, further points cannot undo it. The two directions
    // are judged separately, which errs towards 1: offsets (1, -0.1) and (-0.1, 1) give ranges
    // that both contain 0, although the segment between them misses the line.
    if (lo1 <= m && hi1 >= -m && lo2 <= m && hi2 >= -m) return 1;
  }
  return 0;
}

}  // namespace

int nu_q_line_x_biply(nu_spline* bez, nu_surface* patch, double tol)
{
  if (!straightSpan(bez) || !patch || nu_q_srf_prc(patch) || bez->dim != 3 || patch->dim != 3) return 1;
  const bool homogeneous = patch->ratu == -1 || patch->ratv == -1;
  std::vector<double> points;
  nu_snode* row = patch->node0;
  // The net has (mu + 1)(mv + 1) points, so a bilinear patch contributes 4 points, 12 doubles.
  for (int j = 0; j <= patch->mv && row; ++j, row = row->vnext) {
    nu_snode* p = row;
    for (int i = 0; i <= patch->mu && p; ++i, p = p->unext) {
      double X[3];
      realPoint(p->Pw, homogeneous, X);
      points.insert(points.end(), X, X + 3);
    }
  }
  return lineMayMeet(bez, tol, points);
}

int nu_q_line_x_bs(nu_spline* bez, nu_spline* bs, double tol)
{
  if (!straightSpan(bez) || !bs || bez->dim != 3 || bs->dim != 3) return 1;
  std::vector<double> points;
  nu_cnode* c = bs->node0;
  // A spline has n + m control points: n = 1 with m = 3 gives four.
  for (int i = 0; i < bs->n + bs->m && c; ++i, c = c->next) {
    double X[3];
    realPoint(c->Pw, bs->rat == -1, X);
    points.insert(points.end(), X, X + 3);
  }
  return lineMayMeet(bez, tol, points);
}

namespace {

// The span's and the patch's domains.
struct Domains {
  double t0 = 0, t1 = 0, u0 = 0, u1 = 0, v0 = 0, v1 = 0;
};

Domains domainsOf(nu_ply_biply_x* x)
{
  Domains d;
  nu_ply_interval(x->ply, &d.t0, &d.t1);
  nu_surface* bez = nu_Bez_biply(x->biply);
  d.u0 = *bez->node0->u, d.u1 = *bez->noden->u, d.v0 = *bez->node0->v, d.v1 = *bez->noden->v;
  return d;
}

// Builds the node and adds it to the ring, freeing it when it folds into
// one already there.
void addNode(nu_ply_biply_x* x, double t, double u, double v)
{
  // The builder returns null for a t beyond the span's ends by more than NU_tol_knot, and such a
  // point is dropped without an error.
  nu_csxd_eps* n = nu_bld_csxd_biply(t, u, v, x);
  if (n && !nu_csxd_add_biply(n, x)) nu_db_csxd_eps(&n);
}

// The boundary curve k of the patch as a pooled Bezier.
nu_spline* boundaryCurve(nu_surface* bez, int k)
{
  // The numbering must agree with nu_csxd_from_edge: curves 0 and 2 run in u at fixed v, curves 1
  // and 3 in v at fixed u.
  switch (k) {
  case 0: return nu_bs_Bez_vkn(0, bez, nullptr);
  case 1: return nu_bs_Bez_ukn(1, bez, nullptr);
  case 2: return nu_bs_Bez_vkn(1, bez, nullptr);
  default: return nu_bs_Bez_ukn(0, bez, nullptr);
  }
}

// Parameter windows of a cell (each range widened by w on both sides).
struct Window {
  double t[2], u[2], v[2];
};

Window windowOf(const nu_ss_tr* span, const nu_sub_pat* patch, double w)
{
  return Window{{span->t0 - w, span->t1 + w}, {patch->umin - w, patch->umax + w}, {patch->vmin - w, patch->vmax + w}};
}

bool inside(const Window& w, double t, double u, double v)
{
  return t >= w.t[0] && t <= w.t[1] && u >= w.u[0] && u <= w.u[1] && v >= w.v[0] && v <= w.v[1];
}

// The transversal iteration from the given start, then from the middle of
// the windows: 1 with (t, u, v) on convergence.
int settleTransversal(nu_ply_biply_x* x, const Window& w, double* t, double* u, double* v)
{
  nu_spline* cpow = nu_pow_ply(x->ply);
  nu_surface* spow = nu_pow_biply(x->biply);
  double S[3];
  // A failed first run may have moved t, u and v, so the second starts from freshly computed
  // midpoints. After a return of 0 the three values must not be used.
  if (nu_x_sp_sp2_it(cpow, spow, x->eps, 10, w.t, w.u, w.v, t, u, v, S) == 1) return 1;
  *t = 0.5 * (w.t[0] + w.t[1]), *u = 0.5 * (w.u[0] + w.u[1]), *v = 0.5 * (w.v[0] + w.v[1]);
  return nu_x_sp_sp2_it(cpow, spow, x->eps, 10, w.t, w.u, w.v, t, u, v, S) == 1 ? 1 : 0;
}

}  // namespace

void nu_csxd_from_edge(nu_ply_biply_x* x, int k, nu_ccxd_eps* ring)
{
  if (!ring) return;
  const Domains d = domainsOf(x);
  nu_ccxd_eps* n = ring;
  do {
    // Each boundary fixes one parameter at an end of the patch's domain, and the crossing's t
    // supplies the other. For k = 1, u is u1 and v is n->t, which holds because the boundary curve
    // keeps the patch's own parameter.
    const double u = k == 1 ? d.u1 : k == 3 ? d.u0 : n->t;
    const double v = k == 0 ? d.v0 : k == 2 ? d.v1 : n->t;
    addNode(x, n->s, u, v);
    n = n->next;
  } while (n && n != ring);
}

void nu_csxd_from_end(const nu_srf_hit* hit, nu_ply_biply_x* x, double t)
{
  if (hit) addNode(x, t, hit->uv[0], hit->uv[1]);
}

void nu_x_ply_biply_edge(nu_ply_biply_x* x, int k, nu_ccxd_eps** ring, int* err)
{
  *ring = nullptr;
  *err = 0;
  nu_spline* span = nu_Bez_ply(x->ply);
  nu_spline* edge = boundaryCurve(nu_Bez_biply(x->biply), k);
  if (!span || !edge) {
    if (edge) nu_Bez_ret(&edge);
    return;
  }
  nu_mmbox* spanBox = nu_box(object(span));
  nu_mmbox* edgeBox = nu_box(object(edge));
  // The tests run from cheap to costly: boxes first, then for a straight span its line against the
  // edge's box, and last against the edge's control points.
  bool meet = nu_box_Xover(spanBox, edgeBox, x->eps, 3) && nu_v_dist2(edgeBox->min, edgeBox->max, 3) > NU_tol_dist;
  if (meet && straightSpan(span)) {
    const double* P0 = span->node0->Pw;
    const double* P1 = span->node0->next->Pw;
    meet = nu_q_box_line(edgeBox, P0, P1, 3, x->eps) && nu_q_line_x_bs(span, edge, x->eps);
  }
  if (!meet) {
    nu_Bez_ret(&edge);
    return;
  }
  // The edge now belongs to this temporary piece, so nu_db_ply at the end takes the place of the
  // nu_Bez_ret used on the early exits.
  nu_ply* boundary = nu_bld_ply(3);
  boundary->Bez = edge;
  nu_plyd pair{x->eps, x->ply, boundary, nullptr, 0};
  // The span is the first piece, so s of each result lies on the span and t on the edge. The list
  // is handed over even when *err is set, so the caller must free it in either case.
  nu_x_ply_ply_eps(&pair, err);
  *ring = pair.head;
  nu_db_ply(&boundary);
}

void nu_x_ply_biply_eps(nu_ply_biply_x* x, int* err)
{
  *err = 0;
  nu_ccxd_eps* edges[4] = {nullptr, nullptr, nullptr, nullptr};
  // An error ends the loop, and the rings not reached stay null, which the release at the end
  // accepts.
  for (int k = 0; k < 4 && !*err; ++k) nu_x_ply_biply_edge(x, k, &edges[k], err);
  nu_sub_pat* root = *err ? nullptr : nu_tree_biply(x->biply, err);
  if (!*err && root) {
    // End points lying on the patch.
    nu_srf_hit hits[2];
    // A null entry means that the end is not on the patch; hits[i] is filled in only by a
    // successful test.
    const nu_srf_hit* found[2] = {nullptr, nullptr};
    const Domains d = domainsOf(x);
    const double ends[2] = {d.t0, d.t1};
    for (int i = 0; i < 2 && !*err; ++i) {
      double P[3];
      nu_ply_eval2(nu_pow_ply(x->ply), ends[i], P, nullptr, nullptr);
      // The root cake rejects distant points before the costlier point-on-patch search runs.
      if (nu_q_pt_on_cake(root->cake, P, x->eps, nullptr) && nu_pt_on_sply(P, x->biply, x->eps, &hits[i], err))
        found[i] = &hits[i];
    }
    if (!*err) nu_x_ply_biply_eps_ge(x, found[0], found[1], edges, 0, err);
  }
  // A root that the patch keeps as its own tree must survive this call; one that it does not keep
  // is freed here.
  if (root && x->biply->tree != root) nu_db_sp2_tr(&root);
  for (nu_ccxd_eps*& ring : edges) nu_db_ccxdl_eps(&ring);
}

namespace {

using ClosedFormMember = void (*)(nu_spline*, nu_xcs_header*, double*, int*, double*, int*, int*);

// Null for a type without a closed form, in which case closedFormInterior adds nothing and leaves
// *err alone.
ClosedFormMember memberOf(int stype)
{
  switch (stype) {
  case 1:
  case 21: return nu_x_Bez_pln_eps;
  case 2: return nu_x_Bez_cyl_eps;
  case 3: return nu_x_Bez_cne_eps;
  case 4: return nu_x_Bez_sph_eps;
  case 5: return nu_x_Bez_tor_eps;
  default: return nullptr;
  }
}

// The interior by the closed form of the patch's analytic type: the span
// as a one-spline curve against the patch in a header of its own, whose
// nodes then join the work ring. *err the member's status.
void closedFormInterior(nu_ply_biply_x* x, int* err)
{
  nu_surface* patch = nu_Bez_biply(x->biply);
  nu_spline* Z = nu_Bez_ply(x->ply);
  const ClosedFormMember member = patch && Z ? memberOf(patch->stype) : nullptr;
  if (!member) return;
  nu_curve* crv = nu_bld_crv(3);
  // The curve merely borrows the span to fit the closed form's interface.
  crv->bs0 = crv->bs = Z;
  crv->nbs = 1;
  nu_xcs_header* h = nu_bld_csxh_eps(object(crv), object(patch), x->eps, nullptr);
  // Room grows with the degree: a cubic span gets 13 roots and 25 extrema.
  std::vector<double> roots(static_cast<std::size_t>(4 * Z->m + 1)), extrema(static_cast<std::size_t>(8 * Z->m + 1));
  int nroots = 0, nextrema = 0;
  member(Z, h, roots.data(), &nroots, extrema.data(), &nextrema, err);
  while (h->data) {
    // The head must advance before n is unlinked, and n must end up linked to itself, because
    // nu_csxd_add_biply expects a lone node. The loop also runs after a member error, so points
    // found before it are kept.
    nu_csxd_eps* n = h->data;
    h->data = n->next == n ? nullptr : n->next;
    n->prev->next = n->next;
    n->next->prev = n->prev;
    n->next = n->prev = n;
    if (!nu_csxd_add_biply(n, x)) nu_db_csxd_eps(&n);
  }
  nu_db_csxh_eps(&h);
  // The span stays the piece's: the curve lets go of it before it goes.
  crv->bs0 = crv->bs = nullptr;
  crv->nbs = 0;
  nu_ob* o = object(crv);
  nu_delete(&o);
}

}  // namespace

void nu_x_ply_biply_eps_ge(nu_ply_biply_x* x, const nu_srf_hit* start, const nu_srf_hit* end,
                           nu_ccxd_eps* const edges[4], int closed_form, int* err)
{
  *err = 0;
  // These nodes must be in the ring before the general interior search, since nu_q_ply_on_biply
  // samples between them and answers 0 with fewer than two.
  for (int k = 0; k < 4; ++k) nu_csxd_from_edge(x, k, edges[k]);
  const Domains d = domainsOf(x);
  nu_csxd_from_end(start, x, d.t0);
  nu_csxd_from_end(end, x, d.t1);
  if (closed_form)
    closedFormInterior(x, err);
  else
    nu_x_ply_biply_gen(err, x);
  // After an error the nodes stay in the ring, but without side codes or clean-up.
  if (*err) return;
  // Codes describe the stretches between neighbouring groups of nodes, so a node inserted later
  // would make them stale.
  nu_csxd_sides_biply(x);
  nu_ply_biply_clean(nu_Bez_ply(x->ply), nu_Bez_biply(x->biply), &x->ring, x->eps);
}

void nu_x_ply_biply_gen(int* err, nu_ply_biply_x* x)
{
  *err = 0;
  nu_ss_tr* spanRoot = nu_tree_ply(x->ply, err);
  if (*err || !spanRoot) return;
  nu_sub_pat* patchRoot = nu_tree_biply(x->biply, err);
  // Roots farther apart than eps settle the pair with one test and no splitting.
  if (!*err && patchRoot && nu_d_cap_cake(spanRoot->cap, patchRoot->cake) <= x->eps) {
    const int onPatch = nu_q_ply_on_biply(x, err);
    if (*err) {
      // A failed closest-point search ends the pair.
    } else if (onPatch) {
      // A span lying on the patch would keep cells along its whole length within tolerance, so one
      // tangential attempt on the root cell replaces the subdivision.
      nu_ext_ply_biply_it(x, spanRoot, patchRoot);
    } else {
      nu_x_ply_biply_tr(x, spanRoot, patchRoot, 0, err);
    }
  }
  if (patchRoot && x->biply->tree != patchRoot) nu_db_sp2_tr(&patchRoot);
  if (x->ply->tree != spanRoot) nu_db_ss_tr(&spanRoot);
}

int nu_q_ply_on_biply(nu_ply_biply_x* x, int* err)
{
  nu_csxd_eps* head = x->ring;
  if (!head || head->next == head) return 0;
  nu_surface* bez = nu_Bez_biply(x->biply);
  nu_spline* cpow = nu_pow_ply(x->ply);
  nu_csxd_eps* r = head;
  // The ring is circular, so the last pair joins the last node to the head and samples across the
  // whole range. For nodes at t = 0 and 0.6, the samples fall at 0.2 and 0.4.
  do {
    const nu_csxd_eps* s = r->next;
    for (double f : {2.0 / 3.0, 1.0 / 3.0}) {
      double P[3], S[3], uv[2];
      nu_ply_eval2(cpow, f * r->t + (1 - f) * s->t, P, nullptr, nullptr);
      int status = 0;
      // A search that finds nothing but reports status 0 counts as "not on the patch", not as an
      // error.
      if (!nu_cls_pt_srf(bez, P, uv, &status) || status) {
        *err = status;
        return 0;
      }
      double u = uv[0], v = uv[1];
      // When the refinement fails, the surface point is taken at the unrefined closest parameters.
      if (nu_pt_nrm_srf_it(bez, P, &u, &v, S) != 0) nu_eval_srf_0(uv[0], uv[1], bez, S);
      if (nu_v_dist1(P, S, 3) > 2 * x->eps) return 0;
    }
    r = r->next;
  } while (r != head);
  return 1;
}

int nu_cap_cake_class(const nu_cake* cake, const nu_cap* cap, double tol)
{
  if (nu_d_cap_cake(cap, cake) > tol || cap->length < NU_tol_dist || cake->a < NU_tol_dist || cake->b < NU_tol_dist)
    return 0;
  // Too much spread in either direction makes the crossing test below meaningless, so the cell is
  // split.
  if (cap->cone > 0.2 || cake->cone > 0.2) return 1;
  const double across = nu_v_dot(cake->e3, cap->dir, 3);
  // The span must cross the cake more steeply than the combined spread can blur. Cones 0.02 and
  // 0.03 give 0.1: across = 0.5 (squared 0.25) is transversal, while across = 0.2 (0.04) is not
  // and, with cones above 0.01, ends as 1.
  if (2 * (cap->cone + cake->cone) < across * across) return 2;
  if (cap->cone < 0.01 && cake->cone < 0.01) return 3;
  return 1;
}

int nu_x_ply_biply_tr(nu_ply_biply_x* x, nu_ss_tr* span, nu_sub_pat* patch, int d, int* err)
{
  // The count runs on across pairs, so the host may be asked early in one pair and not at all in
  // another.
  if (++g_subdivision_calls % 500 == 0 && nu_check_abort()) {
    *err = 5836;
    return 0;
  }
  if (d > 16) return 1;
  const int c = nu_cap_cake_class(patch->cake, span->cap, x->eps);
  if (c != 1) {
    // Any cell reached at depth 16 answers 1, even one found apart, and the callers pass that up,
    // so the remaining cells are not visited.
    if (c == 2) nu_x_ply_biply_it(x, span, patch);
    if (c == 3) nu_ext_ply_biply_it(x, span, patch);
    return d == 16 ? 1 : 0;
  }
  // An undecided cell at the limit gets both iterations; if they reach the same point, the ring
  // folds the two together.
  if (d == 16) {
    nu_x_ply_biply_it(x, span, patch);
    nu_ext_ply_biply_it(x, span, patch);
    return 1;
  }
  const nu_cap* cap = span->cap;
  const nu_cake* cake = patch->cake;
  // Spread and thickness each cast a vote for splitting the side that is more than 8 times the
  // other. Cones 0.9 (cap) and 0.1 (cake) vote for the span; radius 0.1 against h = 1 votes for
  // the patch.
  const bool spanBySpread = 8 * cake->cone < cap->cone, spanByThickness = 8 * cake->h < cap->radius;
  const int spanReasons = (spanBySpread ? 1 : 0) + (spanByThickness ? 1 : 0);
  const int patchReasons = (!spanBySpread && 8 * cap->cone < cake->cone ? 1 : 0) +
                           (!spanByThickness && 8 * cap->radius < cake->h ? 1 : 0);
  nu_ss_tr* spans[2] = {span, nullptr};
  nu_sub_pat* patches[4] = {patch, nullptr, nullptr, nullptr};
  int nSpans = 1, nPatches = 1;
  // A tie, including no votes at all, splits both sides into 2 x 4 = 8 cells; otherwise just the
  // side with more votes is split. One of the two conditions is bound to hold, so each level
  // refines something.
  if (spanReasons >= patchReasons) {
    int status = 0;
    nu_ss_tr_spl(span, nu_Bez_ply(x->ply), &status);
    // A missing child counts as a failure even when the splitter reports none, since the recursion
    // would otherwise follow a null node.
    if (status || !span->left) {
      *err = status ? status : 1;
      return 0;
    }
    spans[0] = span->left, spans[1] = span->right, nSpans = 2;
  }
  if (patchReasons >= spanReasons) {
    nu_sp2_spl(patch, nu_Bez_biply(x->biply));
    if (!patch->child[0]) {
      *err = 1;
      return 0;
    }
    for (int i = 0; i < 4; ++i) patches[i] = patch->child[i];
    nPatches = 4;
  }
  for (int i = 0; i < nSpans; ++i)
    for (int j = 0; j < nPatches; ++j) {
      // A failing call returns 0, so *err has to be checked separately before the next cell.
      if (nu_x_ply_biply_tr(x, spans[i], patches[j], d + 1, err)) return 1;
      if (*err) return 0;
    }
  return 0;
}

void nu_x_ply_biply_it(nu_ply_biply_x* x, nu_ss_tr* span, nu_sub_pat* patch)
{
  // The margin lets a crossing on the border between two cells be accepted by either one; a double
  // find folds in the ring.
  const Window w = windowOf(span, patch, 10 * NU_tol_knot);
  double t, u, v;
  nu_sbx_tuv(span, patch, 0.5, &t, &u, &v);
  if (settleTransversal(x, w, &t, &u, &v) && inside(w, t, u, v)) addNode(x, t, u, v);
}

void nu_ext_ply_biply_it(nu_ply_biply_x* x, nu_ss_tr* span, nu_sub_pat* patch)
{
  // The iterations may roam within the first window, but a result counts only inside the second.
  const Window iterate = windowOf(span, patch, 2 * NU_tol_dist), accept = windowOf(span, patch, 10 * NU_tol_knot);
  const double starts[3] = {0.5, 0, 1};
  for (int attempt = 0; attempt < 3; ++attempt) {
    double t, u, v, S[3];
    nu_sbx_tuv(span, patch, starts[attempt], &t, &u, &v);
    // The tangential iteration is tried from the middle start only; the starts 0 and 1 use the
    // transversal one alone.
    bool found = attempt == 0 && nu_ext_crv_srf_it(nu_pow_ply(x->ply), nu_pow_biply(x->biply), x->eps, 10,
                                                    iterate.t, iterate.u, iterate.v, &t, &u, &v, S) == 1;
    if (!found) {
      // The failed iteration may have moved the values, so the start is computed again.
      nu_sbx_tuv(span, patch, starts[attempt], &t, &u, &v);
      found = settleTransversal(x, iterate, &t, &u, &v) == 1;
    }
    // The first accepted point ends the search, so a cell yields at most one node per call. A
    // point converged outside the cell leads to the next start instead.
    if (found && inside(accept, t, u, v)) {
      addNode(x, t, u, v);
      return;
    }
  }
}
