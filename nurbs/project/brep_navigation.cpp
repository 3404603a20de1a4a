// Navigation, queries, free lists and setters of the boundary
// representation tree.

#include "nurbs/project/brep_navigation.h"

#include "nurbs/core/boxes.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/scalars.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/project/boundary_preparation.h"
#include "nurbs/project/tedge_continuity.h"
#include "nurbs/surfaces/iso_curves.h"
#include "nurbs/surfaces/surface_predicates.h"

#include <cmath>

using nu_ring::members;

// A curve gives its whole spline ring starting at bs0, while a single spline gives only itself,
// even if it is linked into a ring. Null and objects of other ids give an empty vector, which
// callers read as having no usable pedge.
std::vector<nu_spline*> nu__splines_of(nu_ob* ob)
{
  if (!ob) return {};
  if (ob->id == NU_CURVE_ID) return members(reinterpret_cast<nu_curve*>(ob)->bs0);
  if (ob->id == NU_SPLINE_ID) return {reinterpret_cast<nu_spline*>(ob)};
  return {};
}

namespace {

// noden carries the end parameter, but the control points go on to the tail of the chain. End
// points are therefore read from this node and end parameters from noden.
nu_cnode* lastNode(const nu_spline* bs)
{
  nu_cnode* c = bs->noden;
  while (c && c->next) c = c->next;
  return c;
}

// On success d holds {u low, v low, u high, v high}. On false it must not be read.
bool surfaceDomain(nu_surface* srf, double* d) { return srf && nu_domain(O(srf), d) == 0; }

// The only spline of a pedge when it is one non-rational 2-D span of
// degree 1, else null.
nu_spline* straightSpan(nu_ob* pedge)
{
  std::vector<nu_spline*> s = nu__splines_of(pedge);
  if (s.size() != 1) return nullptr;
  nu_spline* bs = s[0];
  if (bs->m != 1 || bs->n != 1 || bs->rat != 0 || bs->dim != 2 || !bs->node0 || !bs->noden) return nullptr;
  return bs;
}

// A face with flipnorm set reverses the walk. Tedges without a 3-D edge are skipped; when no other
// tedge has one, the walk comes back to te and returns it, with or without an edge. The step bound
// ends the walk on a ring that never leads back to te.
nu_tedge* walkTrue(nu_tedge* te, bool forward)
{
  nu_face* face = nu_face_of_te(te);
  if (!face) return nullptr;
  if (face->flipnorm) forward = !forward;
  nu_tedge* t = te;
  for (std::size_t steps = 0; steps < (1u << 20); ++steps) {
    t = forward ? t->next : t->prev;
    if (!t) return nullptr;
    if (t == te || nu_edge_of_te(t)) return t;
  }
  return nullptr;
}

}  // namespace

// n counts from 1, so n = 1 gives shell->face itself.
nu_face* nu_face_no_sh(int n, nu_shell* shell)
{
  if (!shell || n < 1) return nullptr;
  std::vector<nu_face*> faces = members(shell->face);
  return n <= static_cast<int>(faces.size()) ? faces[static_cast<std::size_t>(n - 1)] : nullptr;
}

nu_tedge* nu_te_next_true(nu_tedge* te) { return walkTrue(te, true); }
nu_tedge* nu_te_prev_true(nu_tedge* te) { return walkTrue(te, false); }

// Returns the collapsed side plus 1, or 0 for none; sides 0 to 3 are v low, u high, v high and u
// low. With check set, the pedge must also be parametrised by its running coordinate: rising on
// sides 0 and 1, and from t1 down to t0 on sides 2 and 3. On the unit square with knots 0 and 1, a
// pedge from (1,1) to (0,1) along a collapsed v = 1 passes and returns 3.
int nu_q_te_sing(nu_tedge* te, int check, double* P)
{
  if (!te || te->twin || nu_edge_of_te(te)) return 0;
  nu_surface* srf = nu_srf_of_face(nu_face_of_te(te));
  if (!srf) return 0;
  nu_spline* bs = straightSpan(te->pedge);
  double d[4];
  if (!bs || !surfaceDomain(srf, d)) return 0;
  const double* P0 = bs->node0->Pw;
  const double* P1 = lastNode(bs)->Pw;
  const double t0 = *bs->node0->t, t1 = *bs->noden->t;
  // The tolerances scale with the domain's extent, so the test means the same on a large and a
  // small parameter range.
  const double du = (d[2] - d[0]) * NU_tol_knot, dv = (d[3] - d[1]) * NU_tol_knot;
  auto same = [](double a, double b) { return nu_q_V_equal(&a, &b, 1) != 0; };
  int side = -1;
  if (std::fabs(P0[0] - P1[0]) <= du) {
    if (std::fabs(P0[0] - d[0]) <= du && nu_q_srf_sing(srf, 3)) {
      if (check && !(same(P0[1], t1) && same(P1[1], t0))) return 0;
      side = 3;
    } else if (std::fabs(P0[0] - d[2]) <= du && nu_q_srf_sing(srf, 1) &&
               (!check || (same(P0[1], t0) && same(P1[1], t1)))) {
      side = 1;
    }
  } else if (std::fabs(P0[1] - P1[1]) <= dv) {
    if (std::fabs(P0[1] - d[1]) <= dv && nu_q_srf_sing(srf, 0)) {
      if (check && !(same(P0[0], t0) && same(P1[0], t1))) return 0;
      side = 0;
    } else if (std::fabs(P0[1] - d[3]) <= dv && nu_q_srf_sing(srf, 2) &&
               (!check || (same(P0[0], t1) && same(P1[0], t0)))) {
      side = 2;
    }
  }
  if (side < 0) return 0;
  // This query writes to the surface: node goes back to node0 on every hit, even when P is null.
  srf->node = srf->node0;
  if (P) {
    double S[4] = {};
    if (nu_eval2_0(P0[0], P0[1], O(srf), S) < 0) return 0;
    for (int k = 0; k < 3; ++k) P[k] = S[k];
  }
  return side + 1;
}

int nu_q_te_slot(const nu_tedge* te)
{
  return te && te->gcon == -2 && te->twin && te->twin->owner == te->owner ? 1 : 0;
}

// Returns the side number itself, 0 to 3, unlike nu_q_te_sing, which adds 1; -1 means none. All
// control points must lie on the side and together span its full length.
int nu_q_te_nat(nu_tedge* te)
{
  nu_surface* srf = nu_srf_of_face(nu_face_of_te(te));
  double d[4];
  std::vector<nu_spline*> splines = nu__splines_of(te ? te->pedge : nullptr);
  if (!surfaceDomain(srf, d) || splines.empty()) return -1;
  const double tol = NU_tol_mach10;
  bool onSide[4] = {true, true, true, true};
  double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL};
  for (nu_spline* bs : splines)
    for (nu_cnode* c = bs->node0; c; c = c->next) {
      if (!c->Pw) continue;
      // With rat -1 the coordinates are stored multiplied by the weight; otherwise they are
      // already real.
      const double w = bs->rat == -1 ? c->Pw[2] : 1.0;
      const double u = c->Pw[0] / w, v = c->Pw[1] / w;
      onSide[0] = onSide[0] && v <= d[1] + tol;
      onSide[1] = onSide[1] && u >= d[2] - tol;
      onSide[2] = onSide[2] && v >= d[3] - tol;
      onSide[3] = onSide[3] && u <= d[0] + tol;
      lo[0] = std::fmin(lo[0], u), hi[0] = std::fmax(hi[0], u);
      lo[1] = std::fmin(lo[1], v), hi[1] = std::fmax(hi[1], v);
    }
  // The first side that holds all points decides. A pedge shrunk to the corner of sides 0 and 3
  // fails the length test on side 0 and gives -1 at once.
  for (int side = 0; side < 4; ++side) {
    if (!onSide[side]) continue;
    const int k = side % 2 == 0 ? 0 : 1;  // the running coordinate
    if (lo[k] <= d[k] + tol && hi[k] >= d[k + 2] - tol) return side;
    return -1;
  }
  return -1;
}

int nu_q_bnd_nat(nu_boundary* bnd)
{
  if (!bnd || !bnd->owner) return 0;
  double d[4];
  if (!surfaceDomain(bnd->owner->srf, d)) return 0;
  return nu__bnd_rect_sense(bnd, d);
}

// The sign tells whether the loop follows the corner order (positive) or runs against it; the
// magnitude is 1 when every pe_tol is zero, else 2. For box {0,0,2,1}, exact pedges through (0,0),
// (2,0), (2,1), (0,1) and back give 1.
int nu__bnd_rect_sense(nu_boundary* bnd, const double* box)
{
  if (!bnd) return 0;
  std::vector<nu_tedge*> tes = members(bnd->te0);
  if (tes.size() != 4) return 0;
  const double* d = box;
  const double tol[2] = {100 * NU_tol_mach * (std::fabs(d[0]) + std::fabs(d[2])),
                         100 * NU_tol_mach * (std::fabs(d[1]) + std::fabs(d[3]))};
  const double corner[5][2] = {{d[0], d[1]}, {d[2], d[1]}, {d[2], d[3]}, {d[0], d[3]}, {d[0], d[1]}};
  auto at = [&](const double* X, int k) {
    return std::fabs(X[0] - corner[k][0]) < tol[0] && std::fabs(X[1] - corner[k][1]) < tol[1];
  };
  bool matched[4] = {};
  int forward = 0, backward = 0;
  bool exact = true;
  for (nu_tedge* te : tes) {
    std::vector<nu_spline*> s = nu__splines_of(te->pedge);
    if (s.empty()) return 0;
    nu_spline* first = s.front();
    if (first->m != 1 || first->n != 1 || first->rat != 0 || !first->node0) return 0;
    const double* S = first->node0->Pw;
    nu_cnode* last = lastNode(s.back());
    if (!S || !last || !last->Pw) return 0;
    const double* E = last->Pw;
    int side = -1;
    for (int k = 0; k < 4 && side < 0; ++k) {
      // A side can be taken only once, so four matches mean four different sides.
      if (matched[k]) continue;
      if (at(S, k) && at(E, k + 1)) {
        side = k;
        ++forward;
      } else if (at(E, k) && at(S, k + 1)) {
        side = k;
        ++backward;
      }
    }
    if (side < 0) return 0;
    matched[side] = true;
    if (te->pe_tol != 0.0) exact = false;
  }
  if (forward && backward) return 0;
  const int magnitude = exact ? 1 : 2;
  return forward ? magnitude : -magnitude;
}

int nu_n_sp_in_bnd(nu_boundary* bnd)
{
  if (!bnd) return 0;
  int count = 0;
  for (nu_tedge* te : members(bnd->te0))
    for (nu_spline* bs : nu__splines_of(te->pedge)) {
      if (!bs->node0 || !bs->noden) continue;
      ++count;
      // Nodes of a multiple knot share one t pointer, so comparing pointers counts only spans of
      // non-zero length. A quadratic on [0,1] with a double knot at 0.5 counts 2.
      for (nu_cnode* c = bs->node0->next; c && c != bs->noden; c = c->next)
        if (c->next && c->t != c->next->t) ++count;
    }
  return count;
}

// Picks the geometry that defines the tedge, in order of preference, with zero tolerance meaning
// exact: an exact 3-D edge on either twin gives 1, then its own exact pedge 2, then the twin's 3.
// With e_tol 0.01 and pe_tol 0 the answer is 2. The missing-twin test must come before the twin is
// read.
int nu_def_tedge(nu_tedge* te)
{
  if (!te) return 0;
  const nu_tedge* holder = te->edge ? te : te->twin;
  if (holder && holder->edge && holder->e_tol == 0.0) return 1;
  if (te->pedge && te->pe_tol == 0.0) return 2;
  if (!te->twin) return 4;
  if (te->twin->pedge && te->twin->pe_tol == 0.0) return 3;
  if (!nu_face_of_te(te->twin)) return 4;
  if (!nu_face_of_te(te)) return 5;
  int status = 0;
  return nu_gcon_of_te(te, &status) != 0 ? 4 : 6;
}

nu_boundary* nu_bnd_get(nu_tedge* tedges, nu_boundary** free_list)
{
  if (!*free_list) return nu_bld_bnd(nullptr, nullptr, nullptr, -1, tedges);
  nu_boundary* b = *free_list;
  nu_boxdel(O(b));
  b->owner = nullptr;
  b->te0 = tedges;
  // A lone or unlinked head empties the list; otherwise the next boundary becomes the head and the
  // ring closes around b.
  if (b->next == b || !b->next) {
    *free_list = nullptr;
  } else {
    *free_list = b->next;
    b->next->prev = b->prev;
    b->prev->next = b->next;
  }
  b->next = b->prev = b;
  return b;
}

// Only the neighbours are relinked. A caller whose ring starts at bnd must move its own head
// pointer, as nu_bnd_del does.
nu_boundary* nu_bnd_put(nu_boundary* bnd, nu_boundary** free_list)
{
  if (!bnd) return nullptr;
  if (bnd->next && bnd->next != bnd) {
    bnd->next->prev = bnd->prev;
    bnd->prev->next = bnd->next;
  }
  nu_ring::appendToRing(*free_list, bnd);
  return bnd;
}

nu_boundary* nu_bnd_del(nu_boundary* bnd, nu_boundary* ring, nu_boundary** free_list)
{
  if (!bnd || !ring) return ring;
  if (bnd == ring) {
    // The new head is taken before nu_bnd_put changes bnd's links.
    ring = bnd->next != bnd ? bnd->next : nullptr;
  } else {
    bool found = false;
    for (nu_boundary* b : members(ring)) found = found || b == bnd;
    if (!found) return ring;
  }
  bnd->te0 = nullptr;
  nu_bnd_put(bnd, free_list);
  return ring;
}

void nu_bnd_ret(nu_boundary** free_list)
{
  // members has copied the ring into a vector, so the links can be cleared while looping.
  for (nu_boundary* b : members(*free_list)) {
    b->te0 = nullptr;
    b->next = b->prev = nullptr;
    b->owner = nullptr;
    nu_ob* ob = O(b);
    nu_delete(&ob);
  }
  *free_list = nullptr;
}

void nu__bnd_leave_face(nu_boundary* bnd)
{
  if (!bnd) return;
  // The face's head pointer is passed on only when it points at bnd; owner stays set afterwards.
  nu_boundary** first = bnd->owner && bnd->owner->ob == bnd ? &bnd->owner->ob : nullptr;
  nu_ring::leaveRing(bnd, first);
  bnd->next = bnd->prev = bnd;
}

nu_curve* nu_bnd_add_e(int side, nu_boundary* bnd, nu_surface* srf)
{
  if (!bnd || !bnd->te0 || !srf) return nullptr;
  nu_tedge* te = bnd->te0;
  // side serves both as the number of steps from te0 and as the surface side, so te0 must run
  // along side 0 and the others follow in order.
  for (int k = 0; k < side && te; ++k) te = te->next;
  if (!te) return nullptr;
  nu_curve* edge = nu_crv_srf_e(srf, side);
  if (te->edge) nu_delete(&te->edge);
  te->edge = O(edge);
  te->e_tol = 0.0;
  te->revedge = 0;
  return edge;
}

void nu_set_face_tol(nu_face* face, double e_tol, double pe_tol)
{
  if (!face) return;
  for (nu_boundary* b : members(face->ob))
    for (nu_tedge* te : members(b->te0)) {
      te->e_tol = e_tol;
      te->pe_tol = pe_tol;
    }
}

// Clears *status first because nu_tes_pre_bnd never does, and an old failure would stop the loop.
// The result counts tedges processed, not those that became monotone: one whose mono stays 0 is
// counted and tried again on the next call.
int nu_set_bnd_mono(nu_boundary* bnd, int* status)
{
  int ownStatus = 0;
  if (!status) status = &ownStatus;
  *status = 0;
  if (!bnd) return 0;
  nu_surface* srf = nu_srf_of_face(bnd->owner);
  int prepared = 0;
  for (nu_tedge* te : members(bnd->te0)) {
    if (te->mono != 0) continue;
    // With te as both first and last, no gap to a neighbour is closed here.
    nu_tes_pre_bnd(te, te, srf, status);
    if (*status) {
      nu_boxdel(O(bnd));  // the failing tedge may have been cut already
      return 0;
    }
    ++prepared;
  }
  if (prepared) nu_boxdel(O(bnd));
  return prepared;
}

int nu_set_face_mono(nu_face* face, int* status)
{
  int ownStatus = 0;
  if (!status) status = &ownStatus;
  *status = 0;
  if (!face) return 0;
  int sum = 0;
  for (nu_boundary* b : members(face->ob)) {
    sum += nu_set_bnd_mono(b, status);
    // Boundaries handled before the failure keep their changes although 0 is returned.
    if (*status) return 0;
  }
  return sum;
}
