/*
 * Finds pairs of points on two surfaces where the normals are parallel and the line joining the
 * points runs along them. Starts come from the recorded edge crossings of a span pair, from the
 * middles of both patches and, when one patch is planar, from extremal control points of the
 * other. Each start is refined by a Newton iteration in four parameters, checked geometrically,
 * compared with the ring found so far and only then linked in under a new identifier. The
 * duplicate and overlap tests use parameter boxes made on demand, so they may write to the records
 * they are given.
 */
#include "nurbs/ssi/common_normals.h"

#include "nurbs/cci/ray_iterations.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/solvers.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/caps.h"
#include "nurbs/project/point_on_analytic.h"
#include "nurbs/project/surface_spans.h"
#include "nurbs/ssi/bispan_trees.h"
#include "nurbs/ssi/span_topology.h"
#include "nurbs/surfaces/analytic_descriptions.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_eval.h"

#include <algorithm>
#include <cmath>

namespace {

struct Domain {
  double u0, u1, v0, v1;
};

Domain domainOf(const nu_surface* s)
{
  return {*s->node0->u, *s->noden->u, *s->node0->v, *s->noden->v};
}

bool isPlanar(const nu_surface* s)
{
  const int type = nu_get_srf_type(s);
  return type == NU_PLANE || type == NU_PLNQUAD;
}

// ---- the Newton iteration ----------------------------------------------------

// Point and partials to second order at one parameter pair.
struct Second {
  double P[3], Pu[3], Pv[3], Puu[3], Puv[3], Pvv[3];
};

bool evaluate(nu_surface* s, const double* uv, Second* out)
{
  // The six nodes only carry pointers to the arrays of out, so the evaluator's results land there
  // without a copy.
  nu_snode n[6];
  nu_snode* table = nu_set_sp2(&n[0], &n[1], &n[2], &n[3], &n[4], &n[5], out->P, out->Pu, out->Pv, out->Puu,
                               out->Puv, out->Pvv);
  return nu_eval_srf(uv[0], uv[1], 2, 2, s, table) >= 0;
}

bool clampInto(double* x, double lo, double hi)
{
  if (*x < lo) {
    *x = lo;
    return true;
  }
  if (*x > hi) {
    *x = hi;
    return true;
  }
  return false;
}

// One step of the iteration: evaluates both surfaces at the current
// parameters into a and b, solves for the four parameter steps and applies
// them kept in the domains. 0 a free step, 1 a clamped one, 2 a singular
// system or a failed evaluation (parameters kept).
int newtonStep(nu_surface* A, double* uvA, nu_surface* B, double* uvB, Second* a, Second* b)
{
  // a and b describe the parameters as they were before this step, while uvA and uvB leave one
  // step ahead of them. The convergence test in nu_cnor_srf_it builds on that.
  if (!evaluate(A, uvA, a) || !evaluate(B, uvB, b)) return 2;
  double D[3], NA[3], NAu[3], NAv[3], t1[3], t2[3];
  // D joins the two points. The equations solved are D·Bu = 0, D·Bv = 0, NA·Bu = 0 and NA·Bv = 0:
  // the first two put D along B's normal, the last two make A's normal parallel to it.
  nu_V_AmB(a->P, b->P, D, 3);
  nu_V_AxB(a->Pu, a->Pv, NA);
  // NA is Au × Av, so by the product rule its u derivative is Auu × Av + Au × Auv; the v
  // derivative follows in the same way. This is why second partials are evaluated.
  nu_V_AxB(a->Puu, a->Pv, t1);
  nu_V_AxB(a->Pu, a->Puv, t2);
  nu_V_ApB(t1, t2, NAu, 3);
  nu_V_AxB(a->Puv, a->Pv, t1);
  nu_V_AxB(a->Pu, a->Pvv, t2);
  nu_V_ApB(t1, t2, NAv, 3);
  const auto dot = [](const double* x, const double* y) { return nu_v_dot(x, y, 3); };
  // Rows are the equations, columns the steps in uA, vA, uB and vB. D contains minus B's point,
  // hence the subtracted products in the last two columns of the first two rows; NA does not
  // depend on B, so the lower rows have none.
  double J[4][4] = {
      {dot(a->Pu, b->Pu), dot(a->Pv, b->Pu), dot(D, b->Puu) - dot(b->Pu, b->Pu), dot(D, b->Puv) - dot(b->Pv, b->Pu)},
      {dot(a->Pu, b->Pv), dot(a->Pv, b->Pv), dot(D, b->Puv) - dot(b->Pu, b->Pv), dot(D, b->Pvv) - dot(b->Pv, b->Pv)},
      {dot(NAu, b->Pu), dot(NAv, b->Pu), dot(NA, b->Puu), dot(NA, b->Puv)},
      {dot(NAu, b->Pv), dot(NAv, b->Pv), dot(NA, b->Puv), dot(NA, b->Pvv)},
  };
  double rhs[4] = {-dot(D, b->Pu), -dot(D, b->Pv), -dot(NA, b->Pu), -dot(NA, b->Pv)};
  double* rows[4] = {J[0], J[1], J[2], J[3]};
  double step[4];
  if (!nu_slv_nxn(rows, rhs, step, 4)) return 2;
  const Domain da = domainOf(A), db = domainOf(B);
  uvA[0] += step[0], uvA[1] += step[1], uvB[0] += step[2], uvB[1] += step[3];
  bool clamped = clampInto(&uvA[0], da.u0, da.u1);
  // The call stands before the || on purpose: with the operands exchanged, an earlier clamp would
  // short-circuit it and leave this parameter outside its domain.
  clamped = clampInto(&uvA[1], da.v0, da.v1) || clamped;
  clamped = clampInto(&uvB[0], db.u0, db.u1) || clamped;
  clamped = clampInto(&uvB[1], db.v0, db.v1) || clamped;
  return clamped ? 1 : 0;
}

// ---- start guesses ---------------------------------------------------------------

int scanCapacity(const nu_surface* Q)
{
  // Counts the interior control points: 2 * 2 = 4 for a bicubic patch, 0 when either degree is 1.
  return std::max(0, Q->mu - 1) * std::max(0, Q->mv - 1);
}

double heightOf(const nu_snode* n, const double* P, const double* N)
{
  return nu_v_difdot(n->Pw, P, N, 3);
}

// Control point P(i, j): i steps along u and j along v from node0.
const nu_snode* netAt(const nu_surface* Q, int i, int j)
{
  return nu_snode_step(Q->node0, i, j);
}

// The q arrays belong to the patch whose control points are scanned and the p arrays to the plane,
// whichever of the two is A. Equal indices form one start, and count includes the start already in
// slot 0.
struct Guesses {
  double* qu;
  double* qv;  // the scanned patch
  double* pu;
  double* pv;  // the plane
  int count;
  int capacity;
};

// Appends a pair for each interior control point of Q that is extremal in
// height over the plane of `plane` through P with unit normal N. false with
// *err set when the projection onto the plane reports an error.
bool scanExtremalPoints(nu_surface* Q, nu_surface* plane, const double* P, const double* N,
                        const double* planeMid, Guesses* g, int* err)
{
  const double t = 0.01 * NU_tol_dist;
  const int mu = Q->mu, mv = Q->mv;
  const Domain d = domainOf(Q);
  const bool quad = nu_get_srf_type(plane) == NU_PLNQUAD;
  for (int j = 1; j < mv; ++j)
    for (int i = 1; i < mu; ++i) {
      const nu_snode* c = netAt(Q, i, j);
      if (!c || !c->uprev || !c->unext || !c->vprev || !c->vnext) continue;
      const double h = heightOf(c, P, N);
      const double around[4] = {heightOf(c->uprev, P, N), heightOf(c->unext, P, N), heightOf(c->vprev, P, N),
                                heightOf(c->vnext, P, N)};
      bool low = true, high = true;
      for (double hk : around) {
        // The slack t lets ties count, so a point level with its neighbours passes. On a flat net
        // both flags hold and the point is kept.
        low = low && h < hk + t;
        high = high && h > hk - t;
      }
      if (!low && !high) continue;
      nu_srf_ray_dat ray{};
      ray.srf = Q;
      // Only a rough start: with mu = 3, i = 1 lands a quarter of the way along u. The ray
      // iteration along N refines it, and ray.uv is read back afterwards as the start on Q.
      ray.uv[0] = d.u0 + (d.u1 - d.u0) * i / (mu + 1);
      ray.uv[1] = d.v0 + (d.v1 - d.v0) * j / (mv + 1);
      if (nu_x_srf_ray_it(&ray, c->Pw, N, t) <= 0) continue;
      double foot[3], pu = planeMid[0], pv = planeMid[1];
      // h is signed, so subtracting it along the unit normal drops the control point onto the
      // plane from either side.
      nu_V_AmbB(c->Pw, h, N, foot, 3);
      int status = 0;
      const int on = quad ? nu_pnt_on_plq(plane, foot, &pu, &pv, t) : nu_pnt_on_pln(plane, foot, &pu, &pv, t, &status);
      if (status) {
        *err = status;
        return false;
      }
      // A foot off the planar patch is not an error; the middle of the plane serves as its start
      // instead.
      if (!on) pu = planeMid[0], pv = planeMid[1];
      g->qu[g->count] = ray.uv[0], g->qv[g->count] = ray.uv[1];
      g->pu[g->count] = pu, g->pv[g->count] = pv;
      ++g->count;
    }
  return true;
}

// ---- the edge crossings of a span pair -----------------------------------------

// The crossings of edge i of leaf (of surface S and tree) with the other
// tree's leaf whose span is other; null when none are recorded. An edge
// piece owned by the neighbour is looked up there (same curve, same t).
nu_csxd_eps* edgeCrossings(nu_surface* S, nu_xss_node* tree, nu_xss_node* leaf, int i, const nu_snode* other)
{
  int edge = i;
  if (!leaf->eown[i]) {
    nu_snode* nbr = nullptr;
    int j = -1;
    if (!nu_get_neighbor_snode(S, leaf->snode, i, &nbr, &j)) return nullptr;
    nu_xss_node* owner = nullptr;
    nu_xss_tree_find_Anode(tree, nbr, &owner);
    // An owner that is not in the tree, or does not own the edge either, means no starts from this
    // edge rather than a failure.
    if (!owner || !owner->eown[j]) return nullptr;
    leaf = owner, edge = j;
  }
  for (nu_xss_tnode* c = leaf->tnode0; c; c = c->next)
    if (c->node && c->node->snode == other) return c->ecsx[edge];
  return nullptr;
}

// Tries every crossing of the four edges of `own` (a leaf of surface S) with
// the other leaf's patch as a start. ownIsA tells which side the edge
// point goes to.
int tryEdgeStarts(nu_surface* S, nu_xss_node* tree, nu_xss_node* own, const nu_xss_node* other,
                  nu_surface* PA, nu_surface* PB, bool ownIsA, nu_cnormd** ring, int* id)
{
  int found = 0;
  for (int i = 0; i < 4; ++i) {
    nu_csxd_eps* head = edgeCrossings(S, tree, own, i, other->snode);
    if (!head) continue;
    nu_csxd_eps* x = head;
    do {
      double edgeUv[2];
      nu_get_uv_from_t(own->snode, i, x->t, edgeUv);
      found += ownIsA ? nu_find_cnorm_guess(PA, PB, edgeUv, x->uv, ring, id)
                      : nu_find_cnorm_guess(PA, PB, x->uv, edgeUv, ring, id);
      x = x->next;
    } while (x && x != head);
  }
  return found;
}

void linkAtEnd(nu_cnormd* record, nu_cnormd** ring)
{
  // A lone record becomes the ring as it is, so it must arrive linked to itself: the next append
  // reads its prev and writes through it.
  if (!*ring) {
    *ring = record;
    return;
  }
  nu_cnormd* last = (*ring)->prev;
  record->next = *ring;
  record->prev = last;
  last->next = record;
  (*ring)->prev = record;
}

bool outside(const nu_mmbox* box, const double* lo, const double* hi, double t)
{
  // The span is widened by t here and narrowed by t in strictlyInside, so a point within t of a
  // border satisfies neither test.
  return lo[0] - t > box->max[0] || hi[0] + t < box->min[0] || lo[1] - t > box->max[1] || hi[1] + t < box->min[1];
}

bool strictlyInside(const nu_mmbox* box, const double* lo, const double* hi, double t)
{
  return lo[0] + t < box->min[0] && box->max[0] < hi[0] - t && lo[1] + t < box->min[1] && box->max[1] < hi[1] - t;
}

nu_mmbox* pointBox(const double* p)
{
  nu_mmbox* box = nu_bld_mmbox(2);
  nu_V_copy(p, box->min, 2);
  nu_V_copy(p, box->max, 2);
  return box;
}

}  // namespace

// Returns the step at which the iteration settled, n when the steps ran out, -1 after two clamped
// or singular steps in a row, and -2 when the first step is singular or fails to evaluate. A
// result of n may mean either settled or exhausted, so the value alone does not prove convergence.
int nu_cnor_srf_it(nu_surface* A, double* uvA, nu_surface* B, double* uvB, double eps_d, double eps_p, int n)
{
  Second a, b;
  int report = newtonStep(A, uvA, B, uvB, &a, &b);
  if (report == 2) return -2;
  int clamps = report;
  if (n < 1) return n;
  for (int k = 1; k <= n; ++k) {
    double oldA[3], oldB[3], oldUv[4] = {uvA[0], uvA[1], uvB[0], uvB[1]};
    nu_V_copy(a.P, oldA, 3);
    nu_V_copy(b.P, oldB, 3);
    report = newtonStep(A, uvA, B, uvB, &a, &b);
    if (report) {
      // One clamped step is tolerated, since the iteration may touch the border and come back; a
      // free step resets the count.
      if (++clamps >= 2) return -1;
    } else {
      clamps = 0;
    }
    // Points are compared between the last two evaluations and parameters across the step just
    // made. Both surfaces have to settle in both measures.
    if (nu_q_dist1(oldA, a.P, eps_d, 3) && nu_q_dist1(oldB, b.P, eps_d, 3) && nu_q_dist1(oldUv, uvA, eps_p, 2) &&
        nu_q_dist1(oldUv + 2, uvB, eps_p, 2)) {
      // A last step sharpens the parameters; its report is not looked at.
      newtonStep(A, uvA, B, uvB, &a, &b);
      return k;
    }
  }
  return n;
}

int nu_find_cnorm_guess(nu_surface* PA, nu_surface* PB, const double* uvA, const double* uvB, nu_cnormd** ring,
                        int* id)
{
  const double c = 1 - 0.01 * NU_tol_machsqrt, e = 0.01 * NU_tol_dist;
  double a[2] = {uvA[0], uvA[1]}, b[2] = {uvB[0], uvB[1]};
  if (nu_cnor_srf_it(PA, a, PB, b, e, NU_tol_knot, 100) == 0) return 0;
  double Va[3], Na[3], Vb[3], Nb[3];
  if (nu_eval_srf_0_n(a[0], a[1], PA, Va, Na) < 0 || nu_eval_srf_0_n(b[0], b[1], PB, Vb, Nb) < 0) return 0;
  // The absolute value accepts normals that point the same way or opposite ways.
  if (std::fabs(nu_v_dot(Na, Nb, 3)) < c) return 0;
  double D[3];
  nu_V_AmB(Va, Vb, D, 3);
  const double L = nu_v_len(D, 3);
  // Below e the direction of D means nothing, so coincident points pass on their normals alone.
  // Otherwise nearly the whole length of D must lie along Na; Nb needs no test of its own because
  // it is parallel to Na by now.
  if (L > e && L * c > std::fabs(nu_v_dot(D, Na, 3))) return 0;
  nu_cnormd* record = nu_bld_cnorm_data_rec(nullptr, 0, *id + 1, Va, Vb, Na, Nb, a, b, uvA, uvB);
  if (!record) return 0;
  if (nu_q_cnorm_dup(record, *ring, NU_tol_dist)) {
    nu_db_cnorml(&record);
    return 0;
  }
  // The counter moves only when a record is kept, so a rejected duplicate uses up no identifier.
  ++*id;
  linkAtEnd(record, ring);
  return 1;
}

// An upper bound, as the scan keeps only some control points: a plane against a bicubic patch
// gives 1 + 4 = 5. A is asked first here and in nu_cnor_start_uv, so with two planar patches both
// scan B.
int nu_cnor_start_count(nu_surface* PA, nu_surface* PB)
{
  if (!PA || !PB) return 0;
  if (isPlanar(PA)) return 1 + scanCapacity(PB);
  if (isPlanar(PB)) return 1 + scanCapacity(PA);
  return 1;
}

int nu_cnor_start_uv(nu_surface* PA, nu_surface* PB, double* uA, double* vA, double* uB, double* vB, int capacity,
                     int* err)
{
  if (capacity < nu_cnor_start_count(PA, PB) || capacity < 1) {
    *err = 2;
    return 0;
  }
  const Domain da = domainOf(PA), db = domainOf(PB);
  const double midA[2] = {(da.u0 + da.u1) / 2, (da.v0 + da.v1) / 2};
  const double midB[2] = {(db.u0 + db.u1) / 2, (db.v0 + db.v1) / 2};
  uA[0] = midA[0], vA[0] = midA[1], uB[0] = midB[0], vB[0] = midB[1];
  Guesses g{};
  g.count = 1;
  g.capacity = capacity;
  nu_surface *plane = nullptr, *other = nullptr;
  const double* planeMid = nullptr;
  if (isPlanar(PA)) {
    plane = PA, other = PB, planeMid = midA;
    // Slot 0 already holds the middles, so the count starts at 1. The scanned patch is B here and
    // A in the branch below.
    g = {uB, vB, uA, vA, 1, capacity};
  } else if (isPlanar(PB)) {
    plane = PB, other = PA, planeMid = midB;
    g = {uA, vA, uB, vB, 1, capacity};
  }
  if (!plane) return 1;
  double P[3], N[3];
  // Without a point and normal of the plane no heights can be measured, but the start at the
  // middles still stands, so this is not reported as an error.
  if (nu_eval_srf_0_n(planeMid[0], planeMid[1], plane, P, N) < 0) return 1;
  if (!scanExtremalPoints(other, plane, P, N, planeMid, &g, err)) return 0;
  return g.count;
}

int nu_xss_q_cnorm(nu_biply* A, nu_biply* B, int* err)
{
  nu_sub_pat* ta = nu_tree_biply(A, err);
  if (*err || !ta || !ta->cake) return -1;
  nu_sub_pat* tb = nu_tree_biply(B, err);
  if (*err || !tb || !tb->cake) return -1;
  const double e = nu_v_dot(ta->cake->e3, tb->cake->e3, 3);
  // Squaring e makes the sense of either e3 irrelevant. Cones of 0.2 each with e = 0.5 give 0.8 +
  // 0.25 = 1.05 and the answer 1; with e = 0 the sum is 0.8 and the answer 0.
  return 2 * (ta->cake->cone + tb->cake->cone) + e * e >= 1 ? 1 : 0;
}

void nu_ck_cnorm_uvboxes(nu_cnormd* p)
{
  if (!p) return;
  if (!p->uvboxa) p->uvboxa = pointBox(p->pVa);
  if (!p->uvboxb) p->uvboxb = pointBox(p->pVb);
}

int nu_q_cnorm_dup(nu_cnormd* p, nu_cnormd* ring, double tol)
{
  if (!p || !ring) return 0;
  nu_cnormd* m = ring;
  do {
    if (m != p) {
      nu_ck_cnorm_uvboxes(p);
      nu_ck_cnorm_uvboxes(m);
      // Matching parameters on just one of the surfaces are enough to call the points duplicates.
      if (nu_box_Xover(p->uvboxa, m->uvboxa, NU_tol_knot, 2) || nu_box_Xover(p->uvboxb, m->uvboxb, NU_tol_knot, 2))
        return 1;
      // This catches the same place reached under different parameters, for instance from both
      // sides of a seam, where the boxes do not meet.
      if (nu_q_dist(p->Va, m->Va, tol, 3) && nu_q_dist(p->Vb, m->Vb, tol, 3)) return 1;
    }
    m = m->next;
  } while (m && m != ring);
  return 0;
}

int nu_q_cnorm_nodes_overlap(nu_cnormd* p, const nu_snode* nodeA, const nu_snode* nodeB)
{
  if (!p || !nodeA || !nodeB) return 0;
  nu_ck_cnorm_uvboxes(p);
  const double t = NU_tol_knot;
  double loA[2], hiA[2], loB[2], hiB[2];
  nu_get_corner_uv(nodeA, 0, &loA[0], &loA[1]);
  nu_get_corner_uv(nodeA, 2, &hiA[0], &hiA[1]);
  nu_get_corner_uv(nodeB, 0, &loB[0], &loB[1]);
  nu_get_corner_uv(nodeB, 2, &hiB[0], &hiB[1]);
  const bool outA = outside(p->uvboxa, loA, hiA, t), outB = outside(p->uvboxb, loB, hiB, t);
  // The result is 0 when the point misses both spans, 1 when it lies on A's only, 2 on B's only, 4
  // when well inside both, and 3 when it is in both but within the tolerance of a border. A point
  // at u = 1 of a span [0, 1] therefore gives 3.
  if (outA && outB) return 0;
  if (outB) return 1;
  if (outA) return 2;
  return strictlyInside(p->uvboxa, loA, hiA, t) && strictlyInside(p->uvboxb, loB, hiB, t) ? 4 : 3;
}

int nu_find_cnorm(nu_Hspsp* H, nu_spAspB* pair, nu_cnormd** ring, int* id, int* err)
{
  *ring = nullptr;
  if (!H || !pair || !pair->owner) {
    *err = 1;
    return 0;
  }
  nu_xss_node *leafA = nullptr, *leafB = nullptr;
  nu_xss_tree_find_Anode(H->treeA, pair->owner->snodeA, &leafA);
  nu_xss_tree_find_Anode(H->treeB, pair->snodeB, &leafB);
  nu_surface* PA = leafA ? nu_Bez_biply(leafA->biply) : nullptr;
  nu_surface* PB = leafB ? nu_Bez_biply(leafB->biply) : nullptr;
  if (!PA || !PB) {
    *err = 1;
    return 0;
  }
  // Only a failure ends the search here; the answers 0 and 1 both go on. Nothing has been
  // allocated yet, so there is nothing to free.
  if (nu_xss_q_cnorm(leafA->biply, leafB->biply, err) < 0 || *err) return 0;

  nu_cnormd* found = nullptr;
  // All starts share the ring found, so a later start that runs into a known point is rejected as
  // a duplicate and not counted.
  int count = tryEdgeStarts(H->srfA, H->treeA, leafA, leafB, PA, PB, true, &found, id);
  count += tryEdgeStarts(H->srfB, H->treeB, leafB, leafA, PA, PB, false, &found, id);

  // Sized from the degrees: a planar partner adds one start per interior
  // control point of the other patch, which a fixed bound cannot hold for
  // high degrees.
  const int capacity = nu_cnor_start_count(PA, PB);
  double* uA = nu_al_dbl(capacity);
  double* vA = nu_al_dbl(capacity);
  double* uB = nu_al_dbl(capacity);
  double* vB = nu_al_dbl(capacity);
  const int starts = nu_cnor_start_uv(PA, PB, uA, vA, uB, vB, capacity, err);
  for (int k = 0; k < starts; ++k) {
    const double a[2] = {uA[k], vA[k]}, b[2] = {uB[k], vB[k]};
    count += nu_find_cnorm_guess(PA, PB, a, b, &found, id);
  }
  nu_dal_dbl(&uA, capacity);
  nu_dal_dbl(&vA, capacity);
  nu_dal_dbl(&uB, capacity);
  nu_dal_dbl(&vB, capacity);
  // The middles alone make one start, so 0 means the starts could not be formed. The points from
  // the edges are then discarded and *ring stays null.
  if (!starts) {
    nu_db_cnorml(&found);
    return 0;
  }
  *ring = found;
  return count;
}
